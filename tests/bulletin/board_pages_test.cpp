// The web pages: each bulletin's page is the viewer's page of it, and the
// index links the pages from its own folder.
#include "bulletin/board_pages.h"

#include <gtest/gtest.h>

#include "support/fake_platform.h"
#include "display/html.h"
#include "display/content.h"

namespace kst3x {
namespace {

// A case gives the folder the index stands in, the page's path and the link between them. The
// steps both paths share are dropped, each folder left over in `from` becomes a "../", and the
// rest of `to` follows: "web/bull/" and "web/other/TOP10.HTML" share "web", leave "bull" to climb
// out of, and give "../other/TOP10.HTML". A "." step counts for nothing, and either slash parts
// the steps.
TEST(BoardPagesTest, ALinkLeadsFromTheIndexFolderToThePage) {
  struct Case {
    // Taken as a folder with or without a closing slash, so "./bull" acts as "bull/" does.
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
  // The folder is cut from the path, so the page is drawn under the bare name "TOP10.BBS".
  std::string page = BulletinPage("bull\\TOP10.BBS", bulletin, false);
  EXPECT_EQ(page, RenderHtmlPage({{"TOP10.BBS", bulletin}}, false));
  // The title row gives the page title: the colour codes, the box border and the blanks at both
  // ends go, while the double blank inside stays.
  EXPECT_NE(page.find("<title>Top 10 Callers as of 12-22-26  18:32:36</title>"), std::string::npos);
  EXPECT_EQ(BulletinPage("bull\\TOP10.BBS", "@9E@x", true),
            RenderHtmlPage({{"TOP10.BBS", "@9E@x"}}, true));
}

TEST(BoardPagesTest, TheLinkBarEscapesItsLinksAndMarksThePageShown) {
  // The 1 counts from 0 and so marks the second entry. An empty link, as for "Gone", leaves the
  // name as plain text.
  std::string bar = LinkBar({{"Front page", "index.html"}, {"A&B", "a\"b.HTML"}, {"Gone", ""}}, 1);
  EXPECT_EQ(bar,
            "<nav aria-label=\"Pages\">\n<ul>\n<li><a href=\"index.html\">Front page</a></li>\n"
            "<li><a href=\"a&quot;b.HTML\" aria-current=\"page\">A&amp;B</a></li>\n"
            "<li>Gone</li>\n</ul>\n</nav>\n");
}

TEST(BoardPagesTest, ABoardsBulletinPageIsTheViewersScreensUnderTheLinkBar) {
  FakePlatform platform;
  Settings settings;
  settings.callersBulletin = "bull/TOP10.BBS";
  settings.messageWritersBulletin = "bull/MSG.BBS";
  settings.uploadersBulletin = "bull/UP.BBS";
  settings.downloadersBulletin = "bull/DN.BBS";
  settings.lastTenBulletin = "bull/LAST.BBS";
  // This one lies in web/ and the others in bull/, so the bar on a page in bull/ needs a bare name
  // for TOP10.HTML but a "../web/" link for TIMES.HTML.
  settings.callTimesBulletin = "web/TIMES.BBS";
  std::string bulletin = "@CLS@@1F@\xDA\xC4\xBF\r\n\xB3@1E@  Top 10 Callers  @1F@\xB3";
  BulletinContent unused;
  std::string page = BoardBulletinPage(settings, platform.fs, "bull/TOP10.BBS",
                                       {unused, bulletin, "TOP10.BBS", {"", false}});
  std::string viewer = RenderHtmlPage({{"TOP10.BBS", bulletin}}, false);
  auto screens = [](const std::string& html) {
    // The cut starts at the first pre tag and drops that tag's attributes, so the two pages may
    // differ there and in what stands before, but must agree to the last byte after it.
    std::string pre = html.substr(html.find("<pre"));
    return pre.substr(pre.find('>'));
  };
  EXPECT_EQ(screens(page), screens(viewer));
  EXPECT_NE(page.find("<html lang=\"en\">"), std::string::npos);
  EXPECT_NE(page.find("<li><a href=\"../web/index.html\">Front page</a></li>"), std::string::npos)
      << page;
  EXPECT_NE(page.find("<a href=\"TOP10.HTML\" aria-current=\"page\">Top 10 Callers</a>"),
            std::string::npos);
  EXPECT_NE(page.find("<a href=\"../web/TIMES.HTML\">Times of Incoming Calls</a>"),
            std::string::npos);
}

}  // namespace
}  // namespace kst3x
