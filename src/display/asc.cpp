// The asc form: the bulletin's characters without colour, for hosts and
// callers that show text only. The clear screen is a form feed; lines joined
// by CR LF, no end mark.
#include "display/encoders.h"

namespace kst3x {

namespace {

std::string Write(const FormSource& source) {
  return JoinLines(source.content, [](std::string& out, const ContentRun& run) {
    if (run.code.kind == ContentCode::ClearScreen) out += '\f';
    out += run.text;
  });
}

FoundCode CodeAt(std::string_view rest, std::uint8_t&) {
  if (!rest.starts_with('\f')) return {};
  return ClearCodeFound(1);
}

}  // namespace

extern const DisplayForm kAscForm{
    BulletinFormat::Asc, "asc", "ASC", FormPlace::Twin, Write, nullptr, CodeAt};

}  // namespace kst3x
