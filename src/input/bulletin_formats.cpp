/*
 * Looks up twin formats by value or by name in one table, and lets a sysop's extension override
 * the table's.
 */
#include "input/bulletin_formats.h"

#include "text/fields.h"

namespace kst3x {

namespace {

struct FormatEntry {
  TwinFormat format;
  std::string_view name;
  std::string_view extension;
};

constexpr FormatEntry kTable[] = {
    {TwinFormat::Ans, "ans", "ANS"}, {TwinFormat::Utf8Ans, "utf8ans", "UTF8ANS"},
    {TwinFormat::Asc, "asc", "ASC"}, {TwinFormat::Pipe, "pipe", "PIP"},
    {TwinFormat::Pcb, "pcb", "PCB"}, {TwinFormat::CtrlA, "ctrla", "MSG"},
};

const FormatEntry& EntryOf(TwinFormat format) {
  for (const FormatEntry& entry : kTable) {
    if (entry.format == format) return entry;
  }
  // A format without a row gets the first one, so the returned reference is valid for whatever
  // value comes in.
  return kTable[0];
}

}  // namespace

std::string_view FormatName(TwinFormat format) {
  return EntryOf(format).name;
}

std::optional<TwinFormat> FormatNamed(std::string_view name) {
  std::string upper = UpperAscii(name);
  for (const FormatEntry& entry : kTable) {
    // Both sides are upper-cased, so "Ans" and "ANS" find the same row.
    if (UpperAscii(entry.name) == upper) return entry.format;
  }
  return std::nullopt;
}

std::string FormatExtension(TwinFormat format, const BulletinFormats& formats) {
  auto chosen = formats.extensions.find(format);
  // The sysop's extension is returned as it stands, even when empty.
  if (chosen != formats.extensions.end()) return chosen->second;
  return std::string(EntryOf(format).extension);
}

}  // namespace kst3x
