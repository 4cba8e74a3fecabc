// The history by day in a run: the call counted on its day in the call-time
// step, the damaged lines of the day file reported, the Calls per Day
// bulletin, and what the board's JSON file and the dry run show of it.
#pragma once

#include <string>

#include "bulletin/board_json.h"
#include "input/drop_file.h"
#include "platform/platform.h"
#include "run/run_state.h"

namespace kst3x {

/// Damaged lines reported one by one; more are counted in one line.
inline constexpr std::size_t kDamagedLinesShown = 10;

/// kstdays.txt and kst30day.txt in the data folder.
DayFiles DayFilesOf(const Settings& settings);

/// What the call of `reading` adds to its day (the caller as the run holds it).
DayCall DayCallOf(const RunState& state, const DropFileReading& reading);

/// With HistoryDays, counts the call in the day file on its day, into
/// `state.days`, and reports each line of the file dropped on standard error.
void CountCallInHistory(RunState& state, const DropFileReading& reading, const Platform& platform);

/// With DaysBulletin and the call counted, writes the Calls per Day bulletin.
void WriteRunDaysBulletin(const RunState& state, const Platform& platform);

/// With DaysBulletin, writes the Calls per Day bulletin from the day file as
/// it stands, for a run that counts no call (a seed); nothing when the clock
/// gives no date.
void WriteStandingDaysBulletin(const RunState& state, const Platform& platform);

/// With HistoryDays, the history for the board's JSON file: the day file as
/// the run left it (a reset run: as it stands), never seeded.
void AddHistoryFigures(BoardFigures& figures, const RunState& state, FileReader& files);

/// The dry run's lines of the history: what the call adds to which day, and
/// the lines of the day file a real run would drop. Empty without HistoryDays.
std::string HistoryReport(const RunState& state);

}  // namespace kst3x
