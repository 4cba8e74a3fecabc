/*
 * Checks which callers a lockout list stops, and what happens when the list is missing or
 * unreadable. The early tests load a list from a fake file system and ask about a name field as
 * the caller line holds it, filler included. The middle ones separate a missing list, which is
 * announced and counts as empty, from one that exists but fails, which throws. The last two run
 * the whole analyzer to see where the announcement falls and that a locked-out caller leaves the
 * rankings alone.
 */
#include "input/lockout_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>

#include "base/failure.h"
#include "run/exit_status.h"
#include "run/run.h"
#include "base/failure.h"
#include "run/analyzer.h"
#include "support/board.h"

namespace kst3x {
namespace {

// The tests hand the loader only "DATA\\"; it adds the file name itself, so this path has to match
// what it opens.
const char* const kListPath = "DATA\\KST3X.LST";

// The 25-character name field of a caller named `name`.
std::string NameField(const std::string& name) {
  // The size is tested before the subtraction because it is unsigned: a name of 26 would otherwise
  // ask for a huge filler. "JOHN SMITH" has 10 characters and gets 15 of filler.
  return name + std::string(name.size() < 25 ? 25 - name.size() : 0, '\xFA');
}

LockoutList LoadFrom(const std::string& content, DropFileText text = DropFileText::Cp437) {
  FakePlatform fake;
  fake.fs.AddFile(kListPath, content);
  return LoadLockoutList("DATA\\", fake.platform, text);
}

// Ten names more than the list may hold, so that both sides of the limit can be tried.
std::string SixtyNames() {
  std::vector<std::string> lines;
  for (int n = 1; n <= 60; ++n) lines.push_back("CALLER " + std::to_string(n));
  return DosLines(lines);
}

// Only trailing spaces of an entry are dropped, so a name field that itself ends in a space before
// the filler does not match. An entry over 25 characters must not be cut to fit, or it would lock
// out another caller who has the same first 25. A blank line is an entry that matches the empty
// name, whereas an empty file has no entries at all.
TEST(LockoutListTest, EntriesMatchTheNameBeforeItsFiller) {
  const std::string alphabet25 = "ABCDEFGHIJKLMNOPQRSTUVWXY";
  struct Case {
    const char* what;
    std::string list;
    std::string name;  // the name field
    bool locked;
  } cases[] = {
      {"line 50 of 60", SixtyNames(), NameField("CALLER 50"), true},
      {"line 51 of 60", SixtyNames(), NameField("CALLER 51"), false},
      {"lower-case entry", DosLines({"john smith"}), NameField("JOHN SMITH"), true},
      {"lower-case name", DosLines({"JOHN SMITH"}), NameField("John Smith"), true},
      {"trailing spaces", DosLines({"JOHN SMITH   "}), NameField("JOHN SMITH"), true},
      {"leading spaces", DosLines({"  JOHN SMITH"}), NameField("JOHN SMITH"), false},
      {"leading spaces both", DosLines({"  JOHN SMITH"}), NameField("  JOHN SMITH"), true},
      {"name with a trailing space", DosLines({"JOHN SMITH"}), NameField("JOHN SMITH "), false},
      {"inner spaces count", DosLines({"JOHN  SMITH"}), NameField("JOHN SMITH"), false},
      {"empty line, empty name", DosLines({"RAY", ""}), NameField(""), true},
      {"empty line, a name", DosLines({""}), NameField("JOHN SMITH"), false},
      {"a prefix is no match", DosLines({"JOHN"}), NameField("JOHN SMITH"), false},
      {"25 characters", DosLines({alphabet25}), alphabet25, true},
      {"25 characters, one differs", DosLines({"ABCDEFGHIJKLMNOPQRSTUVWXZ"}), alphabet25, false},
      {"entry over 25", DosLines({alphabet25 + "Z"}), alphabet25, false},
      {"entry over 25 after spaces", DosLines({"JOHN SMITH" + std::string(20, ' ') + "X"}),
       NameField("JOHN SMITH"), false},
      {"huge entry", DosLines({std::string(100000, 'A'), "JOHN SMITH"}), NameField("JOHN SMITH"),
       true},
      {"accented letters stay", DosLines({"\x81"}), NameField("\x9A"), false},
      {"no final line end", "RAY\r\nJOHN SMITH", NameField("JOHN SMITH"), true},
      {"LF line ends", "RAY\nJOHN SMITH\n", NameField("JOHN SMITH"), true},
      {"empty file", "", NameField(""), false},
      {"byte-order mark", "\xEF\xBB\xBFJOHN SMITH\r\n", NameField("JOHN SMITH"), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsLockedOut(c.name, LoadFrom(c.list)), c.locked) << c.what;
  }
}

// Blank lines stay in the list as empty entries. Only ASCII letters are upper-cased, so \x81 keeps
// its value, and a \xFA typed in an entry is kept as well.
TEST(LockoutListTest, LoadsAtMostFiftyTrimmedUpperCasedEntries) {
  EXPECT_EQ(LoadFrom(SixtyNames()).entries.size(), 50u);
  EXPECT_EQ(LoadFrom("").entries.size(), 0u);
  std::vector<std::string> expected = {"JOHN SMITH", "  RAY \xFA", "", "X\x81"};
  EXPECT_EQ(LoadFrom(DosLines({"John Smith  ", "  ray \xFA  ", "   ", "x\x81"})).entries, expected);
}

// The 25-character limit applies after conversion: 12 letters A and 13 of é are 38 bytes but 25
// characters, and match. With 13 and 13 the entry has 26 and matches nothing, not even the name
// equal to its first 25. A letter that CP437 lacks falls back to a plain one, as Ł does to L, and
// a byte that is not UTF-8 is taken as CP437.
TEST(LockoutListTest, Utf8EntriesAreReadAsCp437WhenAsked) {
  std::string thirteenE;  // é thirteen times: 26 bytes, 13 letters
  for (int i = 0; i < 13; ++i) thirteenE += "\xC3\xA9";
  struct Case {
    const char* what;
    std::string list;
    DropFileText text;
    std::string name;
    bool locked;
  } cases[] = {
      {"UTF-8 entry", DosLines({"Ren\xC3\xA9 \xC5\x81ukas"}), DropFileText::Utf8,
       NameField("REN\x82 LUKAS"), true},
      {"UTF-8 entry, text left CP437", DosLines({"REN\xC3\xA9"}), DropFileText::Cp437,
       NameField("REN\x82"), false},
      {"CP437 entry in a UTF-8 list", DosLines({"REN\x82"}), DropFileText::Utf8,
       NameField("REN\x82"), true},
      {"25 letters in 38 bytes", DosLines({std::string(12, 'A') + thirteenE + "  "}),
       DropFileText::Utf8, std::string(12, 'A') + std::string(13, '\x82'), true},
      {"26 letters never match", DosLines({std::string(13, 'A') + thirteenE}), DropFileText::Utf8,
       std::string(13, 'A') + std::string(12, '\x82'), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsLockedOut(c.name, LoadFrom(c.list, c.text)), c.locked) << c.what;
  }
}

// Here the open succeeds and the read fails, so the list must not be taken for missing or empty.
TEST(LockoutListTest, AReadFailureStopsTheRun) {
  class BrokenInput : public InputFile {
   public:
    std::size_t Read(char*, std::size_t) override { throw Failure("Read fault", kListPath); }
    // Both ways of reading fail, so the test holds whichever one the loader uses.
    std::size_t ReadAt(std::uint64_t, char*, std::size_t) override {
      throw Failure("Read fault", kListPath);
    }
  };
  class BrokenFs : public FakeFileSystem {
   public:
    OpenResult OpenForReading(const std::string& path) override {
      OpenResult result{OpenStatus::Ok, std::make_unique<BrokenInput>(), ""};
      // Only the list is broken; other paths go to the ordinary fake.
      return path == kListPath ? std::move(result) : FakeFileSystem::OpenForReading(path);
    }
  } fs;
  FakePlatform fake;
  // Built by hand to put the broken file system in place of the one inside `fake`, whose console,
  // clock and locker are still used.
  Platform platform{fs, fake.console, fake.console, fake.console, fake.clock, fake.locker};
  EXPECT_THROW(LoadLockoutList("DATA\\", platform), Failure);
}

// The full console sequence for a missing list, in order: the text, tones in groups of one, two,
// two and one with a pause of 2500 steps between groups, then the end of the line and a pause of
// 20000. Tests compare against it event by event, so a changed tone or pause must be changed here
// too.
std::vector<ConsoleEvent> Announcement() {
  auto tone = [] {
    ConsoleEvent e{ConsoleEvent::Tone, ""};
    e.hertz = 550;
    e.ticks = 0.5;
    return e;
  };
  auto pause = [](long steps) {
    ConsoleEvent e{ConsoleEvent::Pause, ""};
    e.steps = steps;
    return e;
  };
  return {{ConsoleEvent::Text, "Lock out list KST3X.LST not found. Pausing a few seconds....."},
          tone(),
          pause(2500),
          tone(),
          tone(),
          pause(2500),
          tone(),
          tone(),
          pause(2500),
          tone(),
          {ConsoleEvent::Line, ""},
          pause(20000)};
}

TEST(LockoutListTest, OnlyAMissingListIsAnnouncedAndEmpty) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing; each one prepares
    // the fresh file system of its own case.
    void (*setUp)(FakeFileSystem&);
  } cases[] = {
      {"missing file", [](FakeFileSystem& fs) { fs.AddDirectory("DATA"); }},
      {"missing directory", [](FakeFileSystem&) {}},
      {"a file where the directory should be", [](FakeFileSystem& fs) { fs.AddFile("DATA", ""); }},
  };
  for (const Case& c : cases) {
    FakePlatform fake;
    c.setUp(fake.fs);
    EXPECT_TRUE(LoadLockoutList("DATA\\", fake.platform).entries.empty()) << c.what;
    EXPECT_EQ(fake.console.events, Announcement()) << c.what;
  }
}

// A list that is there but cannot be opened would rank every caller it locks out.
TEST(LockoutListTest, AListThatCannotBeOpenedStopsTheRunNamingIt) {
  struct Case {
    const char* what;
    void (*setUp)(FakeFileSystem&);
    std::string reason;
  } cases[] = {
      {"I/O error",
       [](FakeFileSystem& fs) {
         // The list has to exist here, so that the failure comes from the queued fault and not
         // from a missing file.
         fs.AddFile(kListPath, "JOHN SMITH\r\n");
         fs.faults.push_back({FsOp::Open, 1, false, EIO});
       },
       "Input/output error"},
      {"permission denied",
       [](FakeFileSystem& fs) {
         fs.AddFile(kListPath, "JOHN SMITH\r\n");
         fs.faults.push_back({FsOp::Open, 1, false, EACCES});
       },
       "Permission denied"},
      {"a directory of that name", [](FakeFileSystem& fs) { fs.AddDirectory(kListPath); },
       "Is a directory"},
  };
  for (const Case& c : cases) {
    FakePlatform fake;
    c.setUp(fake.fs);
    try {
      LoadLockoutList("DATA\\", fake.platform);
      // Reached only if the load returned, which would mean the error was swallowed.
      ADD_FAILURE() << c.what << ": no failure";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.reason(), c.reason) << c.what;
      EXPECT_EQ(failure.path(), kListPath) << c.what;
    }
    // The announcement is for a missing list only; a list that fails to open must not sound like
    // one.
    EXPECT_TRUE(fake.console.events.empty()) << c.what;
  }
}

TEST(LockoutListTest, TheAnnouncementComesOnceBeforeTheTwoBlankLinesInEveryRun) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, std::vector<std::string>{"/RT"}}) {
    // No list is added to this board, so both the plain run and the /RT run have to announce it.
    FakePlatform fake;
    AddBoard(fake.fs);
    fake.fs.AddFile("NODE1\\door.sys", DropFile(RemoteCaller()));
    RunAnalyzer(args, fake.platform);
    const std::vector<ConsoleEvent>& events = fake.console.events;
    std::vector<ConsoleEvent> expected = Announcement();
    expected.push_back({ConsoleEvent::Line, " "});
    expected.push_back({ConsoleEvent::Line, " "});
    // Finds the announcement and the two blank lines as one unbroken stretch; any event in between
    // makes the search fail. The assertion after it matters because `at` bounds the count further
    // down.
    auto at = std::search(events.begin(), events.end(), expected.begin(), expected.end());
    ASSERT_NE(at, events.end()) << args.size();
    // The search stops at the first match, so this count is what rules out a second announcement.
    EXPECT_EQ(std::count(events.begin(), events.end(), expected.front()), 1);
    // Only the banner before it.
    EXPECT_EQ(std::count_if(events.begin(), at,
                            [](const ConsoleEvent& e) { return e.kind == ConsoleEvent::Line; }),
              3);
  }
}

TEST(LockoutListTest, ALockedOutCallerTouchesNoRankingFile) {
  const std::string ranking[] = {"DATA\\kstcalls.txt", "DATA\\kstmsgs.txt",  "DATA\\kstuls.txt",
                                 "DATA\\kstdls.txt",   "DATA\\kstlst10.txt", "BULL\\TOP10.BBS",
                                 "BULL\\MSGS.BBS",     "BULL\\ULS.BBS",      "BULL\\DLS.BBS",
                                 "BULL\\LAST10.BBS"};
  // The unlisted run is the control: it must touch a ranking file, which proves that the check
  // below can notice one. The two lists differ by a single letter, SMITH against SMYTH.
  for (bool listed : {true, false}) {
    FakePlatform fake;
    AddBoard(fake.fs);
    fake.fs.AddFile("NODE1\\door.sys", DropFile(RemoteCaller("John Smith")));
    fake.fs.AddFile(kListPath, DosLines({"RAY OLSEN", listed ? "JOHN SMITH" : "JOHN SMYTH"}));
    std::string line(71, 'x');
    for (const std::string& path : ranking) {
      // Every ranking file is filled beforehand, so the locked-out run has contents to lose and
      // the final comparison would show a rewrite.
      fake.fs.AddFile(path, DosLines(std::vector<std::string>(10, line)));
    }
    std::map<std::string, std::string> before = fake.fs.files;
    int status = RunAnalyzer({}, fake.platform);

    bool touched = false;
    for (const std::string& entry : fake.fs.log) {
      for (const std::string& path : ranking) {
        // Any logged operation on a ranking file counts, whatever its kind. Key gives the path in
        // the form the fake file system uses, and the same form is needed to erase entries below.
        if (entry.ends_with(fake.fs.Key(path))) touched = true;
      }
    }
    EXPECT_EQ(touched, !listed);
    // The remaining checks hold only for the locked-out caller, since the other one is meant to
    // change the rankings.
    if (!listed) continue;
    EXPECT_EQ(status, kExitOk);
    EXPECT_EQ(fake.console.err, "");
    std::map<std::string, std::string> after = fake.fs.files;
    // The times files may change even for a locked-out caller, so they are taken out of both
    // copies. All other files must be equal, which also catches one created or deleted.
    for (const char* mayChange : {"DATA\\ksttimes.txt", "BULL\\TIMES.BBS"}) {
      before.erase(fake.fs.Key(mayChange));
      after.erase(fake.fs.Key(mayChange));
    }
    EXPECT_EQ(after, before);
  }
}

}  // namespace
}  // namespace kst3x
