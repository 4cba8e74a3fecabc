// The bulletin side of a board for the bulletin writers' tests: where the six
// bulletins go, and the figures of a board that has taken one call.
#pragma once

#include <string>

#include "input/settings.h"
#include "stats/ranking_file.h"
#include "stats/ranking_kind.h"
#include "stats/time_histogram.h"

namespace kst3x {

/// Settings naming the six bulletins in folder `dir`: TOP10.BBS, MSGS.BBS,
/// ULS.BBS, DLS.BBS, LAST10.BBS and TIMES.BBS.
inline Settings BulletinsIn(const std::string& dir) {
  Settings settings;
  settings.callersBulletin = dir + "\\TOP10.BBS";
  settings.messageWritersBulletin = dir + "\\MSGS.BBS";
  settings.uploadersBulletin = dir + "\\ULS.BBS";
  settings.downloadersBulletin = dir + "\\DLS.BBS";
  settings.lastTenBulletin = dir + "\\LAST10.BBS";
  settings.callTimesBulletin = dir + "\\TIMES.BBS";
  return settings;
}

/// A ranking table whose every slot holds the callers' seed line.
inline RankingTable SeededTable() {
  RankingTable table;
  for (int slot = 1; slot <= 11; ++slot) table[slot] = kCallsSeedLine;
  return table;
}

/// A call-time histogram after one call in the fourth band.
inline TimeHistogram FirstCall() {
  TimeHistogram histogram;
  histogram.counters = {0, 0, 0, 1, 0, 0, 0, 0};
  histogram.totalText = "1";
  return histogram;
}

}  // namespace kst3x
