// The files kst3x keeps in the data folder, each named here once. A feature
// that keeps a file there adds it to kDataFolderFiles, so that no twin, page
// or other extra file of the bulletins is ever written over it.
#pragma once

namespace kst3x {

/// The five rankings, in the order of the kinds.
inline constexpr const char* kCallsFile = "kstcalls.txt";
inline constexpr const char* kMessagesFile = "kstmsgs.txt";
inline constexpr const char* kUploadsFile = "kstuls.txt";
inline constexpr const char* kDownloadsFile = "kstdls.txt";
inline constexpr const char* kLastTenFile = "kstlst10.txt";

/// The call-time totals.
inline constexpr const char* kTimesFile = "ksttimes.txt";

/// The names that are never ranked, one a line, kept by the sysop.
inline constexpr const char* kLockoutFile = "KST3X.LST";

/// The drop files counted before, for SameDropFile = skip.
inline constexpr const char* kCountedDropFilesFile = "kstdrop.txt";

/// The history by day, for HistoryDays: the older dates, and the board line
/// with the last 30 days (the file each call replaces).
inline constexpr const char* kDaysFile = "kstdays.txt";
inline constexpr const char* kRecentDaysFile = "kst30day.txt";

/// The caller log and each logged caller's latest totals, for CallLog.
inline constexpr const char* kLogFile = "kstlog.txt";
inline constexpr const char* kLatestTotalsFile = "ksttots.txt";

/// What each caller gained in the current week, month and year, for Periods.
inline constexpr const char* kWeekFile = "kstweek.txt";
inline constexpr const char* kMonthFile = "kstmonth.txt";
inline constexpr const char* kYearFile = "kstyear.txt";

/// The node lock: its byte 0 is locked by every run (platform/lock.h).
inline constexpr const char* kNodeLockFile = "kst3x.lck";

/// Every file kst3x keeps in the data folder.
inline constexpr const char* kDataFolderFiles[] = {
    kCallsFile,        kMessagesFile, kUploadsFile,    kDownloadsFile,
    kLastTenFile,      kTimesFile,    kLockoutFile,    kCountedDropFilesFile,
    kNodeLockFile,     kDaysFile,     kRecentDaysFile, kLogFile,
    kLatestTotalsFile, kWeekFile,     kMonthFile,      kYearFile,
};

}  // namespace kst3x
