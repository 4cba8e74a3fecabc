// The display forms: the code forms a display file is written in, each one
// row of one table (forms.cpp) and one file of its own. A row says what the
// form is called, the extension its files take, how a bulletin is written in
// it and how a host reads it back; everything that writes, reads, checks,
// shows or names a form asks the table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "display/content.h"

namespace kst3x {

/// The forms: the "@XX@" bulletins, the twins beside them and the web page.
enum class BulletinFormat { AtCodes, Ans, Utf8Ans, Asc, Pipe, Pcb, CtrlA, Html };

/// What an ANSI file's SAUCE record says beyond the content.
struct SauceInfo {
  std::string date;    // "CCYYMMDD"
  bool ice = false;    // backgrounds 8-F are bright backgrounds, not blink
  bool record = true;  // false: no Ctrl-Z and no record at all (Sauce = no)
};

/// A bulletin as every form is written from it.
struct FormSource {
  const BulletinContent& content;
  std::string_view atCodes;  // the content in the "@XX@" form
  std::string_view name;     // the bulletin file's last name
  SauceInfo sauce;
};

/// The PC text attribute before any colour code: light grey on black.
inline constexpr std::uint8_t kDefaultAttribute = 0x07;

/// One piece of a line: text to show, a colour code, or a clear screen.
struct DisplayPiece {
  enum Kind { Text, Colour, NewScreen };
  Kind kind = Text;
  std::string_view text;       // Text: the bytes as they stand
  std::uint8_t attribute = 0;  // Colour: background in the high four bits
};

/// A code at the start of the rest of a line: how many bytes it takes (0
/// when none begins there) and the piece it makes, if any.
struct FoundCode {
  std::size_t length = 0;
  std::optional<DisplayPiece> piece;
};

/// A colour code of `length` bytes that sets `attribute`.
inline FoundCode ColourCodeFound(std::size_t length, std::uint8_t attribute) {
  return {length, DisplayPiece{DisplayPiece::Colour, {}, attribute}};
}

/// A clear-screen code of `length` bytes.
inline FoundCode ClearCodeFound(std::size_t length) {
  return {length, DisplayPiece{DisplayPiece::NewScreen, {}, 0}};
}

/// Where a form's files go.
enum class FormPlace {
  Bulletin,  // the bulletin itself
  Twin,      // beside each bulletin, named with the form's extension
  Page,      // beside each bulletin, a web page; no host reads it back
};

/// One of the ways hosts read a form's codes differently: a column of the
/// form's row, whose first dialect is the form's own way.
struct FormDialect {
  std::string_view name;  // in settings and after the form's name on the command line
  std::string (*write)(const FormSource& source);
  FoundCode (*code)(std::string_view rest, std::uint8_t& attribute);
};

/// One row of the table.
struct DisplayForm {
  BulletinFormat format;
  std::string_view name;       // in settings and on the command line
  std::string_view extension;  // the default, without the dot
  FormPlace place;
  /// The bulletin in this form.
  std::string (*write)(const FormSource& source);
  /// The part of a file a host shows, as CP437; null: the bytes as they stand.
  std::string (*shown)(std::string_view bytes) = nullptr;
  /// The code at the start of `rest`, applied to `attribute` (the colour in
  /// force, kept from line to line); null for a form no host reads back.
  FoundCode (*code)(std::string_view rest, std::uint8_t& attribute) = nullptr;
  /// The dialects, the row's own way first; empty for a form every host reads alike.
  std::span<const FormDialect> dialects = {};
};

/// Every form, in the order the settings and the help list them.
const std::vector<const DisplayForm*>& DisplayForms();

/// The row of `format`.
const DisplayForm& FormOf(BulletinFormat format);

/// The twin forms, in the table's order.
const std::vector<BulletinFormat>& TwinFormats();

/// The names of the forms of `place`, in the table's order.
std::vector<std::string_view> FormNames(FormPlace place);

/// The names of the forms a sysop may ask for beside the bulletins: the
/// twins, then the page.
std::vector<std::string_view> BesideFormNames();

/// The names of the forms a host reads back (all but the page), in the
/// table's order.
std::vector<std::string_view> ReadFormNames();

/// The twins' default extensions, in the table's order: "ANS, UTF8ANS, ...".
std::string_view TwinExtensionList();

/// The bulletin in `format`, in the row's dialect `dialect` (0, and any
/// number past its dialects: the form's own way).
std::string WriteForm(BulletinFormat format, const FormSource& source, std::size_t dialect = 0);

/// The code reader of `format` in its dialect `dialect`, as WriteForm picks it.
FoundCode (*FormCodeReader(BulletinFormat format, std::size_t dialect))(std::string_view,
                                                                        std::uint8_t&);

/// The names of `format`'s dialects, its own first; empty when it has none.
std::vector<std::string_view> DialectNames(BulletinFormat format);

/// The dialect of `format` named `name`, in any case; none for another name.
std::optional<std::size_t> DialectNamed(BulletinFormat format, std::string_view name);

/// The extra forms a sysop asks for beside the bulletins. Empty by default:
/// then only the "@XX@" bulletins are written.
struct BulletinFormats {
  std::vector<BulletinFormat> twins;                    // in the table's order, each once
  bool ice = false;                                     // backgrounds 8-F are bright, not blink
  std::map<BulletinFormat, std::string> extensions;     // replaces a twin's default extension
  std::map<BulletinFormat, std::size_t> dialects = {};  // a dialect of the row, not its own
  bool sauce = true;                                    // the ANSI twins end in Ctrl-Z and SAUCE
  bool html = false;                                    // a web page beside each bulletin
  bool json = false;                                    // the board's JSON file at every count

  bool operator==(const BulletinFormats&) const = default;
};

/// Adds the twin or page form named `name` (any case) to `formats`; false
/// when no such form is written beside a bulletin.
bool ChooseForm(BulletinFormats& formats, std::string_view name);

/// The format's name in settings and on the command line ("ans", "utf8ans",
/// ...; "bbs" for the "@XX@" form).
std::string_view FormatName(BulletinFormat format);

/// The format of `name`, in any case, among the forms a host reads back; none
/// for another name.
std::optional<BulletinFormat> FormatNamed(std::string_view name);

/// The format's extension without the dot: the sysop's choice or the default ("ANS").
std::string FormatExtension(BulletinFormat format, const BulletinFormats& formats);

/// The format of a display file at `path`, known from its extension: one a
/// sysop gave a format, else a format's default, else the "@XX@" form.
BulletinFormat FormatOfPath(std::string_view path, const BulletinFormats& formats);

}  // namespace kst3x
