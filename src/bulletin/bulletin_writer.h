// The six bulletins: CP437 text in a colour-coded box that the host shows to
// its callers.
#pragma once

#include <string>

#include "display/content.h"
#include "input/settings.h"
#include "platform/platform.h"
#include "stats/day_history.h"
#include "stats/ranking_file.h"
#include "stats/time_histogram.h"

namespace kst3x {

/// The content of a ranking kind's bulletin, from slots 1 to 10 of `table`.
BulletinContent RankingBulletinContent(RankingKind kind, const RankingTable& table,
                                       const std::string& bulletinTitle, const Settings& settings);

/// The bulletin text of a ranking kind, from slots 1 to 10 of `table`.
std::string RankingBulletinText(RankingKind kind, const RankingTable& table,
                                const std::string& bulletinTitle, const Settings& settings);

/// The path of the kind's bulletin among the settings.
const std::string& RankingBulletinPath(RankingKind kind, const Settings& settings);

/// Writes the kind's bulletin and prints "Generating " and its path; then
/// its twins and page as the settings ask, unless it is a device.
void WriteRankingBulletin(RankingKind kind, const RankingTable& table,
                          const std::string& bulletinTitle, const Settings& settings,
                          const Platform& platform);

/// The same to `path`, a ranking of the kind's layout under another title.
void WriteRankingBulletinTo(const std::string& path, RankingKind kind, const RankingTable& table,
                            const std::string& bulletinTitle, const Settings& settings,
                            const Platform& platform);

/// The content of the call-time bulletin.
BulletinContent CallTimeBulletinContent(const TimeHistogram& histogram,
                                        const std::string& bulletinTitle);

/// The call-time bulletin text.
std::string CallTimeBulletinText(const TimeHistogram& histogram, const std::string& bulletinTitle);

/// Writes the Calls per Day bulletin of `history` for `today` to
/// `settings.daysBulletin`, with its twins and page, and prints its line.
void WriteDaysBulletin(const DayHistory& history, DayNumber today, const std::string& bulletinTitle,
                       const Settings& settings, const Platform& platform);

/// Writes the call-time bulletin to `settings.callTimesBulletin` and prints
/// its line; with web pages asked for, then the index page beside it.
void WriteCallTimeBulletin(const TimeHistogram& histogram, const std::string& bulletinTitle,
                           const Settings& settings, const Platform& platform);

}  // namespace kst3x
