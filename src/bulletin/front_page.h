// The board's front page "index.html": the board's name and when the figures
// were written, today's figures, the top three of each list with a link to its
// page, the Last Ten, and charts drawn as inline SVG. One standalone page: no
// script, no request off its folder, light or dark as the visitor prefers.
// Every caller's text on it is text, never markup.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "bulletin/board_json.h"
#include "input/settings.h"

namespace kst3x {

/// One link of the link bar: what it is called and where it leads (empty:
/// nowhere, the label alone is shown).
struct PageLink {
  std::string label;
  std::string href;
};

/// Where the front page's links lead, each relative to its folder; empty: no page.
struct FrontPageLinks {
  std::vector<PageLink> bar;             // the link bar: the front page first
  PerRankingKind<std::string> rankings;  // each all-time list's page
  std::array<std::array<std::string, kPeriodRankingCount>, kPeriodCount> periods{};
  std::string json;  // kst3x.json
};

/// The link bar of a page: `links` in order, the one at `current` (none when
/// past the end) marked as the page shown.
std::string LinkBar(const std::vector<PageLink>& links, std::size_t current);

/// The board's name as the front page shows it: `settings.boardName`, else
/// the first footer line without its blanks, else "Caller statistics"; CP437.
std::string BoardNameOf(const Settings& settings);

/// The front page of `figures`, headed with `boardName` (CP437).
std::string FrontPage(const BoardFigures& figures, std::string_view boardName,
                      const FrontPageLinks& links);

}  // namespace kst3x
