// The settings file "kst3x.cfg": eleven values identified only by their line.
#pragma once

#include <string>

#include "input/bulletin_formats.h"
#include "platform/file_system.h"

namespace kst3x {

/// The name of the settings file, in the current directory.
inline constexpr const char* kSettingsFile = "kst3x.cfg";

struct Settings {
  std::string localCallsFlag;  // exactly "NO": local callers are not counted
  std::string dataDir;         // always ends in "\"
  std::string dropFileDir;     // always ends in "\"
  std::string callersBulletin;
  std::string messageWritersBulletin;
  std::string uploadersBulletin;
  std::string downloadersBulletin;
  std::string lastTenBulletin;
  std::string callTimesBulletin;
  std::string footerLine1;  // at most 75 characters
  std::string footerLine2;  // at most 75 characters
  BulletinFormats formats;  // the twins to write beside each bulletin; none by default
};

/// Reads the eleven lines of the settings file `path`. Throws Failure when
/// the file cannot be opened or has fewer than eleven lines.
Settings LoadSettings(FileReader& files, const std::string& path = kSettingsFile);

}  // namespace kst3x
