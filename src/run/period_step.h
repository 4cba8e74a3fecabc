// The caller log and the top tens by period in a run: the counted call's
// line appended to kstlog.txt, its gain folded into the period files and
// the caller's latest totals, then the period bulletins.
#pragma once

#include <string>
#include <vector>

#include "bulletin/board_json.h"
#include "platform/platform.h"
#include "run/run_state.h"

namespace kst3x {

/// The warning of a CallLog shorter than the longest period Periods asks
/// for, naming both lines; empty when there is none.
std::string ShortCallLogWarning(const Settings& settings);

/// With CallLog: logs the ranked call of the run (once however often the
/// same drop file is run), folds its gain into each period of Periods and
/// sets the caller's latest totals. Prints the warning of a total that went
/// down. Run after the Last Ten file is saved, before its bulletin.
void LogCallInPeriods(RunState& state, const Platform& platform);

/// The period bulletins the settings ask for, from the figures the call left.
void WritePeriodBulletins(const RunState& state, const Platform& platform);

/// The figures of each period of Periods as the files hold them, read
/// without seeding: for the board's JSON file.
std::vector<std::pair<Period, PeriodFigures>> ReadPeriodFigures(const Settings& settings,
                                                                FileReader& files);

/// The periods and the Last Ten dates of the board's JSON file, as the call
/// left them or the files hold them: for each period of Periods its span and
/// its four top tens, and with CallLog the date of each Last Ten line found
/// in the log's last lines by its name and time.
void AddPeriodFigures(BoardFigures& figures, const RunState& state, FileReader& files);

/// The last ten logged calls, newest first, for the dates of the Last Ten
/// entries of the board's JSON file; none without CallLog.
std::vector<LoggedCall> LastLoggedCalls(const Settings& settings, FileReader& files);

}  // namespace kst3x
