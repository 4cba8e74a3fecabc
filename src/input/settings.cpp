#include "input/settings.h"

#include "text/dos_text.h"
#include "text/fields.h"

namespace kst3x {

namespace {

// One value: the line up to its first ";", without trailing spaces. Keeping
// stops at the ";" so a comment of any length costs no memory.
std::string ReadValue(DosTextReader& reader) {
  TextLine line = reader.ReadLineOrFail(KeepRule{std::string::npos, ';'});
  return std::string(TrimRightSpaces(line.kept));
}

// The box holds 75 columns; a longer footer would break the frame.
std::string ReadFooter(DosTextReader& reader) {
  return std::string(Cut(ReadValue(reader), kBoxWidth));
}

}  // namespace

Settings LoadSettings(FileReader& files, const std::string& path) {
  std::unique_ptr<DosTextReader> reader = OpenTextOrFail(files, path);
  Settings s;
  s.localCallsFlag = ReadValue(*reader);
  // The separator is appended even to an empty value or one that ends in "\".
  s.dataDir = ReadValue(*reader) + "\\";
  s.dropFileDir = ReadValue(*reader) + "\\";
  s.callersBulletin = ReadValue(*reader);
  s.messageWritersBulletin = ReadValue(*reader);
  s.uploadersBulletin = ReadValue(*reader);
  s.downloadersBulletin = ReadValue(*reader);
  s.lastTenBulletin = ReadValue(*reader);
  s.callTimesBulletin = ReadValue(*reader);
  s.footerLine1 = ReadFooter(*reader);
  s.footerLine2 = ReadFooter(*reader);
  return s;
}

}  // namespace kst3x
