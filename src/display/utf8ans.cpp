// The utf8ans form: the ans form with its text in UTF-8 (control bytes
// unchanged), for clients that do not read CP437.
#include "display/ans.h"
#include "text/cp437.h"

namespace kst3x {

namespace {

std::string Utf8(const std::string& text) {
  return Cp437TextToUtf8(text);
}

std::string Write(const FormSource& source) {
  return EncodeAnsiForm(source.content, source.sauce, Utf8);
}

std::string Shown(std::string_view bytes) {
  return Utf8ToCp437(AnsiShownBytes(bytes));
}

}  // namespace

extern const DisplayForm kUtf8AnsForm{
    BulletinFormat::Utf8Ans, "utf8ans", "UTF8ANS", FormPlace::Twin, Write, Shown, AnsiCodeAt};

}  // namespace kst3x
