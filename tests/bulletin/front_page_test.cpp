// The front page: the board's name, the figures at a glance with links to
// their pages, charts whose bars follow their counts, caller text inert.
#include "bulletin/front_page.h"

#include <gtest/gtest.h>

#include <regex>

#include "text/fields.h"

namespace kst3x {
namespace {

// Builds a ranking row in the columns the page has to take apart: 25 for the name, 30 for the town
// set to the right, both filled up with middle dots, then the figures as they stand.
RankingLine Line(const std::string& name, const std::string& city, const std::string& rest) {
  return FitLeft(name, 25, kMiddleDot) + PadLeft(city, 30, kMiddleDot) + rest;
}

// The search goes on one character after a find, so overlapping finds would count too.
std::size_t Count(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
    ++n;
  return n;
}

BoardFigures SmallBoard() {
  BoardFigures figures;
  figures.generated = {"12-22-2026", "18:32:36"};
  figures.rankings[0] = {
      Line("MARY JONES", "PORTLAND, OR", "   118  12-22-26"), Line("AL B", "X", "    90  12-20-26"),
      Line("CY D", "Y", "    80  12-20-26"), Line("DI E", "Z", "    70  12-20-26"), kCallsSeedLine};
  // Nothing but seed lines, which the page has to show as "No calls yet."
  figures.rankings[1] = std::vector<RankingLine>(10, kCallsSeedLine);
  figures.rankings[2] = {Line("UP", "TOWN", "     7     350k")};
  figures.rankings[4] = {Line("RAY", "DULUTH", "  9:05     38400"),
                         Line("SUE", "ELY", " 10:15    Telnet")};
  // 1 + 2 + 4 make the total of 7 set below, and the band with 4 sets the scale of the chart.
  figures.histogram.counters = {0, 0, 1, 0, 0, 0, 2, 4};
  figures.histogram.sinceLine = "12-22-2026 at 18:30:00";
  figures.histogram.total = 7;
  return figures;
}

FrontPageLinks SomeLinks() {
  FrontPageLinks links;
  links.bar = {{"Front page", "index.html"}, {"Top 10 Callers", "TOP10.HTML"}};
  // A kind given no link here keeps its heading without an anchor, as the message writers at index
  // 1 do.
  links.rankings[0] = "TOP10.HTML";
  links.rankings[4] = "LAST10.HTML";
  return links;
}

// The heights of the bars of the chart headed by `id`, each with its count.
std::vector<std::pair<double, double>> Bars(const std::string& page, const std::string& id) {
  // If the page lacks this id, `from` is npos and substr throws std::out_of_range, so a missing
  // chart is not taken for one without bars.
  std::size_t from = page.find("aria-labelledby=\"" + id + "\"");
  std::string chart = page.substr(from, page.find("</svg>", from) - from);
  // The height and data-count attributes must stand side by side in this order, or the bar is not
  // found; [^>]* keeps the match within one tag.
  std::regex bar("<rect class=\"bar\"[^>]* height=\"([0-9.]+)\" data-count=\"([0-9.]+)\"");
  std::vector<std::pair<double, double>> bars;
  for (auto it = std::sregex_iterator(chart.begin(), chart.end(), bar);
       it != std::sregex_iterator(); ++it) {
    bars.push_back({std::stod((*it)[1]), std::stod((*it)[2])});
  }
  return bars;
}

// Holds a height to count ÷ busiest × tallest, within 0.01. When no bar has a count, the heights
// must be 0. An empty list passes unnoticed, so callers check the number of bars first.
void ExpectProportional(const std::vector<std::pair<double, double>>& bars) {
  double busiest = 0, tallest = 0;
  for (auto [height, count] : bars) {
    busiest = std::max(busiest, count);
    tallest = std::max(tallest, height);
  }
  for (auto [height, count] : bars) {
    EXPECT_NEAR(height, busiest > 0 ? count / busiest * tallest : 0, 0.01) << count;
  }
}

TEST(FrontPageTest, ShowsTheBoardTheTopThreeWithLinksTheLastTenAndTheHourBands) {
  // \x8E is a CP437 byte, which the page has to show as the two UTF-8 bytes of Ä.
  std::string page = FrontPage(SmallBoard(), "The \x8E Board", SomeLinks());
  EXPECT_NE(page.find("<title>The \xC3\x84 Board: caller statistics</title>"), std::string::npos);
  EXPECT_NE(page.find("<h1>The \xC3\x84 Board</h1>"), std::string::npos);
  EXPECT_NE(page.find("<time datetime=\"2026-12-22T18:32:36\">2026-12-22 18:32:36</time>"),
            std::string::npos);
  EXPECT_NE(page.find("<h3><a href=\"TOP10.HTML\">Top 10 Callers</a></h3>"), std::string::npos);
  // Three of the four callers, the seed line none of them.
  EXPECT_NE(page.find("MARY JONES <span class=\"town\">PORTLAND, OR</span> &middot; 118 calls"),
            std::string::npos);
  EXPECT_NE(page.find("CY D"), std::string::npos);
  EXPECT_EQ(page.find("DI E"), std::string::npos);
  EXPECT_EQ(page.find("New generation"), std::string::npos);
  EXPECT_NE(page.find("<h3>Top 10 Message Writers</h3>\n<p class=\"none\">No calls yet.</p>"),
            std::string::npos);
  EXPECT_NE(page.find("7 files, 350 KB"), std::string::npos);
  EXPECT_NE(page.find("<a href=\"LAST10.HTML\">Last Ten Callers</a>"), std::string::npos);
  EXPECT_NE(page.find("SUE <span class=\"town\">ELY</span> <span class=\"when\">&middot; 10:15, "
                      "Telnet</span>"),
            std::string::npos);
  // No history: no figures of today, no chart by day.
  EXPECT_EQ(page.find("Calls today"), std::string::npos);
  EXPECT_EQ(page.find("days-t"), std::string::npos);
  std::vector<std::pair<double, double>> bands = Bars(page, "bands-t");
  ASSERT_EQ(bands.size(), 8u);
  // The band of 4 calls gets the full 140, so those with 2 and 1 must come to 70 and 35.
  EXPECT_EQ(bands[7].first, 140);
  ExpectProportional(bands);
  EXPECT_NE(page.find(">4</text>"), std::string::npos);
  // These are plain text searches: " on" finds event attributes such as onload, but also a word
  // starting with "on" after a blank, so new wording on the page can fail here.
  for (const char* external : {"<script", "<link", "src=", "url(", "http", "@import", " on"}) {
    EXPECT_EQ(page.find(external), std::string::npos) << external;
  }
}

TEST(FrontPageTest, WithHistoryShowsTodayThirtyDaysAndTheWeekGridWithLogDates) {
  BoardFigures figures = SmallBoard();
  DayNumber today = *ParseDate("12-22-2026");
  DayHistory history;
  history.callNumber = 1234;
  DayFigures day;
  day.date = today;
  day.calls = 5;
  day.newCallers = 2;
  day.hours[18] = 5;
  // The copy takes over the two new callers and the hours as well, so the hours are cleared before
  // the 9 o'clock calls go in.
  DayFigures before = day;
  before.date = today - 3;
  before.calls = 2;
  before.hours = {};
  before.hours[9] = 2;
  DayFigures old = before;
  // 45 days are six weeks and three days, so this day is a Saturday like `before`. Both have 2
  // calls at 9 o'clock, which makes the 4 expected in that cell of the week grid, while the chart
  // by day leaves this one out.
  old.date = today - 45;  // kept, six weeks before, past the 30 days
  history.days = {old, before, day};
  history.record = {today, 5};
  figures.history = history;
  figures.today = today;
  // Matched by position with rankings[4]: the first caller has a date, the second has none and so
  // shows the time alone.
  figures.lastTenDates = std::vector<std::optional<DayNumber>>{today, std::nullopt};
  std::string page = FrontPage(figures, "B", SomeLinks());
  EXPECT_NE(page.find("<dt>Calls today</dt><dd>5</dd>"), std::string::npos);
  EXPECT_NE(page.find("<dt>New callers today</dt><dd>2</dd>"), std::string::npos);
  EXPECT_NE(page.find("<dt>Caller number</dt><dd>1234</dd>"), std::string::npos);
  EXPECT_NE(page.find("&middot; 2026-12-22 9:05, 38400"), std::string::npos);
  EXPECT_NE(page.find("&middot; 10:15, Telnet"), std::string::npos);
  std::vector<std::pair<double, double>> days = Bars(page, "days-t");
  // The window ends today at index 29, so the day three days before is at 26.
  ASSERT_EQ(days.size(), 30u);
  EXPECT_EQ(days[29].second, 5);
  EXPECT_EQ(days[26].second, 2);
  ExpectProportional(days);
  EXPECT_NE(page.find("<title>Tue 2026-12-22: 5 calls</title>"), std::string::npos);
  // 12-22-2026 is a Tuesday: its 18 o'clock cell holds today's five calls;
  // the old day's two add to those of the day three days before.
  EXPECT_NE(page.find("<title>Tue 18:00 to 18:59: 5 calls</title>"), std::string::npos);
  EXPECT_NE(page.find("<title>Sat 09:00 to 09:59: 4 calls</title>"), std::string::npos);
  // Only Tuesday at 18 and Saturday at 9 hold calls; the other 166 of the 7 × 24 cells are drawn
  // as empty.
  EXPECT_EQ(Count(page, "<rect class=\"cell\""), 2u);
  EXPECT_EQ(Count(page, "<rect class=\"empty\""), 7u * 24 - 2);
}

TEST(FrontPageTest, CallerTextStaysText) {
  BoardFigures figures = SmallBoard();
  // A tag, both kinds of quote, an ampersand and a terminal escape, 15 characters in all, so the
  // name field of 25 columns keeps it whole.
  std::string hostile = "<script>\"'&\x1B[2J";
  figures.rankings[0] = {Line(hostile, "javascript:<img src=x>", "   118  12-22-26")};
  figures.rankings[4] = {Line(hostile, "<b>", "  9:05  <i>\"x")};
  figures.histogram.sinceLine = "<svg onload=z>";
  FrontPageLinks links = SomeLinks();
  links.bar.push_back({"<b>", "\"><script>"});
  std::string page = FrontPage(figures, "<h1>\"&", links);
  // The raw forms are looked for anywhere in the page, so its own markup may not use a bare b or i
  // tag either.
  for (const char* live : {"<script", "<img", "<b>", "<i>", "<svg onload", "\x1B"}) {
    EXPECT_EQ(page.find(live), std::string::npos) << live;
  }
  // The escape byte comes out as the left arrow that CP437 draws for it, U+2190 in UTF-8.
  EXPECT_NE(page.find("&lt;script&gt;&quot;'&amp;\xE2\x86\x90[2J"), std::string::npos);
  EXPECT_NE(page.find("javascript:&lt;img src=x&gt;"), std::string::npos);
  EXPECT_NE(page.find("href=\"&quot;&gt;&lt;script&gt;\""), std::string::npos);
  EXPECT_NE(page.find("<h1>&lt;h1&gt;&quot;&amp;</h1>"), std::string::npos);
}

// Goes from the weakest source to the strongest: the default when both settings are empty, then
// the footer line without its outer blanks, then the name option, which wins although the footer
// line is still set.
TEST(FrontPageTest, TheBoardsNameIsTheOptionElseTheFirstFooterLine) {
  Settings settings;
  EXPECT_EQ(BoardNameOf(settings), "Caller statistics");
  settings.footerLine1 = "   The Wooden Nickel BBS  ";
  EXPECT_EQ(BoardNameOf(settings), "The Wooden Nickel BBS");
  settings.boardName = "Nickel";
  EXPECT_EQ(BoardNameOf(settings), "Nickel");
}

}  // namespace
}  // namespace kst3x
