/*
 * Hands a bulletin's content to the encoder of the wanted format, and reorders clock dates for
 * SAUCE.
 */
#include "display/twins.h"

namespace kst3x {

std::string EncodeTwin(BulletinFormat format, const BulletinContent& content,
                       const SauceInfo& sauce) {
  switch (format) {
    case BulletinFormat::Ans:
      return EncodeAnsi(content, sauce);
    case BulletinFormat::Utf8Ans:
      return EncodeUtf8Ansi(content, sauce);
    case BulletinFormat::Asc:
      return EncodePlain(content);
    case BulletinFormat::Pipe:
      return EncodePipe(content);
    case BulletinFormat::Pcb:
      return EncodePcb(content);
    case BulletinFormat::CtrlA:
      return EncodeCtrlA(content);
    case BulletinFormat::AtCodes:
      break;
  }
  // Reached by AtCodes and by a value outside the enum, so there is a result in either case.
  return EncodeAtCodes(content);
}

// Only the length is checked: "07-04-1996" becomes "19960704", while a date of another length
// gives eight zeros.
std::string SauceDate(const std::string& clockDate) {
  if (clockDate.size() != 10) return std::string(8, '0');
  return clockDate.substr(6, 4) + clockDate.substr(0, 2) + clockDate.substr(3, 2);
}

}  // namespace kst3x
