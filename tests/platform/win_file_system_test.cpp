// What only the Windows file system can show: its paths, its error codes,
// file attributes, a file another program holds open, devices, and the lock
// between processes.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "base/failure.h"
#include "platform/win_error.h"
#include "platform/win_text.h"
#include "platform/win_windows.h"
#include "platform/win_world.h"

namespace kst3x {
namespace {

// Checks path, text and error conversion directly, then drives the Windows file system, the lock
// and the built analyzer against real files in a WinWorld's folder. Faults are set up with raw
// Windows calls, the operation is run through fs(), and the bytes, attributes and folder listing
// are compared afterwards, so that a stray temporary shows up as an extra entry. The other program
// is either a second handle opened by HoldOpen in this process or a child process started by
// Start. Whoever gets such a handle closes it, and a child must have ended before its log is read.
class WinFileSystemTest : public testing::Test {
 protected:
  std::string Path(const std::string& name) const { return world.Root() + "\\" + name; }
  // Binary mode keeps "\r\n" as two bytes for the comparisons. A file that cannot be opened reads
  // as an empty string, not as an error.
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream out;
    out << in.rdbuf();
    return out.str();
  }
  // A missing file gives INVALID_FILE_ATTRIBUTES, which has every bit set, so a single-bit check
  // does not prove that the file exists; the tests compare its contents as well.
  DWORD Attributes(const std::string& name) const {
    return ::GetFileAttributesW(WindowsPath(Path(name)).c_str());
  }
  // Tries a real replacement and turns the thrown Failure into its reason. If nothing is thrown
  // the file now holds "new\r\n", and the text "no failure" makes the caller's comparison fail
  // readably.
  std::string FailureReason(const std::string& name, FileRole role = FileRole::Bulletin) {
    try {
      world.fs().ReplaceFile(Path(name), "new\r\n", role);
    } catch (const Failure& f) {
      // The failure must carry the path as the caller spelled it, not a temporary's name or the
      // converted wide form.
      EXPECT_EQ(f.path(), Path(name));
      return f.reason();
    }
    return "no failure";
  }
  WinWorld world;
};

// Slashes become backslashes and repeated ones fold to one, while a trailing one and the drive
// letter's case stay: "d:/bbs//data/" gives "d:\bbs\data\". A leading pair survives where a server
// and a share follow, so "\\srv\share\\bbs\x.txt" loses just its later double. The "\\.\" and
// "\\?\" forms pass through unchanged.
TEST(WinPathTest, SeparatorsDrivesAndNetworkNames) {
  struct Case {
    const char* path;
    const wchar_t* windows;
  } cases[] = {
      {"data\\kstcalls.txt", L"data\\kstcalls.txt"},
      {"data/kstcalls.txt", L"data\\kstcalls.txt"},
      {"DATA\\", L"DATA\\"},
      {"data\\\\kstcalls.txt", L"data\\kstcalls.txt"},
      // A data folder of "\" with its "\" appended: the root's file, no server.
      {"\\\\ksttimes.txt", L"\\ksttimes.txt"},
      {"C:\\\\ksttimes.txt", L"C:\\ksttimes.txt"},
      {"C:data\\x.txt", L"C:data\\x.txt"},
      {"d:/bbs//data/", L"d:\\bbs\\data\\"},
      {"\\\\srv\\share\\\\bbs\\x.txt", L"\\\\srv\\share\\bbs\\x.txt"},
      {"//srv/share/x.txt", L"\\\\srv\\share\\x.txt"},
      {"\\\\.\\COM1", L"\\\\.\\COM1"},
      {"\\\\?\\C:\\bbs\\x.txt", L"\\\\?\\C:\\bbs\\x.txt"},
      {"\x80\xE1\x84.BBS", L"\u00C7\u00DF\u00E4.BBS"},
  };
  for (const Case& c : cases) EXPECT_EQ(WindowsPath(c.path), c.windows) << c.path;
}

TEST(WinTextTest, EveryByteRoundTripsAndOnlyCodePage437IsTaken) {
  std::string all;
  // The counter is an int because a char cannot reach 256 and the loop would never end. Byte 0 is
  // part of the string too, so its length is 256.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  std::wstring wide = Cp437ToWide(all);
  // Indexing by byte value works because each byte becomes exactly one wide character: byte 0xB1,
  // the medium shade, lands at index 0xB1 as U+2592.
  EXPECT_EQ(wide[0x41], L'A');
  EXPECT_EQ(wide[0xB1], L'\u2592');
  EXPECT_EQ(WideToCp437(wide), all);
  struct Case {
    const wchar_t* text;
    const char* shown;
  } refused[] = {
      {L"\u20AC5", "?5"},        // the euro sign
      {L"\u263A", "?"},          // the glyph of byte 1 names no character
      {L"a\U0001F600b", "a?b"},  // one "?" for a character beyond the first plane
      {L"C:\\\u0411\u0411\\x", "C:\\??\\x"},
  };
  for (const Case& c : refused) {
    // One character outside the code page refuses the whole text, even when the rest, such as the
    // "5" after the euro sign, would convert.
    EXPECT_EQ(WideToCp437(c.text), std::nullopt) << c.shown;
    // The form for display keeps what converts and puts "?" for the rest. The emoji takes two
    // UTF-16 units on Windows, so "a", the pair and "b" are four units but show as three
    // characters.
    EXPECT_EQ(WideToCp437Shown(c.text), c.shown);
  }
}

// Malformed input is never dropped or refused; it becomes U+FFFD. A lead byte cut short gives one,
// while the overlong pair and the three surrogate bytes give one for each byte. Valid E2 96 92
// carries the bits 0010, 010110 and 010010, which make U+2592.
TEST(WinTextTest, Utf8ForTheConsole) {
  struct Case {
    const char* utf8;
    const wchar_t* wide;
  } cases[] = {
      {"plain", L"plain"},
      {"\xE2\x96\x92\xC3\xA9", L"\u2592\u00E9"},
      {"\xF0\x9F\x98\x80", L"\U0001F600"},
      {"\xC3", L"\uFFFD"},                      // cut short
      {"\xC0\xAF", L"\uFFFD\uFFFD"},            // an overlong "/"
      {"\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},  // a surrogate
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToWide(c.utf8), c.wide) << c.utf8;
}

// Different codes may share one text, as the two disk-full codes do. ERROR_CRC is 23, and its text
// carries that number so that the cause can still be looked up.
TEST(WinErrorTest, SystemErrorsReadAsOnLinux) {
  struct Case {
    DWORD code;
    const char* reason;
  } cases[] = {
      {ERROR_FILE_NOT_FOUND, kFileNotFound},
      {ERROR_PATH_NOT_FOUND, kPathNotFound},
      {ERROR_BAD_NETPATH, kPathNotFound},
      {ERROR_ACCESS_DENIED, "Permission denied"},
      {ERROR_SHARING_VIOLATION, kFileInUse},
      {ERROR_DISK_FULL, "No space left on device"},
      {ERROR_HANDLE_DISK_FULL, "No space left on device"},
      {ERROR_WRITE_PROTECT, "Read-only file system"},
      {ERROR_INVALID_NAME, "Invalid argument"},
      {ERROR_FILENAME_EXCED_RANGE, "File name too long"},
      {ERROR_CRC, "Input/output error (Windows error 23)"},
  };
  for (const Case& c : cases) EXPECT_EQ(WindowsReason(c.code), c.reason) << c.code;
}

TEST_F(WinFileSystemTest, FaultsGiveTheLinuxReasons) {
  world.AddDirectory(Path("folder"));
  // An ordinary file, used below as if it were a folder: "plain.txt\x.txt" must read as a missing
  // path, just like a folder that does not exist.
  world.AddFile(Path("plain.txt"), "x");
  EXPECT_EQ(FailureReason("folder"), "Is a directory");
  EXPECT_EQ(FailureReason("none\\x.txt"), kPathNotFound);
  EXPECT_EQ(FailureReason("plain.txt\\x.txt"), kPathNotFound);
  // Windows forbids "|" in file names, so this fails on the name itself and not on a missing file.
  EXPECT_EQ(FailureReason("bad|name.txt"), "Invalid argument");
  // Windows answers a plain open of a folder with "access denied", so the expected reason shows
  // that folders are told apart from real permission faults.
  OpenResult folder = world.fs().OpenForReading(Path("folder"));
  EXPECT_EQ(folder.status, OpenStatus::Error);
  EXPECT_EQ(folder.reason, "Is a directory");
  OpenResult missing = world.fs().OpenForReading(Path("none\\x.txt"));
  // A missing folder counts as NotFound, not Error, so a caller can treat the file as absent; the
  // reason still says that the path was at fault.
  EXPECT_EQ(missing.status, OpenStatus::NotFound);
  EXPECT_EQ(missing.reason, kPathNotFound);
}

TEST_F(WinFileSystemTest, NamesAreCodePage437WhateverTheMachinesCodePage) {
  // Byte 0x84 is "ä" in code page 437 but a low quotation mark in Windows-1252, so a conversion
  // through the machine's own code page would give another name. The name is read back as UTF-16
  // to see what is really on the disk.
  world.fs().ReplaceFile(Path("\x84rger.BBS"), "x", FileRole::Bulletin);
  EXPECT_EQ(std::filesystem::directory_iterator(world.Root())->path().filename().wstring(),
            L"\u00E4rger.BBS");
  EXPECT_FALSE(world.fs().CreateIfAbsent(Path("\x8Erger.bbs"), "seed"));  // "Ä" matches "ä"
}

TEST_F(WinFileSystemTest, ReadOnlyFileIsReplacedAndStaysReadOnlyAttributesTravel) {
  // Each set of attributes is put on once and must then survive two replacements, one for each
  // role. The attributes are reset at the end of a round so that the next one starts from an
  // ordinary file.
  for (DWORD kept : {DWORD{FILE_ATTRIBUTE_READONLY},
                     DWORD{FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY},
                     DWORD{FILE_ATTRIBUTE_HIDDEN}}) {
    world.AddFile(Path("k.txt"), "old\r\n");
    ASSERT_TRUE(::SetFileAttributesW(WindowsPath(Path("k.txt")).c_str(), kept));
    for (FileRole role : {FileRole::Statistics, FileRole::Bulletin}) {
      // Asked for in capitals, yet the listing below still expects "k.txt": the replacement keeps
      // the spelling already on the disk.
      world.fs().ReplaceFile(Path("K.TXT"), "new\r\n", role);
      EXPECT_EQ(Read("k.txt"), "new\r\n") << kept;
      // The archive bit is masked out because Windows sets it on freshly written files whatever
      // the old file had.
      EXPECT_EQ(Attributes("k.txt") & ~FILE_ATTRIBUTE_ARCHIVE, kept) << kept;
    }
    EXPECT_EQ(world.Entries(world.Root()), std::set<std::string>{"k.txt"});
    ::SetFileAttributesW(WindowsPath(Path("k.txt")).c_str(), FILE_ATTRIBUTE_NORMAL);
  }
}

// Another program's handle on the file, sharing it as `share` lets others.
HANDLE HoldOpen(const std::string& path, DWORD share = FILE_SHARE_READ,
                DWORD access = GENERIC_READ) {
  // OPEN_EXISTING never creates the file, so a missing one gives INVALID_HANDLE_VALUE. The caller
  // checks for that and closes the handle.
  return ::CreateFileW(WindowsPath(path).c_str(), access, share, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// A file held open in any sharing mode cannot be replaced: a program that
// lets it be removed too, which makes the move say only "access denied".
TEST_F(WinFileSystemTest, FileHeldOpenInAnySharingModeIsInUse) {
  // The modes run from sharing nothing to sharing everything. Each is refused only after the full
  // wait, so this test takes about eight seconds.
  const DWORD kModes[] = {0, FILE_SHARE_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE};
  for (DWORD share : kModes) {
    world.AddFile(Path("LAST10.BBS"), "old\r\n");
    HANDLE held = HoldOpen(Path("LAST10.BBS"), share);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(FailureReason("LAST10.BBS"), kFileInUse) << share;
    // The wait is two seconds; the bound is 100 ms lower to allow for timer granularity. An
    // immediate refusal would fail here.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1900)) << share;
    ::CloseHandle(held);
    // Read after the handle is closed, since under share mode 0 this open would itself be refused.
    EXPECT_EQ(Read("LAST10.BBS"), "old\r\n") << share;
    EXPECT_EQ(world.Entries(world.Root()), std::set<std::string>{"LAST10.BBS"}) << share;
  }
}

// A drop file or statistics file another program holds without letting it
// be read is waited for the same two seconds, then refused as in use.
TEST_F(WinFileSystemTest, FileHeldOpenAgainstReadingIsWaitedFor) {
  world.AddFile(Path("DOOR.SYS"), "COM1:\r\n");
  // Share mode 0 with write access shuts readers out, as a program still writing its drop file
  // would.
  HANDLE held = HoldOpen(Path("DOOR.SYS"), 0, GENERIC_WRITE);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  OpenResult refused = world.fs().OpenForReading(Path("DOOR.SYS"));
  EXPECT_EQ(refused.status, OpenStatus::Error);
  EXPECT_EQ(refused.reason, kFileInUse);
  // From here the thread owns the handle and closes it after 200 ms, well inside the two-second
  // wait, so the second open must succeed by retrying.
  std::thread release([held] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::CloseHandle(held);
  });
  OpenResult opened = world.fs().OpenForReading(Path("DOOR.SYS"));
  // Joined before the ASSERT, which returns from the test on failure: destroying a thread that is
  // still joinable ends the whole program.
  release.join();
  ASSERT_EQ(opened.status, OpenStatus::Ok) << opened.reason;
  char buf[16];
  // The string is built after both arguments are evaluated, so it copies the bytes that Read has
  // just put into the buffer, 7 of its 16.
  EXPECT_EQ(std::string(buf, opened.file->Read(buf, sizeof buf)), "COM1:\r\n");
}

TEST_F(WinFileSystemTest, FileHeldOpenByAnotherProgram) {
  world.AddFile(Path("LAST10.BBS"), "old\r\n");
  ::SetFileAttributesW(WindowsPath(Path("LAST10.BBS")).c_str(), FILE_ATTRIBUTE_READONLY);
  // The default mode shares reading, which lets the contents be checked below while the file is
  // still held.
  HANDLE held = HoldOpen(Path("LAST10.BBS"));
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  // Held past the wait: the old file stays whole, read-only, and alone.
  EXPECT_EQ(FailureReason("LAST10.BBS"), kFileInUse);
  EXPECT_EQ(Read("LAST10.BBS"), "old\r\n");
  // A refused replacement must leave the read-only bit as it found it.
  EXPECT_EQ(Attributes("LAST10.BBS") & FILE_ATTRIBUTE_READONLY, DWORD{FILE_ATTRIBUTE_READONLY});
  EXPECT_EQ(world.Entries(world.Root()), std::set<std::string>{"LAST10.BBS"});
  // Let go during the wait: the replacement goes through.
  std::thread release([held] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::CloseHandle(held);
  });
  world.fs().ReplaceFile(Path("LAST10.BBS"), "new\r\n", FileRole::Statistics);
  release.join();
  EXPECT_EQ(Read("LAST10.BBS"), "new\r\n");
  EXPECT_EQ(world.Entries(world.Root()), std::set<std::string>{"LAST10.BBS"});
}

// Paths past MAX_PATH, as the settings spell them, reach their files in the
// "\\?\" form: read, replaced beside a temporary, seeded, looked at and listed.
TEST_F(WinFileSystemTest, PathsLongerThanMaxPathWork) {
  std::string folder = world.Root();
  // Each step adds 41 characters. A root of 60, for instance, needs six steps and ends at 306,
  // past the 260 of MAX_PATH.
  while (folder.size() < 300) {
    folder += "\\" + std::string(40, 'd');
    // The prefix is added by hand, so the set-up does not depend on WindowsPath, which is under
    // test. Without it CreateDirectoryW refuses long paths.
    ASSERT_TRUE(::CreateDirectoryW((L"\\\\?\\" + Cp437ToWide(folder)).c_str(), nullptr))
        << ::GetLastError();
  }
  // Relative to a folder too, with "/" and "..", which the system's full form applies.
  std::string dosSpelled = folder + "/x/../KSTCALLS.TXT";
  ASSERT_TRUE(world.fs().CreateIfAbsent(dosSpelled, "seed\r\n"));
  EXPECT_FALSE(world.fs().CreateIfAbsent(folder + "\\kstcalls.txt", "again"));
  world.fs().ReplaceFile(folder + "\\kstcalls.txt", "counted\r\n", FileRole::Statistics);
  OpenResult opened = world.fs().OpenForReading(dosSpelled);
  ASSERT_EQ(opened.status, OpenStatus::Ok) << opened.reason;
  char buf[16];
  EXPECT_EQ(std::string(buf, opened.file->Read(buf, sizeof buf)), "counted\r\n");
  // Closes the reader, whose open handle could otherwise keep the file, and so its folder, from
  // being removed below.
  opened.file.reset();
  FileFacts facts = world.fs().Facts(dosSpelled);
  EXPECT_EQ(facts.status, OpenStatus::Ok) << facts.reason;
  EXPECT_EQ(world.fs().Examine(folder + "\\kstcalls.txt").kind, HostEntry::File);
  // The file was created in capitals and replaced through a lower-case path; the capitals remain.
  EXPECT_EQ(world.fs().List(folder).names, std::vector<std::string>{"KSTCALLS.TXT"});
  EXPECT_EQ(WindowsPath(folder).rfind(L"\\\\?\\", 0), 0u);
  EXPECT_EQ(WindowsPath("C:\\BBS\\DATA"), L"C:\\BBS\\DATA");  // a short path as it was
  // The scratch folder's own clean-up walks only short paths.
  ::DeleteFileW(WindowsPath(folder + "\\KSTCALLS.TXT").c_str());
  // Removes the deepest folder first, since a folder must be empty to go, then cuts the path at
  // its last backslash until just the root's length is left.
  while (folder.size() > world.Root().size()) {
    EXPECT_TRUE(::RemoveDirectoryW(WindowsPath(folder).c_str())) << ::GetLastError();
    folder.resize(folder.rfind('\\'));
  }
}

TEST_F(WinFileSystemTest, LeftoverTemporaryThatCannotBeRemovedIsNotInTheWay) {
  world.AddFile(Path("kstcalls.txt"), "old\r\n");
  world.AddFile(Path("kstcalls.txt.kst3x-new"), "leftover");
  // Shared for reading but not for deletion, so the leftover cannot be removed and its name cannot
  // be reused.
  HANDLE held = HoldOpen(Path("kstcalls.txt.kst3x-new"));
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  world.fs().ReplaceFile(Path("kstcalls.txt"), "new\r\n", FileRole::Statistics);
  ::CloseHandle(held);
  EXPECT_EQ(Read("kstcalls.txt"), "new\r\n");
  EXPECT_EQ(world.Entries(world.Root()),
            (std::set<std::string>{"kstcalls.txt", "kstcalls.txt.kst3x-new"}));
}

// An input whose bytes are read while the new file is written: it notes the
// folder's names at that moment, the temporary among them.
class FolderWitness : public InputFile {
 public:
  explicit FolderWitness(WinWorld& world) : world_(world) {}
  std::size_t Read(char*, std::size_t) override { return 0; }
  // Acts as a one-byte file: "x" at offset 0 and the end after it. A later read at offset 0 would
  // replace the names noted before.
  std::size_t ReadAt(std::uint64_t offset, char* buf, std::size_t n) override {
    if (offset > 0 || n == 0) return 0;
    seen = world_.Entries(world_.Root());
    buf[0] = 'x';
    return 1;
  }
  std::set<std::string> seen;

 private:
  // Not owned; the world must outlive the witness.
  WinWorld& world_;
};

TEST_F(WinFileSystemTest, TemporaryNameFollowsTheNodeLock) {
  const std::string fixed = "kstcalls.txt.kst3x-new";
  // Matches the name, two numbers joined by a dash, and the suffix, for example
  // "kstcalls.txt.4312-1.kst3x-new".
  const std::regex unique(R"(kstcalls\.txt\.[0-9]+-[0-9]+\.kst3x-new)");
  struct Case {
    const char* what;
    bool locked;
    bool leftoverHeld;  // another program holds it, so it cannot be removed
    bool fixedNameUsed;
  };
  // The fixed name is used just when the lock is held and the leftover can be removed. Without the
  // lock the leftover might be another run's live temporary, so it must be left alone.
  for (const Case& c : {Case{"locked, leftover removed first", true, false, true},
                        Case{"locked, leftover that cannot be removed", true, true, false},
                        Case{"unlocked, leftover left alone", false, false, false}}) {
    SCOPED_TRACE(c.what);
    // A fresh world for each case, so that neither files nor the lock setting carry over.
    WinWorld board;
    board.AddFile(board.Root() + "\\kstcalls.txt", "old\r\n");
    const std::string leftover = board.Root() + "\\" + fixed;
    board.AddFile(leftover, "leftover");
    HANDLE held = c.leftoverHeld ? HoldOpen(leftover) : INVALID_HANDLE_VALUE;
    if (c.leftoverHeld) {
      ASSERT_NE(held, INVALID_HANDLE_VALUE);
    }
    // No lock is taken in this test; the call just tells the file system whether to act as if the
    // node's lock were held.
    board.fs().HoldsNodeLock(c.locked);
    FolderWitness witness(board);
    FileContent content("new");
    // Adds one byte of the witness from offset 0, so the new file is "new" plus "x". Writing it
    // makes the file system call ReadAt, and that is when the folder is listed. The witness must
    // therefore live until ReplaceFile returns.
    content.AddFrom(witness, 0, 1);
    board.fs().ReplaceFile(board.Root() + "\\kstcalls.txt", std::move(content),
                           FileRole::Statistics);
    if (c.leftoverHeld) ::CloseHandle(held);

    std::set<std::string> temporaries = witness.seen;
    temporaries.erase("kstcalls.txt");
    std::set<std::string> after = board.Entries(board.Root());
    if (c.fixedNameUsed) {
      EXPECT_EQ(temporaries, std::set<std::string>{fixed});  // the leftover was gone first
      EXPECT_EQ(after, std::set<std::string>{"kstcalls.txt"});
    } else {
      // Fatal on a mismatch, because after the fixed name is erased the code below dereferences
      // the first remaining entry.
      ASSERT_EQ(temporaries.size(), 2u);
      EXPECT_TRUE(temporaries.count(fixed));
      temporaries.erase(fixed);
      EXPECT_TRUE(std::regex_match(*temporaries.begin(), unique)) << *temporaries.begin();
      EXPECT_EQ(after, (std::set<std::string>{"kstcalls.txt", fixed}));
      std::ifstream in(leftover, std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "leftover");
    }
    std::ifstream in(board.Root() + "\\kstcalls.txt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "newx");
  }
}

TEST_F(WinFileSystemTest, DevicesAreWrittenInPlace) {
  for (const std::string& device :
       {std::string("NUL"), Path("nul"), Path("NUL.txt"), std::string("\\\\.\\NUL")}) {
    world.fs().ReplaceFile(device, "bulletin\r\n", FileRole::Bulletin);
    world.fs().ReplaceFile(device, "counts\r\n", FileRole::Statistics);
    // A device counts as already present, so there is nothing to seed.
    EXPECT_FALSE(world.fs().CreateIfAbsent(device, "seed")) << device;
  }
  EXPECT_TRUE(world.Entries(world.Root()).empty());
  // A temporary for the bare "NUL" would lie in the current folder, where the listing of the
  // world's root cannot see it.
  EXPECT_FALSE(std::filesystem::exists("NUL.kst3x-new"));
}

TEST(WinLockTest, LockFileInTheFolderHeldAgainstOthersAndKept) {
  WinWorld world;
  std::string data = world.Root() + "\\DATA\\";
  WinLocker locker;
  // A missing folder is reported and not created; the same call succeeds once the folder is there.
  EXPECT_EQ(locker.LockDirectory(data, std::chrono::milliseconds(0)).status,
            LockStatus::NoDirectory);
  world.AddDirectory(data);
  LockResult held = locker.LockDirectory(data, std::chrono::milliseconds(0));
  ASSERT_EQ(held.status, LockStatus::Locked) << held.reason;
  // The same folder in another spelling meets the same lock. The lock excludes even a second
  // attempt by the same locker in the same process, and the attempt gives up after 50 ms.
  EXPECT_EQ(locker.LockDirectory(world.Root() + "/data", std::chrono::milliseconds(50)).status,
            LockStatus::Busy);
  held.lock.reset();
  // The result is a temporary, so a lock taken here is let go at the end of the statement. The
  // lock file itself stays behind, as the listing shows.
  EXPECT_EQ(locker.LockDirectory(data, std::chrono::milliseconds(0)).status, LockStatus::Locked);
  EXPECT_EQ(world.Entries(data), std::set<std::string>{kNodeLockFile});
}

// A lock file that is there but cannot be opened is never replaced.
TEST(WinLockTest, LockFileThatCannotBeOpenedIsAFailureNamingItsOwner) {
  WinWorld world;
  std::string data = world.Root() + "\\DATA\\";
  world.AddDirectory(data);
  // A folder under the lock file's name cannot be opened as a file, whatever rights the user
  // running the test has.
  world.AddDirectory(data + kNodeLockFile);
  LockResult result = WinLocker().LockDirectory(data, std::chrono::milliseconds(0));
  EXPECT_EQ(result.status, LockStatus::Failed);
  EXPECT_EQ(result.path, data + kNodeLockFile);
  EXPECT_NE(result.reason.find(" (the lock file belongs to "), std::string::npos) << result.reason;
  EXPECT_EQ(result.lock, nullptr);
}

// Starts `command` in `folder` with its output in `log`; returns the process.
HANDLE Start(const std::wstring& command, const std::string& folder, const std::string& log) {
  // The log handle must be inheritable, and CreateProcessW must be told to pass handles on, or the
  // child could not write to it.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE out = ::CreateFileW(WindowsPath(log).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = INVALID_HANDLE_VALUE;
  start.hStdOutput = out;
  start.hStdError = out;
  PROCESS_INFORMATION process{};
  // CreateProcessW may change the command line in place, so it gets a writable copy.
  std::wstring line = command;
  std::wstring cwd = WindowsPath(folder);
  BOOL ok = ::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, cwd.c_str(),
                             &start, &process);
  ::CloseHandle(out);
  // Failure is reported as INVALID_HANDLE_VALUE, the value the callers test for. On success the
  // caller owns the process handle and must close it.
  if (!ok) return INVALID_HANDLE_VALUE;
  ::CloseHandle(process.hThread);
  return process.hProcess;
}

// kst3x.exe, which is built beside the folder of this test program.
std::wstring Analyzer() {
  wchar_t self[MAX_PATH];
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  // Goes up two levels from this program, so "build\tests\t.exe" leads to "build\kst3x.exe". The
  // quotes keep a path with spaces together as one argument.
  return L"\"" +
         (std::filesystem::path(self).parent_path().parent_path() / L"kst3x.exe").wstring() + L"\"";
}

TEST(WinLockTest, AnotherProcessWaitsForTheLockAndGoesOn) {
  WinWorld world;
  std::string board = world.Root();
  for (const char* folder : {"data", "node", "bull"}) world.AddDirectory(board + "\\" + folder);
  world.AddFile(board + "\\kst3x.cfg",
                "YES\r\ndata\r\nnode\r\nbull\\a\r\nbull\\b\r\nbull\\c\r\nbull\\d\r\nbull\\e\r\n"
                "bull\\f\r\nx\r\ny\r\n");
  world.AddFile(board + "\\data\\KST3X.LST", "");
  WinLocker locker;
  LockResult held = locker.LockDirectory(board + "\\data\\", std::chrono::milliseconds(0));
  ASSERT_EQ(held.status, LockStatus::Locked);
  HANDLE run = Start(Analyzer() + L" /RT", board, board + "\\out.txt");
  ASSERT_NE(run, INVALID_HANDLE_VALUE);
  // A run that ignored the lock would be long done by now.
  EXPECT_EQ(::WaitForSingleObject(run, 1000), WAIT_TIMEOUT);
  EXPECT_FALSE(std::filesystem::exists(board + "\\data\\ksttimes.txt"));
  held.lock.reset();
  // The limit of 20 seconds only keeps a stuck child from hanging the tests; the wait ends as soon
  // as the child does.
  ASSERT_EQ(::WaitForSingleObject(run, 20000), WAIT_OBJECT_0);
  // Starts at 1 so that a failed query of the exit code cannot pass for success.
  DWORD status = 1;
  ::GetExitCodeProcess(run, &status);
  ::CloseHandle(run);
  EXPECT_EQ(status, 0u);
  EXPECT_TRUE(std::filesystem::exists(board + "\\data\\ksttimes.txt"));
}

TEST(WinArgumentTest, ArgumentOutsideCodePage437IsRefused) {
  WinWorld world;
  HANDLE run = Start(Analyzer() + L" /RT \u20AC", world.Root(), world.Root() + "\\out.txt");
  ASSERT_NE(run, INVALID_HANDLE_VALUE);
  ASSERT_EQ(::WaitForSingleObject(run, 20000), WAIT_OBJECT_0);
  // Starts at 0, the opposite of the expected 255, for the same reason.
  DWORD status = 0;
  ::GetExitCodeProcess(run, &status);
  ::CloseHandle(run);
  EXPECT_EQ(status, 255u);
  std::ifstream in(world.Root() + "\\out.txt", std::ios::binary);
  std::stringstream out;
  out << in.rdbuf();
  // The refused argument is shown with "?" for the euro sign, and the line ends in a bare "\n".
  EXPECT_EQ(out.str(), std::string("kst3x: ") + kArgumentNotCp437 + ": ?\n");
  // Nothing but the log exists, so the refusal came before any file was made.
  EXPECT_EQ(world.Entries(world.Root()), std::set<std::string>{"out.txt"});
}

TEST(WinArgumentTest, PathsOnTheCommandLineAndInTheSettingsNameTheSameFiles) {
  // An argument arrives as UTF-16 and the settings are CP437 bytes: "\x84"
  // in the settings and U+00E4 on the command line are the same letter.
  WinWorld world;
  std::filesystem::path board(world.Root());
  for (const wchar_t* folder : {L"K\u00C4ST", L"d\u00E4ta", L"n\u00F6de", L"bull"}) {
    std::filesystem::create_directories(board / folder);
  }
  // The third line names a folder that does not exist, so the run can find its drop file only
  // through the folder given on the command line.
  std::ofstream(board / L"K\u00C4ST" / L"n\u00F6de1.cfg", std::ios::binary)
      << "YES\r\nd\x84ta\r\nnowhere\r\nbull\\a\r\nbull\\b\r\nbull\\c\r\nbull\\d\r\n"
         "bull\\e\r\nbull\\f\r\nx\r\ny\r\n";
  std::ofstream(board / L"d\u00E4ta" / L"KST3X.LST", std::ios::binary) << "";
  // Stored as "Door.Sys" while the command line names just its folder, so the file must be found
  // there whatever the case of its name.
  std::filesystem::copy_file(KST3X_SOURCE_DIR "/example/callers/1-john-smith.sys",
                             board / L"n\u00F6de" / L"Door.Sys");
  HANDLE run = Start(Analyzer() + L" --config K\u00C4ST\\n\u00F6de1.cfg --drop-file n\u00F6de",
                     world.Root(), world.Root() + "\\out.txt");
  ASSERT_NE(run, INVALID_HANDLE_VALUE);
  ASSERT_EQ(::WaitForSingleObject(run, 20000), WAIT_OBJECT_0);
  DWORD status = 1;
  ::GetExitCodeProcess(run, &status);
  ::CloseHandle(run);
  std::ifstream in(world.Root() + "\\out.txt", std::ios::binary);
  std::stringstream out;
  out << in.rdbuf();
  EXPECT_EQ(status, 0u) << out.str();
  // The settings spelled this folder with byte 0x84; finding the statistics under U+00E4 shows
  // that no second, misnamed folder was used.
  EXPECT_TRUE(std::filesystem::exists(board / L"d\u00E4ta" / L"kstcalls.txt"));
  std::ifstream last(board / L"bull" / L"e", std::ios::binary);
  std::stringstream bulletin;
  bulletin << last.rdbuf();
  // The caller's name in a bulletin shows that the drop file was really read, which the exit
  // status alone would not.
  EXPECT_NE(bulletin.str().find("JOHN SMITH"), std::string::npos);
}

}  // namespace
}  // namespace kst3x
