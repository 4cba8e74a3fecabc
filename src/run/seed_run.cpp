/*
 * Turns the users of a user base into callers and folds them into the top-ten lists together.
 * SeedRun drives it: it reads the base, sends each user through SeedCaller, which returns a caller
 * or counts in the shared SeedTally why there is none, and hands the callers kept to FoldRanking
 * once per list. The bulletins and board files follow the folds, since they are made from the
 * tables in the RunState. The tally lives in the run's outcome and supplies the summary line.
 */
#include "run/seed_run.h"

#include <string>
#include <vector>

#include "bulletin/bulletin_writer.h"
#include "input/caller_fields.h"
#include "input/drive_letters.h"
#include "input/host_values.h"
#include "run/command_line.h"
#include "run/history_step.h"
#include "run/run.h"
#include "stats/time_histogram.h"

namespace kst3x {

namespace {

std::string Count(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Where each total of the caller line stands in a user of a base.
struct SeedTotal {
  std::string CallerRecord::*member;
  std::uint64_t SeedUser::*total;
};

// ValueFor and AllZero both walk this table, so a total missing here would rank as 0 and would not
// save a user from counting as all zero.
constexpr SeedTotal kSeedTotals[] = {
    {&CallerRecord::totalCalls, &SeedUser::calls},
    {&CallerRecord::totalUploads, &SeedUser::uploads},
    {&CallerRecord::totalDownloads, &SeedUser::downloads},
    {&CallerRecord::uploadKilobytes, &SeedUser::uploadKilobytes},
    {&CallerRecord::downloadKilobytes, &SeedUser::downloadKilobytes},
    {&CallerRecord::totalMessages, &SeedUser::messages},
};

// The user's value for a field of the caller line, unfitted; a total a user
// base does not hold reads as 0.
std::string ValueFor(const SeedUser& user, const CallerLineField& field) {
  if (field.member == &CallerRecord::name) return user.name;
  if (field.member == &CallerRecord::city) return user.town;
  for (const SeedTotal& total : kSeedTotals) {
    if (total.member == field.member) return std::to_string(user.*total.total);
  }
  return "0";
}

bool AllZero(const SeedUser& user) {
  for (const SeedTotal& total : kSeedTotals) {
    if (user.*total.total != 0) return false;
  }
  return true;
}

// The lists' bulletins and the chart's from what the run holds and, for the
// Last Ten list, the chart and the history by day, from their files as they
// stand (never seeded).
void WriteEveryBulletin(RunState& state, const Platform& platform) {
  const Settings& settings = state.settings;
  RankingTable& lastTen = state.table(RankingKind::LastTen);
  std::vector<RankingLine> lines =
      ReadRankingLines(platform.fs, settings.dataDir + kLastTenFile, RankingKind::LastTen);
  // Slots count from 1 and lines from 0. With 4 lines read, slots 1 to 4 take lines[0] to lines[3]
  // and the later ones get the seed line.
  for (int slot = 1; slot <= kRankingFileLines; ++slot) {
    std::size_t i = static_cast<std::size_t>(slot - 1);
    lastTen[slot] = i < lines.size() ? lines[i] : FitRankingLine(kLastTenSeedLine);
  }
  state.histogram = ReadTimeHistogram(platform.fs, settings.dataDir + kTimesFile);
  for (RankingKind kind : kRankingKinds) {
    WriteRankingBulletin(kind, state.table(kind),
                         BuildTitle(KindInfo(kind).titlePrefix, platform.clock.Now()), settings,
                         platform);
  }
  WriteCallTimeBulletin(state.histogram,
                        BuildTitle("Times of Incoming Calls ", platform.clock.Now()), settings,
                        platform);
  WriteStandingDaysBulletin(state, platform);
}

}  // namespace

std::optional<RankedCaller> SeedCaller(const SeedUser& user, const HostOptions& options,
                                       const LockoutList& lockout, const ClockReading& today,
                                       SeedTally& tally) {
  // Each way out of this function raises one counter and returns, so no user is counted twice in
  // the skipped sum of SeedSummaryLine.
  if (AllZero(user)) {
    ++tally.allZero;
    return std::nullopt;
  }
  RankedCaller ranked{{}, today};
  // Only the date is replaced; the rest of the reading stays that of `today`.
  if (!user.lastCall.empty()) ranked.when.date = user.lastCall;
  // Kept apart until the user is accepted, so values cut for a user who proves locked out are not
  // reported.
  std::size_t cut = 0;
  for (const CallerLineField& field : kCallerLineFields) {
    std::string value = ValueFor(user, field);
    if (value.size() <= field.width) {
      ranked.caller.*field.member = FitCallerValue(value, field);
    } else if (options.longValues == LongValueRule::Cut) {
      ranked.caller.*field.member = FitLongValue(value, field);
      ++cut;
    } else {
      ++tally.tooLong;
      return std::nullopt;
    }
  }
  // The lock-out test takes the fitted name, so it has to follow the loop.
  if (IsLockedOut(ranked.caller.name, lockout)) {
    ++tally.lockedOut;
    return std::nullopt;
  }
  tally.cutValues += cut;
  return ranked;
}

std::string SeedSummaryLine(const SeedTally& t) {
  // With 3 removed, 5 all zero, 1 locked out and 2 too long, the line says 11 skipped.
  std::size_t skipped = t.removed + t.allZero + t.lockedOut + t.tooLong;
  std::string line = "Seeded from " + t.path + " (" + t.form +
                     "): " + Count(t.users, "user", "users") + " read, " + std::to_string(skipped) +
                     " skipped (" + std::to_string(t.removed) + " deleted or inactive, " +
                     std::to_string(t.allZero) + " all zero, " + std::to_string(t.lockedOut) +
                     " locked out, " + std::to_string(t.tooLong) + " too long)";
  if (t.cutValues > 0) line += ", " + Count(t.cutValues, "value", "values") + " cut to fit";
  return line + ", " + Count(static_cast<std::size_t>(t.rowsChanged), "row", "rows") + " changed.";
}

void SeedRun(RunState& state, const CommandLine& line, const Platform& platform) {
  // Set before the base is read, because RunFate knows a seed run by the presence of this tally.
  // The reference holds as long as outcome.seed is not emplaced again.
  SeedTally& tally = state.outcome.seed.emplace();
  tally.path = *line.seedFile;
  const Settings& settings = state.settings;
  UserBase base = ReadUserBase(platform.fs, MapDriveLetter(tally.path, settings.drives),
                               line.seedForm, line.seedName, settings.host.dropFileText);
  tally.form = UserBaseFormName(base.form);
  // base.users lacks the removed ones, so they are added back: 97 kept and 3 removed make 100.
  tally.users = base.users.size() + base.removed;
  tally.removed = base.removed;
  const ClockReading today = platform.clock.Now();
  std::vector<RankedCaller> callers;
  for (const SeedUser& user : base.users) {
    std::optional<RankedCaller> caller =
        SeedCaller(user, settings.host, state.lockoutList, today, tally);
    if (caller) callers.push_back(std::move(*caller));
  }
  for (RankingKind kind : kRankingKinds) {
    if (KindInfo(kind).layout == RankingLayout::LastCall) continue;
    tally.rowsChanged += FoldRanking(kind, callers, state, platform);
  }
  // Reached only when every fold has returned; a failure halfway leaves it false.
  tally.folded = true;
  // Has to come before WriteBoardFilesAtEnd, because it loads the Last Ten table that the folds
  // skip.
  WriteEveryBulletin(state, platform);
  WriteBoardFilesAtEnd(state, platform, true);
  platform.console.PrintLine(SeedSummaryLine(tally));
}

}  // namespace kst3x
