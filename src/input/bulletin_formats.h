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

/// The encodings a twin can be written in.
enum class TwinFormat { Ans, Utf8Ans, Asc, Pipe, Pcb, CtrlA };

/// Every twin format, in the order of the table below.
inline constexpr TwinFormat kTwinFormats[] = {TwinFormat::Ans, TwinFormat::Utf8Ans,
                                              TwinFormat::Asc, TwinFormat::Pipe,
                                              TwinFormat::Pcb, TwinFormat::CtrlA};

struct BulletinFormats {
  std::vector<TwinFormat> twins;                 // in the order listed, each once
  bool ice = false;                              // backgrounds 8-F are bright, not blink
  std::map<TwinFormat, std::string> extensions;  // replaces a format's default extension
};

/// The format's name in settings and on the command line ("ans", "utf8ans", ...).
std::string_view FormatName(TwinFormat format);

/// The format of `name`, in any case; none for an unknown name.
std::optional<TwinFormat> FormatNamed(std::string_view name);

/// The format's extension without the dot: the sysop's choice or the default ("ANS").
std::string FormatExtension(TwinFormat format, const BulletinFormats& formats);

}  // namespace kst3x
