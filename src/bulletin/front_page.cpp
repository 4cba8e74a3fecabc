/*
 * Renders the board's figures as one HTML page with its style sheet inside it and its charts drawn
 * as inline SVG. FrontPage writes the head and then appends what the section builders return, each
 * of which closes the elements it opens. Sections that need the history or the periods are left
 * out when those are absent. Names and other outside text are escaped with HtmlText where they
 * enter the markup, while ids, numbers and ISO dates go in as they are. The ids tie headings and
 * chart titles to aria-labelledby, so each must occur once on the page.
 */
#include "bulletin/front_page.h"

#include <algorithm>
#include <cstdio>

#include "bulletin/days_json.h"
#include "display/html.h"
#include "stats/call_periods.h"
#include "text/fields.h"

namespace kst3x {

namespace {

// The bands differ in length: four of 4 hours, then four of 2, 24 hours in all, so the chart's
// bars are counts per band and not per hour. An index must mean the same band here, in kBandTitles
// and in the histogram's counters.
constexpr const char* kBandNames[8] = {"00-04", "04-08", "08-12", "12-16",
                                       "16-18", "18-20", "20-22", "22-24"};
constexpr const char* kBandTitles[8] = {"00:00 to 03:59", "04:00 to 07:59", "08:00 to 11:59",
                                        "12:00 to 15:59", "16:00 to 17:59", "18:00 to 19:59",
                                        "20:00 to 21:59", "22:00 to 23:59"};
constexpr const char* kWeekdays[7] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

// Colours chosen for at least 4.5:1 text contrast on both backgrounds; the
// charts take theirs from the same variables.
constexpr const char* kStyle =
    ":root{--bg:#ffffff;--fg:#1b1b1b;--muted:#4a4a4a;--link:#0b57d0;--card:#f2f4f7;"
    "--line:#c8ccd2;--bar:#2f6db5;--cell:#2f6db5;--on-cell:#ffffff}\n"
    "@media (prefers-color-scheme: dark){:root{--bg:#121417;--fg:#e8eaed;--muted:#b4b8bf;"
    "--link:#8ab4f8;--card:#1e2227;--line:#3a3f46;--bar:#6ea8f0;--cell:#6ea8f0;"
    "--on-cell:#0c0e10}}\n"
    "*{box-sizing:border-box}\n"
    "body{margin:0;padding:1rem;background:var(--bg);color:var(--fg);"
    "font-family:system-ui,\"DejaVu Sans\",sans-serif;font-size:1rem;line-height:1.45}\n"
    "a{color:var(--link)}\n"
    "h1{font-size:1.6rem;margin:0 0 0.25rem 0;overflow-wrap:anywhere}\n"
    "h2{font-size:1.2rem;margin:1.5rem 0 0.5rem 0}\n"
    "h3{font-size:1rem;margin:0 0 0.4rem 0}\n"
    ".written{color:var(--muted);margin:0 0 1rem 0}\n"
    "nav ul{list-style:none;margin:0 0 1rem 0;padding:0;display:flex;flex-wrap:wrap;"
    "gap:0.25rem 1rem}\n"
    "nav a[aria-current]{font-weight:bold;color:var(--fg)}\n"
    ".figures{display:flex;flex-wrap:wrap;gap:0.75rem;margin:0;padding:0}\n"
    ".figures div{background:var(--card);border-radius:6px;padding:0.5rem 0.9rem}\n"
    ".figures dt{color:var(--muted);font-size:0.9rem}\n"
    ".figures dd{margin:0;font-size:1.4rem;font-weight:bold}\n"
    ".lists{display:grid;grid-template-columns:repeat(auto-fill,minmax(16rem,1fr));gap:0.75rem}\n"
    ".list{background:var(--card);border-radius:6px;padding:0.6rem 0.9rem}\n"
    ".list ol{margin:0;padding-left:1.4rem}\n"
    ".list li,.last li{overflow-wrap:anywhere}\n"
    ".town,.when{color:var(--muted)}\n"
    ".none{color:var(--muted);margin:0}\n"
    ".last{padding-left:1.6rem}\n"
    ".chart{overflow-x:auto;max-width:100%}\n"
    ".chart svg{display:block}\n"
    "svg text{fill:var(--fg);font-family:system-ui,\"DejaVu Sans\",sans-serif}\n"
    "svg .n{font-size:11px}\nsvg .l{font-size:11px}\n"
    "svg .bar{fill:var(--bar)}\nsvg .axis{stroke:var(--line)}\n"
    "svg .cell{fill:var(--cell)}\nsvg .empty{fill:var(--card)}\n"
    "svg .on{fill:var(--on-cell)}\n"
    "footer{margin-top:2rem;color:var(--muted);font-size:0.9rem}\n";

// A number of the figures as the page prints it: whole values as digits.
std::string Number(double value) {
  return JsonNumber(value);
}

std::string Plural(double count, const char* one, const char* many) {
  return Number(count) + " " + (count == 1 ? one : many);
}

// A length in the SVG's units, to a hundredth: a bar's height stays
// proportional to its count well within what a screen can show.
std::string Units(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", value);
  // The format gives two decimals, so the trimming stops at the point at the latest: "140.00"
  // becomes "140" and "0.00" becomes "0", with the zeros of the whole part kept.
  std::string text(buffer);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

// Writes the value unescaped after a leading space, so it may hold no quote or markup; the calls
// here pass numbers, ids and literals.
std::string Attribute(const char* name, const std::string& value) {
  return std::string(" ") + name + "=\"" + value + "\"";
}

// The box a chart is drawn in: wider than a narrow screen it scrolls
// sideways, so the keyboard can reach it too.
std::string ChartBox(const std::string& titleId) {
  // The div is left open: the caller writes the SVG, whose title element must carry titleId, and
  // then closes the div.
  return "<div class=\"chart\" tabindex=\"0\" role=\"group\" aria-labelledby=\"" + titleId +
         "\">\n";
}

struct Bar {
  std::string label;  // under the bar, ASCII
  std::string title;  // what the bar stands for, ASCII
  double count = 0;
};

// A bar chart: one bar per count, its height in proportion to the count (the
// busiest reaches the full height), the count printed above it and the label
// below. Each bar carries its count as data-count, so a test in a browser can
// measure it against the drawn height.
std::string BarChart(const std::string& id, const std::string& title, const std::vector<Bar>& bars,
                     double barWidth, double gap) {
  constexpr double kTop = 18, kPlot = 140, kBottom = 22, kSide = 6;
  double busiest = 0;
  for (const Bar& bar : bars) busiest = std::max(busiest, bar.count);
  // The last bar has no gap after it: 8 bars of 30 with gaps of 8 give 12 + 304 - 8 = 308 units.
  double width = 2 * kSide + static_cast<double>(bars.size()) * (barWidth + gap) - gap;
  double height = kTop + kPlot + kBottom;
  std::string out = ChartBox(id) + "<svg" + Attribute("role", "img") +
                    Attribute("aria-labelledby", id) + Attribute("width", Units(width)) +
                    Attribute("height", Units(height)) +
                    Attribute("viewBox", "0 0 " + Units(width) + " " + Units(height)) + ">\n";
  out += "<title id=\"" + id + "\">" + HtmlText(title) + "</title>\n";
  out += "<line class=\"axis\"" + Attribute("x1", "0") + Attribute("x2", Units(width)) +
         Attribute("y1", Units(kTop + kPlot)) + Attribute("y2", Units(kTop + kPlot)) + "/>\n";
  for (std::size_t i = 0; i < bars.size(); ++i) {
    const Bar& bar = bars[i];
    double x = kSide + static_cast<double>(i) * (barWidth + gap);
    // The test avoids 0 / 0 when no bar has a count; all bars then have height 0. In SVG y grows
    // downwards, so a bar starts at kTop + kPlot - h to stand on the axis. With a busiest count of
    // 40, a count of 10 is 35 high, starts at y 123 and has its number at y 119.
    double h = busiest > 0 ? bar.count / busiest * kPlot : 0;
    double middle = x + barWidth / 2;
    out += "<rect class=\"bar\"" + Attribute("x", Units(x)) +
           Attribute("y", Units(kTop + kPlot - h)) + Attribute("width", Units(barWidth)) +
           Attribute("height", Units(h)) + Attribute("data-count", Number(bar.count)) + "><title>" +
           HtmlText(bar.title + ": " + Plural(bar.count, "call", "calls")) + "</title></rect>\n";
    out += "<text class=\"n\"" + Attribute("x", Units(middle)) +
           Attribute("y", Units(kTop + kPlot - h - 4)) + Attribute("text-anchor", "middle") + ">" +
           Number(bar.count) + "</text>\n";
    out += "<text class=\"l\"" + Attribute("x", Units(middle)) +
           Attribute("y", Units(kTop + kPlot + 15)) + Attribute("text-anchor", "middle") + ">" +
           HtmlText(bar.label) + "</text>\n";
  }
  return out + "</svg>\n</div>\n";
}

std::string HourBandChart(const TimeHistogram& histogram) {
  std::vector<Bar> bars;
  for (std::size_t band = 0; band < 8; ++band) {
    bars.push_back({kBandNames[band], kBandTitles[band], histogram.counters[band]});
  }
  return "<section aria-labelledby=\"bands-h\">\n<h2 id=\"bands-h\">Calls by hour band</h2>\n" +
         BarChart("bands-t",
                  "Calls by hour band, since " +
                      std::string(TrimRightSpaces(TrimLeftSpaces(histogram.sinceLine))),
                  bars, 30, 8) +
         "</section>\n";
}

// The inner remainder can be negative for days before 1970; the + 7 and the second remainder bring
// it back into 0 to 6. Day 0 gives 3, Thursday, and day -4 gives -1, then 6, Sunday. The result
// indexes kWeekdays and the rows of WeekGrid.
int WeekdayOf(DayNumber day) {
  // Day 0, 01-01-1970, was a Thursday; Monday is 0.
  return static_cast<int>(((static_cast<long long>(day) + 3) % 7 + 7) % 7);
}

std::string DaysChart(const DayHistory& history, DayNumber today) {
  std::vector<Bar> bars;
  // Walks the dates and not the history's entries, so a day without a line keeps its place as a
  // bar of 0. The 29 days before today and today itself make 30 bars.
  for (DayNumber day = today - 29; day <= today; ++day) {
    const DayFigures* found = FindDay(history, day);
    std::string iso = IsoDate(day);
    bars.push_back({iso.substr(8, 2), std::string(kWeekdays[WeekdayOf(day)]) + " " + iso,
                    found ? static_cast<double>(found->calls) : 0});
  }
  return "<section aria-labelledby=\"days-h\">\n<h2 id=\"days-h\">Calls per day</h2>\n" +
         BarChart(
             "days-t",
             "Calls per day, the 30 days from " + IsoDate(today - 29) + " to " + IsoDate(today),
             bars, 16, 5) +
         "</section>\n";
}

// Every kept day's calls by its weekday and hour; a cell's shade grows with
// its count, which it prints.
std::string WeekGrid(const DayHistory& history) {
  std::array<std::array<double, 24>, 7> grid{};
  double busiest = 0;
  for (const DayFigures& day : history.days) {
    auto& row = grid[static_cast<std::size_t>(WeekdayOf(day.date))];
    for (std::size_t hour = 0; hour < 24; ++hour) {
      row[hour] += day.hours[hour];
      // Comparing the running sums is enough, because counts only add to a cell and its last sum
      // is its largest.
      busiest = std::max(busiest, row[hour]);
    }
  }
  constexpr double kLeft = 40, kTop = 18, kCell = 26, kRow = 22;
  double width = kLeft + 24 * kCell, height = kTop + 7 * kRow;
  std::string title = "Calls by weekday and hour, over the " +
                      Plural(static_cast<double>(history.days.size()), "day", "days") + " kept";
  std::string out =
      "<section aria-labelledby=\"grid-h\">\n<h2 id=\"grid-h\">Calls by weekday and "
      "hour</h2>\n" +
      ChartBox("grid-t") + "<svg" + Attribute("role", "img") +
      Attribute("aria-labelledby", "grid-t") + Attribute("width", Units(width)) +
      Attribute("height", Units(height)) +
      Attribute("viewBox", "0 0 " + Units(width) + " " + Units(height)) + ">\n";
  out += "<title id=\"grid-t\">" + HtmlText(title) + "</title>\n";
  // Every second hour gets a label, centred on its cell by the + 0.5: hour 2 lands at 40 + 2.5 *
  // 26 = 105.
  for (std::size_t hour = 0; hour < 24; hour += 2) {
    char label[4];
    std::snprintf(label, sizeof label, "%02zu", hour);
    out += "<text class=\"l\"" + Attribute("x", Units(kLeft + (hour + 0.5) * kCell)) +
           Attribute("y", "12") + Attribute("text-anchor", "middle") + ">" + label + "</text>\n";
  }
  for (std::size_t d = 0; d < 7; ++d) {
    double y = kTop + d * kRow;
    out += "<text class=\"l\"" + Attribute("x", "0") + Attribute("y", Units(y + 15)) + ">" +
           kWeekdays[d] + "</text>\n";
    for (std::size_t hour = 0; hour < 24; ++hour) {
      double count = grid[d][hour];
      double x = kLeft + hour * kCell;
      char when[40];
      std::snprintf(when, sizeof when, "%s %02zu:00 to %02zu:59", kWeekdays[d], hour, hour);
      // Opacity starts above 0.15, so that a single call still shows against the background, and
      // reaches 1 in the busiest cell. A count above 0 means that busiest is above 0 too, so the
      // division never has a zero divisor.
      std::string shade =
          count > 0 ? Attribute("fill-opacity", Units(0.15 + 0.85 * count / busiest)) : "";
      // Each rectangle is inset by 1 on every side, 24 by 20 in a cell of 26 by 22, which leaves 2
      // units between neighbours. Empty cells also get a rectangle and a data-count of 0, but no
      // printed number.
      out += "<rect class=\"" + std::string(count > 0 ? "cell" : "empty") + "\"" +
             Attribute("x", Units(x + 1)) + Attribute("y", Units(y + 1)) +
             Attribute("width", Units(kCell - 2)) + Attribute("height", Units(kRow - 2)) + shade +
             Attribute("data-count", Number(count)) + "><title>" +
             HtmlText(std::string(when) + ": " + Plural(count, "call", "calls")) +
             "</title></rect>\n";
      if (count > 0) {
        // This repeats the opacity formula above, so the two must change together. From 0.5 on the
        // number takes the colour meant for a filled cell: with a busiest of 20, 8 calls give 0.49
        // and keep the normal text colour, 9 give 0.5325 and switch.
        bool dark = 0.15 + 0.85 * count / busiest >= 0.5;
        out += "<text class=\"n" + std::string(dark ? " on" : "") + "\"" +
               Attribute("x", Units(x + kCell / 2)) + Attribute("y", Units(y + 15)) +
               Attribute("text-anchor", "middle") + ">" + Number(count) + "</text>\n";
      }
    }
  }
  return out + "</svg>\n</div>\n</section>\n";
}

// Escapes href but not label, which must arrive ready to insert: TopThree escapes its heading
// first, LastTen passes a literal. An empty href gives the label without a link.
std::string Link(const std::string& href, const std::string& label) {
  return href.empty() ? label : "<a href=\"" + HtmlText(href) + "\">" + label + "</a>";
}

// What an entry shows after the name and town.
std::string Figure(RankingKind kind, const RankedEntry& e) {
  // The kind LastTen has no count to show and ends at the empty string; the function LastTen
  // builds its own lines.
  switch (kind) {
    case RankingKind::Calls:
      return Plural(e.count, "call", "calls");
    case RankingKind::Messages:
      return Plural(e.count, "message", "messages");
    case RankingKind::Uploads:
    case RankingKind::Downloads:
      return Plural(e.count, "file", "files") + ", " + Number(e.kilobytes) + " KB";
    case RankingKind::LastTen:
      break;
  }
  return "";
}

std::string TopThree(RankingKind kind, const std::vector<RankingLine>& lines,
                     const std::string& heading, const std::string& href) {
  std::string out = "<section class=\"list\">\n<h3>" + Link(href, HtmlText(heading)) + "</h3>\n";
  std::vector<RankedEntry> entries = RankedEntries(kind, lines);
  if (entries.empty()) return out + "<p class=\"none\">No calls yet.</p>\n</section>\n";
  out += "<ol>\n";
  // Takes the first three entries in the order RankedEntries returns them, without sorting here;
  // fewer entries give a shorter list.
  for (std::size_t i = 0; i < entries.size() && i < 3; ++i) {
    const RankedEntry& e = entries[i];
    out += "<li>" + HtmlText(e.name) + " <span class=\"town\">" + HtmlText(e.city) +
           "</span> &middot; " + Figure(kind, e) + "</li>\n";
  }
  return out + "</ol>\n</section>\n";
}

std::string LastTen(const BoardFigures& figures, const std::string& href) {
  const auto& lines = figures.rankings[static_cast<std::size_t>(RankingKind::LastTen)];
  std::string out = "<section aria-labelledby=\"last-h\">\n<h2 id=\"last-h\">" +
                    Link(href, "Last Ten Callers") + "</h2>\n";
  std::vector<RankedEntry> entries = RankedEntries(RankingKind::LastTen, lines);
  if (entries.empty()) return out + "<p class=\"none\">No calls yet.</p>\n</section>\n";
  out += "<ol class=\"last\">\n";
  for (const RankedEntry& e : entries) {
    std::string when;
    // A date can be missing at three levels: the whole list, an entry at this place, or the date
    // in it. The tests must keep this order, since each guards the next. If one fails, when stays
    // empty and the time stands without a date. The index is e.place, not a position counted in
    // this loop.
    if (figures.lastTenDates && e.place < figures.lastTenDates->size() &&
        (*figures.lastTenDates)[e.place]) {
      when = IsoDate(*(*figures.lastTenDates)[e.place]) + " ";
    }
    out += "<li>" + HtmlText(e.name) + " <span class=\"town\">" + HtmlText(e.city) +
           "</span> <span class=\"when\">&middot; " + HtmlText(when) + HtmlText(e.time) + ", " +
           HtmlText(e.speed) + "</span></li>\n";
  }
  return out + "</ol>\n</section>\n";
}

std::string Today(const DayHistory& history, DayNumber today) {
  const DayFigures* day = FindDay(history, today);
  auto figure = [](const std::string& term, const std::string& value) {
    return "<div><dt>" + term + "</dt><dd>" + value + "</dd></div>\n";
  };
  std::string out = "<section aria-labelledby=\"today-h\">\n<h2 id=\"today-h\">Today, " +
                    IsoDate(today) + "</h2>\n<dl class=\"figures\">\n";
  // Without a line for today both counts are shown as 0; the caller number comes from the history
  // itself and does not depend on that line.
  out += figure("Calls today", Number(day ? day->calls : 0));
  out += figure("New callers today", Number(day ? day->newCallers : 0));
  out += figure("Caller number", std::to_string(history.callNumber));
  if (history.record.date) {
    out +=
        figure("Record day", Number(history.record.calls) + " on " + IsoDate(*history.record.date));
  }
  return out + "</dl>\n</section>\n";
}

std::string PeriodSection(const PeriodJson& period, const FrontPageLinks& links) {
  // The period carries a key, while titles and links go by position in kPeriods, so the position
  // is looked up here. It stays 0 when no key matches.
  std::size_t p = 0;
  for (std::size_t i = 0; i < kPeriodCount; ++i) {
    if (PeriodWord(kPeriods[i]) == period.key) p = i;
  }
  std::string title(PeriodTitle(kPeriods[p]));
  std::string out = "<section aria-labelledby=\"" + period.key + "-h\">\n<h2 id=\"" + period.key +
                    "-h\">" + HtmlText(title) + ", " + IsoDate(period.start) + " to " +
                    IsoDate(period.end) + "</h2>\n<div class=\"lists\">\n";
  // Two indexes are in use: links.periods goes by the position k in kPeriodKinds, period.rankings
  // by the enum value of the kind. Mixing them up could pair a list with another list's link.
  for (std::size_t k = 0; k < kPeriodRankingCount; ++k) {
    RankingKind kind = kPeriodKinds[k];
    out += TopThree(kind, period.rankings[static_cast<std::size_t>(kind)],
                    std::string(KindName(kind)) + " " + title, links.periods[p][k]);
  }
  return out + "</div>\n</section>\n";
}

}  // namespace

std::string LinkBar(const std::vector<PageLink>& links, std::size_t current) {
  std::string out = "<nav aria-label=\"Pages\">\n<ul>\n";
  for (std::size_t i = 0; i < links.size(); ++i) {
    const PageLink& link = links[i];
    std::string label = HtmlText(link.label);
    // An entry without an address becomes plain text, even if it is the current one: aria-current
    // is written on links only, where the style sheet's nav rule looks for it.
    if (link.href.empty()) {
      out += "<li>" + label + "</li>\n";
    } else {
      out += "<li><a href=\"" + HtmlText(link.href) + "\"" +
             (i == current ? " aria-current=\"page\"" : "") + ">" + label + "</a></li>\n";
    }
  }
  return out + "</ul>\n</nav>\n";
}

std::string BoardNameOf(const Settings& settings) {
  // A board name that is set is taken untrimmed. Otherwise the trimmed first footer line serves,
  // or the fixed text if that is blank. The result is not escaped; FrontPage escapes the name it
  // is given.
  if (!settings.boardName.empty()) return settings.boardName;
  std::string_view footer = TrimRightSpaces(TrimLeftSpaces(settings.footerLine1));
  return footer.empty() ? "Caller statistics" : std::string(footer);
}

std::string FrontPage(const BoardFigures& figures, std::string_view boardName,
                      const FrontPageLinks& links) {
  // Escaped once here for both the title and the heading; another pass through HtmlText would
  // escape the escapes.
  std::string name = HtmlText(boardName);
  std::string iso = IsoTime(figures.generated);
  std::string shown = iso;
  std::replace(shown.begin(), shown.end(), 'T', ' ');
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<meta name=\"color-scheme\" content=\"light dark\">\n<title>" +
      name + ": caller statistics</title>\n<style>\n" + kStyle + "</style>\n</head>\n<body>\n";
  // The 0 marks the first entry of links.bar as the current page, so the front page has to come
  // first in that list.
  out += "<header>\n<h1>" + name + "</h1>\n<p class=\"written\">Figures written <time datetime=\"" +
         HtmlText(iso) + "\">" + HtmlText(shown) + "</time></p>\n" + LinkBar(links.bar, 0) +
         "</header>\n<main>\n";
  if (figures.history) out += Today(*figures.history, figures.today);
  out +=
      "<section aria-labelledby=\"top-h\">\n<h2 id=\"top-h\">Top three of all time</h2>\n"
      "<div class=\"lists\">\n";
  for (RankingKind kind : kRankingKinds) {
    // The last callers get their own section further down, with times in place of counts.
    if (kind == RankingKind::LastTen) continue;
    std::size_t k = static_cast<std::size_t>(kind);
    out += TopThree(kind, figures.rankings[k], std::string(KindName(kind)), links.rankings[k]);
  }
  out += "</div>\n</section>\n";
  if (figures.periods) {
    for (const PeriodJson& period : *figures.periods) out += PeriodSection(period, links);
  }
  out += LastTen(figures, links.rankings[static_cast<std::size_t>(RankingKind::LastTen)]);
  out += HourBandChart(figures.histogram);
  if (figures.history) {
    out += DaysChart(*figures.history, figures.today);
    out += WeekGrid(*figures.history);
  }
  out += "</main>\n<footer>\n<p>" + std::string(Plural(figures.histogram.total, "call", "calls")) +
         " counted";
  // Without an address for the JSON the sentence ends after the count; the full stop comes from
  // the return below either way.
  if (!links.json.empty())
    out += "; the figures as <a href=\"" + HtmlText(links.json) + "\">JSON</a>";
  return out + ".</p>\n</footer>\n</body>\n</html>\n";
}

}  // namespace kst3x
