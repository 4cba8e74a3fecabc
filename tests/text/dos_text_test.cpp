#include "text/dos_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "support/fake_platform.h"
#include "platform/failure.h"

namespace kst3x {
namespace {

std::vector<std::string> Lines(const std::string& content) {
  StringInputFile input(content);
  DosTextReader reader(input, "t.txt");
  std::vector<std::string> out;
  TextLine line;
  while (reader.ReadLine(line)) out.push_back(line.kept);
  return out;
}

TEST(DosTextReaderTest, AcceptsEveryLineEnd) {
  using V = std::vector<std::string>;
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
  StringInputFile input("a\r\nb\nc\rd");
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
  StringInputFile input(huge);
  DosTextReader reader(input, "t.txt");
  TextLine line = reader.ReadLineOrFail(KeepRule{8, -1});
  EXPECT_EQ(line.kept, "xxxxxxxx");
  EXPECT_EQ(line.length, 10u * 1024 * 1024 + 3);
  EXPECT_EQ(line.trimmedLength, 10u * 1024 * 1024);
  EXPECT_EQ(reader.ReadLineOrFail().kept, "next");
}

TEST(DosTextReaderTest, StopsKeepingAtTheStopByte) {
  StringInputFile input("NO  ; local callers\r\n");
  DosTextReader reader(input, "t.txt");
  EXPECT_EQ(reader.ReadLineOrFail(KeepRule{std::string::npos, ';'}).kept, "NO  ");
}

TEST(DosTextReaderTest, ReadingPastTheEndFailsNamingTheFile) {
  StringInputFile input("one\r\n");
  DosTextReader reader(input, "data\\x.txt");
  reader.SkipLineOrFail();
  EXPECT_TRUE(reader.AtEnd());
  try {
    reader.ReadLineOrFail();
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
  std::size_t Read(char* buf, std::size_t n) override {
    std::size_t take = std::min({n, perRead_, content_.size() - pos_});
    std::memcpy(buf, content_.data() + pos_, take);
    pos_ += take;
    return take;
  }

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
  const std::string content =
      "NO  ; local\r\n  a b  \r\n\r\n;x\n\rtail  \r\nzz\x1a"
      "after\r\n";
  const std::vector<Want> want = {{"NO  ", 11, 11}, {"  a ", 7, 5}, {"", 0, 0},  {"", 2, 2},
                                  {"", 0, 0},       {"tail", 6, 4}, {"zz", 2, 2}};
  for (std::size_t perRead : {1, 2, 3, 5, 64}) {
    TricklingInput input(content, perRead);
    DosTextReader reader(input, "t.txt");
    std::vector<Want> got;
    TextLine line;
    while (reader.ReadLine(line, KeepRule{4, ';'})) {
      got.push_back({line.kept, line.length, line.trimmedLength});
    }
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

TEST(DosTextWriterTest, WritesCrLfAndCanLeaveTheLastLineOpen) {
  DosTextWriter writer;
  writer.Line("a").Line("").Text("b");
  EXPECT_EQ(writer.content(), "a\r\n\r\nb");
}

}  // namespace
}  // namespace kst3x
