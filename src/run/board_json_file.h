// The board's JSON file, "kst3x.json" beside the call-time bulletin: written
// once at the end of a run that counted a call, and by a reset, from what the
// run holds and, for rankings the run did not touch, from their files.
#pragma once

#include <array>
#include <string>

#include "bulletin/board_json.h"
#include "input/settings.h"
#include "input/twin_names.h"
#include "platform/file_system.h"

namespace kst3x {

/// "kst3x.json" in the folder of the call-time bulletin (the current folder
/// for a bare name).
std::string BoardJsonPath(const Settings& settings);

/// The figures at the end of a run: `histogram` as the run left it, and the
/// rankings of `ranked` (the tables a ranking run saved) or, when null, each
/// ranking file of the data directory read without seeding. A ranking file
/// that cannot be opened or is too short throws Failure.
BoardFigures GatherBoardFigures(const Settings& settings, const TimeHistogram& histogram,
                                const PerRankingKind<RankingTable>* ranked, FileReader& files,
                                const ClockReading& now);

/// Replaces the board's JSON file with the document of `figures`, as a
/// bulletin is replaced; throws Failure naming the path.
void WriteBoardJson(const BoardFigures& figures, const Settings& settings, FileSystem& files);

}  // namespace kst3x
