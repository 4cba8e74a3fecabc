/*
 * Builds bulletin content out of runs and turns text holding "@XX@" codes into them.
 * ContentOfDisplayFile cuts a file into lines and hands each to SysopRuns, which splits it
 * wherever HostCodeLength finds a code.
 */
#include "display/content.h"

#include "display/at_codes.h"

namespace kst3x {

namespace {

ContentCode CodeAt(std::string_view code) {
  // Length alone tells the codes apart: a colour code has 4 bytes, "@CLS@" has 5.
  if (code.size() == 4) {
    return {ContentCode::Colour, ColourCodeAttribute(code)};
  }
  return {ContentCode::ClearScreen, 0};
}

}  // namespace

ContentRun ColourRun(std::uint8_t attribute, std::string text) {
  return {{ContentCode::Colour, attribute}, std::move(text), false};
}

ContentRun ClearScreenRun() {
  return {{ContentCode::ClearScreen, 0}, {}, false};
}

ContentRun TextRun(std::string text) {
  return {{}, std::move(text), false};
}

ContentLine SysopRuns(std::uint8_t attribute, std::string_view text) {
  // The opening run guarantees that runs.back() exists below. With attribute 7, "A@CLS@B" becomes
  // colour 7 with "A", then a clear screen with "B".
  ContentLine runs{ColourRun(attribute)};
  while (!text.empty()) {
    if (std::size_t length = HostCodeLength(text)) {
      runs.push_back({CodeAt(text.substr(0, length)), {}, false});
      text.remove_prefix(length);
    } else {
      runs.back().text += text.front();
      text.remove_prefix(1);
    }
  }
  return runs;
}

BulletinContent ContentOfDisplayFile(std::string_view bytes, std::string_view title) {
  BulletinContent content{std::string(title), {}};
  while (!bytes.empty()) {
    std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    if (line.ends_with('\r') && end != std::string_view::npos) line.remove_suffix(1);
    ContentLine runs = SysopRuns(0, line);
    runs.front().code = {};  // the line's own first code, if any, follows
    content.lines.push_back(std::move(runs));
    // A final LF adds no empty line after it: "A\n" is one line, "A\n\n" is two.
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
  }
  return content;
}

void Append(ContentLine& line, ContentLine more) {
  for (ContentRun& run : more) line.push_back(std::move(run));
}

}  // namespace kst3x
