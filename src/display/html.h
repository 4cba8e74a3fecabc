// Display files rendered as one standalone HTML page: no external assets,
// one 80-column monospace screen per "@CLS@" screen, the VGA palette, one
// element per colour run.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "display/forms.h"

namespace kst3x {

struct HtmlFile {
  std::string name;   // the page title when the file has none of its own
  std::string bytes;  // the display file
  BulletinFormat format = BulletinFormat::AtCodes;
  std::size_t dialect = 0;  // of the form's dialects
};

/// What a page among the board's web pages adds to the viewer's page: a
/// language, a viewport for narrow screens, a bar of links above the screens
/// (markup, made by the caller), and screens that scroll sideways on their
/// own instead of the page.
struct HtmlPageExtras {
  std::string linkBar;
};

/// The page showing `files` one after another; each file starts a screen.
/// Background 8 to F blinks the foreground, or with `ice` is bright. The
/// page title is the first file's title, and how many files follow.
std::string RenderHtmlPage(const std::vector<HtmlFile>& files, bool ice,
                           const HtmlPageExtras* extras = nullptr);

/// A display file's title: the text between the box's borders on its second
/// line (a bulletin's title, without its centring blanks) decoded to UTF-8,
/// else its name.
std::string DisplayTitle(const HtmlFile& file);

/// `bytes` decoded from CP437 with "&", "<", ">" and '"' escaped.
std::string HtmlText(std::string_view bytes);

}  // namespace kst3x
