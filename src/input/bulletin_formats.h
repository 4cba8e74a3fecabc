// The extra forms of the bulletins a sysop asks for: each bulletin can get a
// twin file per format beside it, in the code form a host reads. Empty by
// default: then only the "@XX@" bulletins are written.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kst3x {

/// The code forms of a display file: the "@XX@" bulletins and the encodings
/// a twin can be written in.
enum class BulletinFormat { AtCodes, Ans, Utf8Ans, Asc, Pipe, Pcb, CtrlA };

/// Every twin format.
inline constexpr BulletinFormat kTwinFormats[] = {BulletinFormat::Ans, BulletinFormat::Utf8Ans,
                                                  BulletinFormat::Asc, BulletinFormat::Pipe,
                                                  BulletinFormat::Pcb, BulletinFormat::CtrlA};

struct BulletinFormats {
  std::vector<BulletinFormat> twins;                 // in kTwinFormats' order, each once
  bool ice = false;                                  // backgrounds 8-F are bright, not blink
  std::map<BulletinFormat, std::string> extensions;  // replaces a format's default extension
  bool html = false;                                 // a web page beside each bulletin
  bool json = false;                                 // the board's JSON file at every count

  bool operator==(const BulletinFormats&) const = default;
};

/// The format's name in settings and on the command line ("ans", "utf8ans",
/// ...; "bbs" for the "@XX@" form).
std::string_view FormatName(BulletinFormat format);

/// The format of `name`, in any case; none for an unknown name.
std::optional<BulletinFormat> FormatNamed(std::string_view name);

/// The format's extension without the dot: the sysop's choice or the default ("ANS").
std::string FormatExtension(BulletinFormat format, const BulletinFormats& formats);

/// The format of a display file at `path`, known from its extension: one a
/// sysop gave a format, else a format's default, else the "@XX@" form.
BulletinFormat FormatOfPath(std::string_view path, const BulletinFormats& formats);

}  // namespace kst3x
