/*
 * Pins down how DosTextReader splits bytes into lines and what DosTextWriter puts out. The first
 * tests read from a MemoryInputFile. The later ones use TricklingInput, which limits the size of
 * each read, and expect the same lines, lengths, counts and offsets whatever that size is. A
 * KeepRule limits only the text kept of a line, never how far the reader moves or what it
 * measures.
 */
#include "text/dos_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/failure.h"
#include "support/fake_platform.h"

namespace kst3x {
namespace {

// Reads with the default keep rule until ReadLine returns false. One TextLine serves all calls, so
// text left over from the line before would show up in the result.
std::vector<std::string> Lines(const std::string& content) {
  MemoryInputFile input(content);
  DosTextReader reader(input, "t.txt");
  std::vector<std::string> out;
  TextLine line;
  while (reader.ReadLine(line)) out.push_back(line.kept);
  return out;
}

TEST(DosTextReaderTest, AcceptsEveryLineEnd) {
  using V = std::vector<std::string>;
  // A line end closes a line and does not open another, so "a\r\nb\r\n" is two lines. Only CR
  // followed by LF is a pair: in "a\n\rb" the CR ends an empty line of its own, and in "a\r\r\nb"
  // the first CR stands alone. Ctrl-Z (0x1A) ends the file, and text before it on the same line
  // still counts. Literals are split after \x1a because a hex escape would take in a following "a"
  // or "c".
  struct Case {
    std::string content;
    V want;
  } cases[] = {
      {"", V{}},
      {"a\r\nb\r\n", V{"a", "b"}},
      {"a\nb\n", V{"a", "b"}},
      {"a\rb\r", V{"a", "b"}},
      {"a\r\n\r\nb", V{"a", "", "b"}},
      {"a\n\rb", V{"a", "", "b"}},
      {"a\r\r\nb", V{"a", "", "b"}},
      {"last", V{"last"}},
      {"a\r\nb\x1a"
       "c\r\n",
       V{"a", "b"}},
      {"\x1a"
       "a\r\n",
       V{}},
      {"a\r\n\x1a", V{"a"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Lines(c.content), c.want) << testing::PrintToString(c.content);
}

TEST(DosTextReaderTest, CountsLineEnds) {
  // The "d" has no line end, so it is the one counted under none.
  MemoryInputFile input("a\r\nb\nc\rd");
  DosTextReader reader(input, "t.txt");
  TextLine line;
  while (reader.ReadLine(line)) {
  }
  EXPECT_EQ(reader.lineEnds().crlf, 1u);
  EXPECT_EQ(reader.lineEnds().lf, 1u);
  EXPECT_EQ(reader.lineEnds().cr, 1u);
  EXPECT_EQ(reader.lineEnds().none, 1u);
}

TEST(DosTextReaderTest, KeepsOnlyWhatIsAskedButMeasuresTheWholeLine) {
  std::string huge(10 * 1024 * 1024, 'x');
  huge += "   \r\nnext\r\n";
  MemoryInputFile input(huge);
  DosTextReader reader(input, "t.txt");
  // Keeps at most 8 bytes; -1 matches no byte, so there is no stop byte.
  TextLine line = reader.ReadLineOrFail(KeepRule{8, -1});
  EXPECT_EQ(line.kept, "xxxxxxxx");
  // Both lengths run past the 8 kept bytes, and the three closing spaces count only in the first.
  EXPECT_EQ(line.length, 10u * 1024 * 1024 + 3);
  EXPECT_EQ(line.trimmedLength, 10u * 1024 * 1024);
  // The next read starts after the long line's end, not at its ninth byte.
  EXPECT_EQ(reader.ReadLineOrFail().kept, "next");
}

TEST(DosTextReaderTest, StopsKeepingAtTheStopByte) {
  MemoryInputFile input("NO  ; local callers\r\n");
  DosTextReader reader(input, "t.txt");
  // With no limit on the length, only the ";" stops the keeping. The two spaces before it stay, as
  // kept text is not trimmed.
  EXPECT_EQ(reader.ReadLineOrFail(KeepRule{std::string::npos, ';'}).kept, "NO  ");
}

TEST(DosTextReaderTest, ReadingPastTheEndFailsNamingTheFile) {
  MemoryInputFile input("one\r\n");
  DosTextReader reader(input, "data\\x.txt");
  reader.SkipLineOrFail();
  EXPECT_TRUE(reader.AtEnd());
  try {
    reader.ReadLineOrFail();
    // Reached only when the call above did not throw. FAIL returns from the test, so the handler
    // is not run.
    FAIL() << "no failure";
  } catch (const Failure& f) {
    EXPECT_STREQ(f.what(), "Input past end of file: data\\x.txt");
  }
}

// Hands out its content a few bytes per read, so lines, CR LF pairs, runs of
// spaces, stop bytes and Ctrl-Z fall across the reader's block boundaries.
class TricklingInput : public InputFile {
 public:
  TricklingInput(std::string content, std::size_t perRead)
      : content_(std::move(content)), perRead_(perRead) {}
  // Gives the least of the room asked for, perRead_ and what is left. At the end that is 0, which
  // tells the reader there is no more, so perRead_ must be above 0.
  std::size_t Read(char* buf, std::size_t n) override {
    std::size_t take = std::min({n, perRead_, content_.size() - pos_});
    std::memcpy(buf, content_.data() + pos_, take);
    pos_ += take;
    return take;
  }
  std::size_t ReadAt(std::uint64_t, char*, std::size_t) override { return 0; }

 private:
  std::string content_;
  std::size_t perRead_;
  std::size_t pos_ = 0;
};

TEST(DosTextReaderTest, BlockBoundariesChangeNothing) {
  struct Want {
    std::string kept;
    std::size_t length, trimmedLength;
  };
  // With a limit of 4 and ";" as stop byte, "  a b  " keeps "  a ", is 7 long and 5 when trimmed,
  // since leading spaces count. ";x" keeps nothing but is 2 long. The lone CR after its LF gives
  // an empty line, and "zz" ends at Ctrl-Z, so "after" is not read.
  const std::string content =
      "NO  ; local\r\n  a b  \r\n\r\n;x\n\rtail  \r\nzz\x1a"
      "after\r\n";
  const std::vector<Want> want = {{"NO  ", 11, 11}, {"  a ", 7, 5}, {"", 0, 0},  {"", 2, 2},
                                  {"", 0, 0},       {"tail", 6, 4}, {"zz", 2, 2}};
  // The small sizes cut pairs and runs at different places, while 64 has room for all 46 bytes in
  // one read.
  for (std::size_t perRead : {1, 2, 3, 5, 64}) {
    TricklingInput input(content, perRead);
    DosTextReader reader(input, "t.txt");
    std::vector<Want> got;
    TextLine line;
    while (reader.ReadLine(line, KeepRule{4, ';'})) {
      got.push_back({line.kept, line.length, line.trimmedLength});
    }
    // Stops the test on a mismatch, because the loop below indexes got by the size of want.
    ASSERT_EQ(got.size(), want.size()) << "read " << perRead << " at a time";
    for (std::size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(got[i].kept, want[i].kept) << "line " << i << ", read " << perRead << " at a time";
      EXPECT_EQ(got[i].length, want[i].length)
          << "line " << i << ", read " << perRead << " at a time";
      EXPECT_EQ(got[i].trimmedLength, want[i].trimmedLength)
          << "line " << i << ", read " << perRead << " at a time";
    }
    EXPECT_EQ(reader.lineEnds().crlf, 4u);
    EXPECT_EQ(reader.lineEnds().lf, 1u);
    EXPECT_EQ(reader.lineEnds().cr, 1u);
    EXPECT_EQ(reader.lineEnds().none, 1u);
  }
}

TEST(DosTextReaderTest, SkipsAByteOrderMarkOnlyAtTheStart) {
  struct Case {
    std::string content;
    std::vector<std::string> want;
  } cases[] = {
      {"\xEF\xBB\xBFNO\r\nb", {"NO", "b"}},
      {"\xEF\xBB\xBF", {}},
      {"\xEF\xBB\xBF\r\n", {""}},
      {"\xEF\xBBNO", {"\xEF\xBBNO"}},  // not a whole mark: the bytes stay
      {"\xEF", {"\xEF"}},
      {"NO\r\n\xEF\xBB\xBF", {"NO", "\xEF\xBB\xBF"}},
      {"\xEF\xBB\x1a\xBF", {"\xEF\xBB"}},  // Ctrl-Z ends the file inside it
      {"", {}},
  };
  for (const Case& c : cases) {
    // Reads of 1 and 2 bytes split the three-byte mark. Bytes already taken while looking for it
    // must still come out as text when the mark is not whole.
    for (std::size_t perRead : {1, 2, 64}) {
      TricklingInput input(c.content, perRead);
      DosTextReader reader(input, "t.txt");
      // Must come before the first ReadLine, and changes nothing when the content has no mark.
      reader.SkipByteOrderMark();
      std::vector<std::string> got;
      TextLine line;
      while (reader.ReadLine(line)) got.push_back(line.kept);
      EXPECT_EQ(got, c.want) << c.content << ", read " << perRead << " at a time";
    }
  }
}

TEST(DosTextReaderTest, OffsetIsTheFileByteTheNextLineStartsAt) {
  for (std::size_t perRead : {1, 3, 64}) {
    TricklingInput input(
        "\xEF\xBB\xBF"
        "ab\r\ncd\nef",
        perRead);
    DosTextReader reader(input, "t.txt");
    reader.SkipByteOrderMark();
    std::vector<std::uint64_t> offsets = {reader.Offset()};
    TextLine line;
    while (reader.ReadLine(line)) offsets.push_back(reader.Offset());
    // The mark takes 3 bytes, "ab" with CR LF 4, "cd" with LF 3 and "ef" 2, giving 3, 7, 10 and
    // 12, the file's size. Bytes the reader has fetched ahead must not be counted.
    EXPECT_EQ(offsets, (std::vector<std::uint64_t>{3, 7, 10, 12})) << perRead;
  }
}

TEST(DosTextWriterTest, WritesCrLfAndCanLeaveTheLastLineOpen) {
  DosTextWriter writer;
  // Line adds CR LF even to an empty string, while Text adds nothing, which leaves "b" open.
  writer.Line("a").Line("").Text("b");
  EXPECT_EQ(writer.content(), "a\r\n\r\nb");
}

}  // namespace
}  // namespace kst3x
