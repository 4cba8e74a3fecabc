/*
 * Holds the table of display forms and answers lookups in it by format, place, name or extension.
 * Writing and reading go through the function pointers of the row found, so a form's codes stay
 * out of the code here. Lookups walk the rows in table order and take the first match. A dialect
 * number is an index into the row's dialects.
 */
#include "display/forms.h"

#include "display/encoders.h"
#include "text/fields.h"

namespace kst3x {

// Each form's row lives in the form's own file.
extern const DisplayForm kAtCodesForm;
extern const DisplayForm kAnsForm;
extern const DisplayForm kUtf8AnsForm;
extern const DisplayForm kAscForm;
extern const DisplayForm kPipeForm;
extern const DisplayForm kPcbForm;
extern const DisplayForm kCtrlAForm;
extern const DisplayForm kHtmlForm;

const std::vector<const DisplayForm*>& DisplayForms() {
  // Only the rows' addresses are stored, so building the list reads none of them. A new form needs
  // its extern line above and its place here.
  static const std::vector<const DisplayForm*> forms = {
      &kAtCodesForm, &kAnsForm, &kUtf8AnsForm, &kAscForm,
      &kPipeForm,    &kPcbForm, &kCtrlAForm,   &kHtmlForm,
  };
  return forms;
}

const DisplayForm& FormOf(BulletinFormat format) {
  for (const DisplayForm* form : DisplayForms()) {
    if (form->format == format) return *form;
  }
  // A value with no row gets the bulletin row, so there is always a row to refer to.
  return kAtCodesForm;
}

const std::vector<BulletinFormat>& TwinFormats() {
  static const std::vector<BulletinFormat> twins = [] {
    std::vector<BulletinFormat> out;
    for (const DisplayForm* form : DisplayForms()) {
      if (form->place == FormPlace::Twin) out.push_back(form->format);
    }
    return out;
  }();
  return twins;
}

std::vector<std::string_view> FormNames(FormPlace place) {
  std::vector<std::string_view> names;
  for (const DisplayForm* form : DisplayForms()) {
    if (form->place == place) names.push_back(form->name);
  }
  return names;
}

std::vector<std::string_view> BesideFormNames() {
  std::vector<std::string_view> names = FormNames(FormPlace::Twin);
  for (std::string_view page : FormNames(FormPlace::Page)) names.push_back(page);
  return names;
}

std::vector<std::string_view> ReadFormNames() {
  std::vector<std::string_view> names;
  for (const DisplayForm* form : DisplayForms()) {
    if (form->code != nullptr) names.push_back(form->name);
  }
  return names;
}

std::string_view TwinExtensionList() {
  // Built once from the default extensions, so a sysop's choices do not show in it. The view
  // returned stays valid because the string is static.
  static const std::string list = [] {
    std::string out;
    for (BulletinFormat format : TwinFormats()) {
      if (!out.empty()) out += ", ";
      out += FormOf(format).extension;
    }
    return out;
  }();
  return list;
}

std::string WriteForm(BulletinFormat format, const FormSource& source, std::size_t dialect) {
  const DisplayForm& form = FormOf(format);
  // With two dialects, 1 takes the second entry, while 0 and 2 fall to the row's own writer, as
  // does any number when the row has none.
  if (dialect > 0 && dialect < form.dialects.size()) return form.dialects[dialect].write(source);
  return form.write(source);
}

FoundCode (*FormCodeReader(BulletinFormat format, std::size_t dialect))(std::string_view,
                                                                        std::uint8_t&) {
  // The result is null for a row without a reader, such as html, so PieceReader picks its row with
  // ReadAs first.
  const DisplayForm& form = FormOf(format);
  if (dialect > 0 && dialect < form.dialects.size()) return form.dialects[dialect].code;
  return form.code;
}

std::vector<std::string_view> DialectNames(BulletinFormat format) {
  std::vector<std::string_view> names;
  for (const FormDialect& dialect : FormOf(format).dialects) names.push_back(dialect.name);
  return names;
}

std::optional<std::size_t> DialectNamed(BulletinFormat format, std::string_view name) {
  std::span<const FormDialect> dialects = FormOf(format).dialects;
  for (std::size_t i = 0; i < dialects.size(); ++i) {
    if (UpperAscii(dialects[i].name) == UpperAscii(name)) return i;
  }
  return std::nullopt;
}

std::string EncodeTwin(BulletinFormat format, const BulletinContent& content,
                       const SauceInfo& sauce, std::size_t dialect) {
  // The source holds only a view of this string and a reference to the content, so both must live
  // until WriteForm returns.
  std::string atCodes = EncodeAtCodes(content);
  return WriteForm(format, {content, atCodes, content.title, sauce}, dialect);
}

namespace {

const DisplayForm* FormNamedAmong(std::string_view name, bool (*among)(const DisplayForm&)) {
  std::string upper = UpperAscii(name);
  for (const DisplayForm* form : DisplayForms()) {
    if (among(*form) && UpperAscii(form->name) == upper) return form;
  }
  return nullptr;
}

bool IsReadBack(const DisplayForm& form) {
  return form.code != nullptr;
}

}  // namespace

bool ChooseForm(BulletinFormats& formats, std::string_view name) {
  // The bulletin row is left out, so its name gives false and formats stays as it was.
  const DisplayForm* form =
      FormNamedAmong(name, [](const DisplayForm& f) { return f.place != FormPlace::Bulletin; });
  if (form == nullptr) return false;
  if (form->place == FormPlace::Page) {
    formats.html = true;
  } else {
    formats.twins.push_back(form->format);
  }
  return true;
}

std::string_view FormatName(BulletinFormat format) {
  return FormOf(format).name;
}

std::optional<BulletinFormat> FormatNamed(std::string_view name) {
  const DisplayForm* form = FormNamedAmong(name, IsReadBack);
  if (form == nullptr) return std::nullopt;
  return form->format;
}

std::string FormatExtension(BulletinFormat format, const BulletinFormats& formats) {
  auto chosen = formats.extensions.find(format);
  if (chosen != formats.extensions.end()) return chosen->second;
  return std::string(FormOf(format).extension);
}

BulletinFormat FormatOfPath(std::string_view path, const BulletinFormats& formats) {
  std::size_t dot = path.rfind('.');
  std::size_t separator = path.find_last_of("\\/");
  // A dot before the last separator belongs to a folder: in "C:\a.b\FILE" the dot is at 4 and the
  // separator at 6, so there is no extension.
  if (dot == std::string_view::npos || (separator != std::string_view::npos && dot < separator)) {
    return BulletinFormat::AtCodes;
  }
  std::string extension = UpperAscii(path.substr(dot + 1));
  // The sysop's extensions are tried first, so one that equals another form's default wins over
  // it.
  for (const auto& [format, chosen] : formats.extensions) {
    if (UpperAscii(chosen) == extension) return format;
  }
  // Row extensions are compared as they stand, so the table must hold them in upper case. A form
  // with a chosen extension gives up its default: with ctrla set to "CTA", "x.msg" is no longer
  // read as ctrla.
  for (const DisplayForm* form : DisplayForms()) {
    if (IsReadBack(*form) && form->extension == extension &&
        !formats.extensions.count(form->format)) {
      return form->format;
    }
  }
  return BulletinFormat::AtCodes;
}

}  // namespace kst3x
