// The drop-file forms of two hosts: MaximusNG's 31 lines whose line 14 is the
// password digest as raw bytes, and icy_board's 51 lines without line 5.
#include <gtest/gtest.h>

#include "input/drop_file.h"
#include "base/failure.h"
#include "support/board.h"
#include "support/host_drop_files.h"
#include "text/fields.h"

namespace kst3x {
namespace {

DropFileReading Read(const std::string& file, DropFileForm form,
                     DropFileText text = DropFileText::Cp437) {
  FakeFileSystem fs;
  fs.AddFile("NODE1\\Door.Sys", file);
  Settings settings;
  settings.host.dropFileLines = form;
  settings.host.dropFileText = text;
  return ReadDropFile(fs, "NODE1\\Door.Sys", settings, LockoutList{});
}

const std::string kJohn = "JOHN SMITH" + std::string(15, kMiddleDot);
const std::string kSpringfield = std::string(15, kMiddleDot) + "SPRINGFIELD, IL";

// The speed and totals both hosts' files hold: 57600, 42 calls, 7 uploads,
// 19 downloads.
void ExpectHostsTotals(const CallerRecord& caller, const char* what) {
  EXPECT_EQ(caller.baud, "   57600") << what;
  EXPECT_EQ(caller.totalCalls, "    42") << what;
  EXPECT_EQ(caller.totalUploads, "     7") << what;
  EXPECT_EQ(caller.totalDownloads, "    19") << what;
}

// Whatever bytes the digest holds, the caller reads with the totals the host
// wrote: 42 calls, 7 uploads, 19 downloads.
TEST(HostFormsDropFileTest, MaximusLine14HoldsAnyBytes) {
  struct Case {
    const char* what;
    std::string digest;
  } cases[] = {
      {"plain bytes", "\x8F\x3C\xE1\x05\x9B\x77\x21\xC0\xDE\x42\x99\x10\x7F\xFE\x33\x01"},
      {"an LF", "\x8F\x3C\x0A\x05\x9B\x77\x21\xC0\xDE\x42\x99\x10\x7F\xFE\x33\x01"},
      {"a CR", "\x8F\x3C\xE1\x05\x0D\x77\x21\xC0\xDE\x42\x99\x10\x7F\xFE\x33\x01"},
      {"CR LF, LF CR and LF", "\x0D\x0A\x41\x0A\x0D\x42\x0A"},
      {"a Ctrl-Z", "\x8F\x3C\xE1\x05\x9B\x1A\x21\xC0\xDE\x42\x99\x10\x7F\xFE\x33\x01"},
      {"a Ctrl-Z and an LF", "\x1A\x0A\x1A"},
      {"cut short by a zero byte", "\x8F\x3C\xE1"},
      {"empty: a zero byte first", ""},
      {"the call counter's low byte after it",
       "\x8F\x3C\xE1\x05\x9B\x77\x21\xC0\xDE\x42\x99\x10\x7F\xFE\x33\x01\x2A"},
  };
  for (const Case& c : cases) {
    DropFileReading r = Read(MaximusDropFile(c.digest), DropFileForm::Maximus);
    EXPECT_EQ(r.fate, CallFate::Ranked) << c.what;
    EXPECT_TRUE(r.originalForm) << c.what;
    EXPECT_TRUE(r.callTimeFromClock) << c.what;
    EXPECT_EQ(r.caller.name, kJohn) << c.what;
    EXPECT_EQ(r.caller.city, kSpringfield) << c.what;
    ExpectHostsTotals(r.caller, c.what);
    EXPECT_EQ(r.caller.uploadKilobytes, "      0") << c.what;
    EXPECT_EQ(r.caller.totalMessages, "     0") << c.what;
  }
}

// Read as the original form, an LF in the digest shifts every later line,
// and a Ctrl-Z ends the file: the fault the MaximusNG form mends.
TEST(HostFormsDropFileTest, TheOriginalFormMisreadsWhatMaximusReads) {
  std::string lf = MaximusDropFile("\x8F\x0A\x3C");
  EXPECT_EQ(Read(lf, DropFileForm::Lines31).caller.totalCalls, "     0");
  EXPECT_EQ(Read(lf, DropFileForm::Maximus).caller.totalCalls, "    42");
  std::string ctrlZ = MaximusDropFile("\x8F\x1A\x3C");
  EXPECT_THROW(Read(ctrlZ, DropFileForm::Lines31), Failure);
  EXPECT_EQ(Read(ctrlZ, DropFileForm::Maximus).caller.totalCalls, "    42");
}

TEST(HostFormsDropFileTest, MaximusFileEndsAtLine31OrACtrlZAfterIt) {
  std::string file = MaximusDropFile("\x8F\x0A\x3C");
  // A Ctrl-Z after line 31 ends the file; what follows it is never read.
  DropFileReading marked = Read(file +
                                    "\x1A"
                                    "1\n2\n3\n",
                                DropFileForm::Maximus);
  EXPECT_EQ(marked.caller.totalCalls, "    42");
  // The last line without its LF is still line 31.
  EXPECT_EQ(Read(file.substr(0, file.size() - 1), DropFileForm::Maximus).caller.totalCalls,
            "    42");
  // One line short of 31 (with an LF in the digest the same bytes would be
  // 31 lines, the digest one of them).
  std::string plain = MaximusDropFile("\x8F\x3C");
  std::string shortFile = plain.substr(0, plain.rfind('\n', plain.size() - 2) + 1);
  try {
    Read(shortFile, DropFileForm::Maximus);
    ADD_FAILURE() << "a file of 30 lines was read";
  } catch (const Failure& f) {
    EXPECT_EQ(std::string(f.what()), std::string(kInputPastEnd) + ": NODE1\\Door.Sys");
  }
  // A file that ends before line 14 fails as any short file does.
  EXPECT_THROW(Read("COM1\n57600\n", DropFileForm::Maximus), Failure);
}

// icy_board writes UTF-8 whatever DropFileText says: both settings read the
// same caller, its name and town turned into CP437.
TEST(HostFormsDropFileTest, IcyBoardsFiftyOneLinesReadWithoutLineFive) {
  struct Case {
    const char* what;
    std::string file;
    DropFileText text;
    std::string name;
    std::string city;
  } cases[] = {
      {"ASCII, CP437 text", IcyBoardDropFile(), DropFileText::Cp437, kJohn, kSpringfield},
      {"UTF-8, CP437 text",
       IcyBoardDropFile({{9, "Ren\xC3\xA9 M\xC3\xBCller"}, {10, "K\xC3\xB6ln"}}),
       DropFileText::Cp437, "Ren\x82 M\x81ller" + std::string(14, kMiddleDot),
       std::string(26, kMiddleDot) + "K\x94ln"},
      {"UTF-8, UTF-8 text",
       IcyBoardDropFile({{9, "Ren\xC3\xA9 M\xC3\xBCller"}, {10, "K\xC3\xB6ln"}}),
       DropFileText::Utf8, "Ren\x82 M\x81ller" + std::string(14, kMiddleDot),
       std::string(26, kMiddleDot) + "K\x94ln"},
  };
  for (const Case& c : cases) {
    DropFileReading r = Read(c.file, DropFileForm::Lines51, c.text);
    EXPECT_EQ(r.fate, CallFate::Ranked) << c.what;
    EXPECT_FALSE(r.originalForm) << c.what;
    EXPECT_EQ(r.caller.name, c.name) << c.what;
    EXPECT_EQ(r.caller.city, c.city) << c.what;
    ExpectHostsTotals(r.caller, c.what);
    EXPECT_EQ(r.caller.uploadKilobytes, "    350") << c.what;
    EXPECT_EQ(r.caller.downloadKilobytes, "   1200") << c.what;
    EXPECT_EQ(r.caller.totalMessages, "    12") << c.what;
    EXPECT_EQ(r.caller.callTime, "20:30") << c.what;  // the last call, line 45 of 52
  }
  // Read as 52 lines, the file is one line short.
  EXPECT_THROW(Read(IcyBoardDropFile(), DropFileForm::Lines52), Failure);
}

}  // namespace
}  // namespace kst3x
