// The web pages: each bulletin's page is the viewer's page of it, and the
// index links the pages from its own folder.
#include "bulletin/board_pages.h"

#include <gtest/gtest.h>

#include "support/fake_platform.h"
#include "display/html.h"

namespace kst3x {
namespace {

TEST(BoardPagesTest, ALinkLeadsFromTheIndexFolderToThePage) {
  struct Case {
    const char* from;
    const char* to;
    const char* link;
  } cases[] = {
      {"bull/", "bull/TOP10.HTML", "TOP10.HTML"},
      {"", "TOP10.HTML", "TOP10.HTML"},
      {"./bull", "bull/./x/TOP10.HTML", "x/TOP10.HTML"},
      {"bull/", "TOP10.HTML", "../TOP10.HTML"},
      {"web/bull/", "web/other/TOP10.HTML", "../other/TOP10.HTML"},
      {"/srv/bbs/web/", "/srv/bbs/TOP10.HTML", "../TOP10.HTML"},
      {"bull\\", "bull\\..\\up\\T.HTML", "../up/T.HTML"},
      {"D:\\BBS\\WEB\\", "D:\\BBS\\WEB\\TOP10.HTML", "TOP10.HTML"},
      // Names a URL would read otherwise are percent-encoded, bytes as they stand.
      {"", "my page#1?.HTML", "my%20page%231%3F.HTML"},
      {"", "\x8E\x42.HTML", "%8EB.HTML"},
      // Where no relative link can be told, the page's name alone.
      {"/srv/web/", "bull/TOP10.HTML", "TOP10.HTML"},
      {"bull/", "/srv/TOP10.HTML", "TOP10.HTML"},
      {"../web/", "bull/TOP10.HTML", "TOP10.HTML"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RelativeLink(c.from, c.to), c.link) << c.from << " " << c.to;
}

TEST(BoardPagesTest, ABulletinsPageIsTheViewersPageOfItAndTheIndexEscapesItsLinks) {
  std::string bulletin =
      "@CLS@@1F@\xDA\xC4\xBF\r\n\xB3@1E@  Top 10 Callers as of 12-22-26  18:32:36  @1F@\xB3";
  std::string page = BulletinPage("bull\\TOP10.BBS", bulletin, false);
  EXPECT_EQ(page, RenderHtmlPage({{"TOP10.BBS", bulletin}}, false));
  EXPECT_NE(page.find("<title>Top 10 Callers as of 12-22-26  18:32:36</title>"), std::string::npos);
  EXPECT_EQ(BulletinPage("bull\\TOP10.BBS", "@9E@x", true),
            RenderHtmlPage({{"TOP10.BBS", "@9E@x"}}, true));

  std::string index = IndexPage({{"Top 10 Callers", "a&b.HTML"}, {"Last Ten Callers", ""}});
  EXPECT_NE(index.find("<li><a href=\"a&amp;b.HTML\">Top 10 Callers</a></li>\n"
                       "<li>Last Ten Callers</li>\n"),
            std::string::npos)
      << index;
  for (const char* external : {"<link", "<script", "src=", "url(", "http"}) {
    EXPECT_EQ(index.find(external), std::string::npos) << external;
  }
}

}  // namespace
}  // namespace kst3x
