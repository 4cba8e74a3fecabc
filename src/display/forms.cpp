#include "display/forms.h"

#include "text/fields.h"

namespace kst3x {

namespace {

struct FormatEntry {
  BulletinFormat format;
  std::string_view name;
  std::string_view extension;
};

constexpr FormatEntry kTable[] = {
    {BulletinFormat::AtCodes, "bbs", "BBS"},         {BulletinFormat::Ans, "ans", "ANS"},
    {BulletinFormat::Utf8Ans, "utf8ans", "UTF8ANS"}, {BulletinFormat::Asc, "asc", "ASC"},
    {BulletinFormat::Pipe, "pipe", "PIP"},           {BulletinFormat::Pcb, "pcb", "PCB"},
    {BulletinFormat::CtrlA, "ctrla", "MSG"},
};

const FormatEntry& EntryOf(BulletinFormat format) {
  for (const FormatEntry& entry : kTable) {
    if (entry.format == format) return entry;
  }
  return kTable[0];
}

}  // namespace

std::string_view FormatName(BulletinFormat format) {
  return EntryOf(format).name;
}

std::optional<BulletinFormat> FormatNamed(std::string_view name) {
  std::string upper = UpperAscii(name);
  for (const FormatEntry& entry : kTable) {
    if (UpperAscii(entry.name) == upper) return entry.format;
  }
  return std::nullopt;
}

std::string FormatExtension(BulletinFormat format, const BulletinFormats& formats) {
  auto chosen = formats.extensions.find(format);
  if (chosen != formats.extensions.end()) return chosen->second;
  return std::string(EntryOf(format).extension);
}

BulletinFormat FormatOfPath(std::string_view path, const BulletinFormats& formats) {
  std::size_t dot = path.rfind('.');
  std::size_t separator = path.find_last_of("\\/");
  if (dot == std::string_view::npos || (separator != std::string_view::npos && dot < separator)) {
    return BulletinFormat::AtCodes;
  }
  std::string extension = UpperAscii(path.substr(dot + 1));
  for (const auto& [format, chosen] : formats.extensions) {
    if (UpperAscii(chosen) == extension) return format;
  }
  for (const FormatEntry& entry : kTable) {
    if (entry.extension == extension && !formats.extensions.count(entry.format)) {
      return entry.format;
    }
  }
  return BulletinFormat::AtCodes;
}

}  // namespace kst3x
