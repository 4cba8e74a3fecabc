// kst3x-view: shows display files as callers will see them, on a terminal or
// as an HTML page, or checks them for what would break a caller's screen.
#pragma once

#include <optional>
#include <cstdint>
#include <string>
#include <vector>

#include "display/forms.h"
#include "platform/console.h"
#include "platform/file_system.h"

namespace kst3x {

/// Exit statuses of the viewer.
inline constexpr int kViewOk = 0;
inline constexpr int kViewFoundWanting = 1;  // --check found a problem
inline constexpr int kViewTrouble = 2;       // a file could not be read, or a bad command line

enum class ViewMode { Terminal, Html, Check, Drop, Convert };
enum class ColourChoice { Auto, Always, Never };

struct ViewOptions {
  ViewMode mode = ViewMode::Terminal;
  ColourChoice colour = ColourChoice::Auto;
  bool ice = false;
  bool help = false;
  bool version = false;
  std::optional<BulletinFormat> format;             // --format: every file is read in it
  std::optional<std::size_t> dialect;               // --format's dialect ("pipe:wwiv")
  BulletinFormat target = BulletinFormat::AtCodes;  // --to: the format to convert into
  std::size_t targetDialect = 0;                    // --to's dialect
  std::string config;       // --config: settings whose twins name the formats
  BulletinFormats formats;  // read from --config
  std::vector<std::string> files;
  std::string error;  // set when the command line is wrong
};

/// Reads the arguments (without the program's name).
ViewOptions ParseViewArgs(const std::vector<std::string>& args);

/// The text of --help.
std::string ViewUsage();

/// Runs the viewer (or, with --drop, the drop-file explanation, whose
/// statuses are in drop_doctor.h): output and messages go to `console`; `isTerminal` says
/// whether standard output is a terminal; `now` (seconds since 1970) is what
/// --drop measures a drop file's age against, and `clockTime` ("hh:mm:ss",
/// or empty) what it compares the call's time with. Returns the exit status.
int RunViewer(const std::vector<std::string>& args, FileSystem& files, Console& console,
              bool isTerminal, std::int64_t now = 0, std::string_view clockTime = "");

}  // namespace kst3x
