/*
 * Renders small CP437 screens to HTML and compares the exact markup. Two hex digits between @
 * signs set the background and foreground, and @CLS@ starts a new screen. The screen tests compare
 * only what Body cuts out of the page, so changes to the head leave them alone; the style sheet
 * and title have tests of their own.
 */
#include "display/html.h"

#include <gtest/gtest.h>

namespace kst3x {
namespace {

// The part of the page between <body> and </body>.
std::string Body(const std::string& page) {
  // A page lacking either tag comes back whole behind "no body: ", so the comparison fails and
  // shows it. The 7 is the length of the opening tag with its newline.
  std::size_t start = page.find("<body>\n");
  std::size_t end = page.find("</body>");
  if (start == std::string::npos || end == std::string::npos) return "no body: " + page;
  return page.substr(start + 7, end - start - 7);
}

TEST(HtmlRenderTest, TextIsEscapedAndDecoded) {
  // The escape byte 1B comes out as CP437's left arrow, not as a control character.
  EXPECT_EQ(HtmlText("<&>\"a\xB3\x1b"), "&lt;&amp;&gt;&quot;a\xE2\x94\x82\xE2\x86\x90");
  EXPECT_EQ(Body(RenderHtmlPage({{"a.bbs", "x<b>&y"}}, false)),
            "<pre class=\"screen\">\nx&lt;b&gt;&amp;y</pre>\n");
}

TEST(HtmlRenderTest, OneElementPerColourRunOneScreenPerClearScreen) {
  // The leading @CLS@ leaves no empty screen before it. The second @1F@ repeats the current
  // colour, so its blank joins the open span, line break included; @1E@ and @08@ each start a new
  // one.
  std::string file = "@CLS@@1F@\xDA\xC4\r\n\xB3@1F@ @1E@T@08@\xB1@CLS@@1F@x";
  EXPECT_EQ(Body(RenderHtmlPage({{"a.bbs", file}}, false)),
            "<pre class=\"screen\">\n<span class=\"fF b1\">\xE2\x94\x8C\xE2\x94\x80\n"
            "\xE2\x94\x82 </span><span class=\"fE b1\">T</span>"
            "<span class=\"f8 b0\">\xE2\x96\x92</span></pre>\n"
            "<pre class=\"screen\">\n<span class=\"fF b1\">x</span></pre>\n");
}

TEST(HtmlRenderTest, BrightBackgroundsBlinkUnlessIce) {
  // Background 9 is binary 1001: without ice the top bit becomes blink and the rest is colour 1,
  // with ice all four bits give colour 9.
  EXPECT_EQ(Body(RenderHtmlPage({{"a", "@9E@x"}}, false)),
            "<pre class=\"screen\">\n<span class=\"fE b1 k\">x</span></pre>\n");
  EXPECT_EQ(Body(RenderHtmlPage({{"a", "@9E@x"}}, true)),
            "<pre class=\"screen\">\n<span class=\"fE b9\">x</span></pre>\n");
}

// Every attribute: the foreground's class, the background's (its low three
// bits and "k" for blink, or with ice all four).
TEST(HtmlRenderTest, EveryAttributeInBothBackgroundModes) {
  const char* hex = "0123456789ABCDEF";
  for (int a = 0; a < 256; ++a) {
    for (bool ice : {false, true}) {
      std::string code = {'@', hex[a >> 4], hex[a & 15], '@'};
      // For a = 0xC5 the code is @C5@ and the classes are "f5 b4 k", or "f5 bC" with ice.
      int background = ice ? a >> 4 : (a >> 4) & 7;
      std::string classes = std::string("f") + hex[a & 15] + " b" + hex[background] +
                            (!ice && (a & 0x80) ? " k" : "");
      EXPECT_EQ(Body(RenderHtmlPage({{"a", code + "x"}}, ice)),
                "<pre class=\"screen\">\n<span class=\"" + classes + "\">x</span></pre>\n")
          << code << " ice " << ice;
    }
  }
}

TEST(HtmlRenderTest, PageStandsAloneWithThePaletteAndEachFileOnItsOwnScreen) {
  std::string page = RenderHtmlPage({{"TOP<1>.BBS", "a"}, {"b.bbs", "b"}}, false);
  EXPECT_TRUE(page.starts_with("<!DOCTYPE html>\n")) << page;
  EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
  // Neither file has a title of its own, so the first file's name is used, escaped, with the count
  // of the others.
  EXPECT_NE(page.find("<title>TOP&lt;1&gt;.BBS (and 1 more)</title>"), std::string::npos);
  EXPECT_NE(page.find("font-family:\"DejaVu Sans Mono\""), std::string::npos);
  for (const char* colour : {".f6{color:#aa5500}", ".b1{background:#0000aa}", ".fF{color:#ffffff}",
                             ".b8{background:#555555}"}) {
    EXPECT_NE(page.find(colour), std::string::npos) << colour;
  }
  for (const char* external : {"<link", "<script", "src=", "url(", "http"}) {
    EXPECT_EQ(page.find(external), std::string::npos) << external;
  }
  EXPECT_EQ(Body(page), "<pre class=\"screen\">\na</pre>\n<pre class=\"screen\">\nb</pre>\n");
}

TEST(HtmlRenderTest, TitleIsTheBulletinsOwnElseTheFileName) {
  // A title is the text between the borders of the second line, with colour codes and outer blanks
  // dropped. The u-umlaut literal is split because "\x81be" would be read as one longer hex
  // escape.
  struct Case {
    const char* bytes;
    const char* title;
  } cases[] = {
      {"@CLS@@1F@\xDA\xC4\xBF\r\n\xB3@1E@   Top 10 <Callers>  @1F@\xB3@08@\xB1\xB1\r\n",
       "Top 10 &lt;Callers&gt;"},
      {"x\r\n\xB3 \x81"
       "ber \x1b \xB3",
       "\xC3\xBC"
       "ber \xE2\x86\x90"},           // CP437 decoded
      {"x\r\n\xB3   \xB3", "T.BBS"},  // an empty title
      {"one line \xB3 a \xB3", "T.BBS"},
      {"x\r\nno border", "T.BBS"},
  };
  for (const Case& c : cases) {
    std::string page = RenderHtmlPage({{"T.BBS", c.bytes}}, false);
    EXPECT_NE(page.find(std::string("<title>") + c.title + "</title>"), std::string::npos)
        << c.bytes << "\n"
        << page.substr(0, 120);
  }
}

}  // namespace
}  // namespace kst3x
