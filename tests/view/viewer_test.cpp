/*
 * Drives the viewer from its command line to its output and exit status, with a fake file system
 * and console in place of real ones. The first test looks at the parsed options alone; the others
 * go through RunViewer, whose last argument tells it whether the output is a terminal. Cases that
 * run the viewer build new fakes each time, so no output or file carries over from one to the
 * next.
 */
#include "view/viewer.h"

#include <gtest/gtest.h>

#include "base/version.h"
#include "support/fake_platform.h"

namespace kst3x {
namespace {

// A bare --color means always, options may follow file names, and a repeated --check does no harm.
// After "--" each word is a file name, so "--html" there leaves the mode at Check.
TEST(ViewerTest, ArgumentsChooseModeColourAndFiles) {
  struct Case {
    std::vector<std::string> args;
    ViewMode mode;
    ColourChoice colour;
    bool ice;
    std::vector<std::string> files;
  } cases[] = {
      {{"a"}, ViewMode::Terminal, ColourChoice::Auto, false, {"a"}},
      {{"--color=always", "a", "b"}, ViewMode::Terminal, ColourChoice::Always, false, {"a", "b"}},
      {{"a", "--color=never"}, ViewMode::Terminal, ColourChoice::Never, false, {"a"}},
      {{"--color", "--ice", "a"}, ViewMode::Terminal, ColourChoice::Always, true, {"a"}},
      {{"--html", "--ice", "a"}, ViewMode::Html, ColourChoice::Auto, true, {"a"}},
      {{"--check", "--check", "a"}, ViewMode::Check, ColourChoice::Auto, false, {"a"}},
      {{"--check", "--", "--html", "-"},
       ViewMode::Check,
       ColourChoice::Auto,
       false,
       {"--html", "-"}},
  };
  for (const Case& c : cases) {
    ViewOptions options = ParseViewArgs(c.args);
    // An empty error is how the parser reports that it accepted the line. The label is the first
    // argument, so every case needs at least one.
    EXPECT_EQ(options.error, "") << c.args[0];
    EXPECT_EQ(options.mode, c.mode) << c.args[0];
    EXPECT_EQ(options.colour, c.colour) << c.args[0];
    EXPECT_EQ(options.ice, c.ice) << c.args[0];
    EXPECT_EQ(options.files, c.files) << c.args[0];
  }
}

TEST(ViewerTest, BadCommandLinesGiveStatus2) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{}, "kst3x-view: no file given\n"},
      {{"--check"}, "kst3x-view: no file given\n"},
      {{"--html", "--check", "a"}, "kst3x-view: --html and --check do not go together\n"},
      {{"--color=sometimes", "a"},
       "kst3x-view: --color takes always, never or auto, not sometimes\n"},
      {{"-x", "a"}, "kst3x-view: unknown option -x\n"},
      {{"--format", "rtf", "a"},
       "kst3x-view: --format takes bbs, ans, utf8ans, asc, pipe, pcb, ctrla, not rtf\n"},
      {{"a", "--format"}, "kst3x-view: --format needs a value\n"},
      {{"a", "--config"}, "kst3x-view: --config needs a value\n"},
  };
  for (const Case& c : cases) {
    FakeFileSystem fs;
    FakeConsole console;
    // The file system is empty, yet the expected message is about the arguments and not about a
    // missing "a": a bad command line is refused before any file is opened.
    EXPECT_EQ(RunViewer(c.args, fs, console, false), kViewTrouble) << c.message;
    EXPECT_EQ(console.err, std::string(c.message) + "Try 'kst3x-view --help'.\n");
    EXPECT_EQ(console.out, "");
  }
}

TEST(ViewerTest, HelpNamesEveryModeAndOption) {
  FakeFileSystem fs;
  FakeConsole console;
  EXPECT_EQ(RunViewer({"--help"}, fs, console, false), kViewOk);
  for (const char* word : {"--html", "--check", "--color=", "--ice", "--version", "Exit status"}) {
    EXPECT_NE(console.out.find(word), std::string::npos) << word;
  }
}

// --version needs no file, and a file beside it is not read.
TEST(ViewerTest, VersionNamesTheProgramAndTheLicence) {
  FakeFileSystem fs;
  FakeConsole console;
  EXPECT_EQ(RunViewer({"--version", "missing.BBS"}, fs, console, false), kViewOk);
  // The version text comes from Version(), so a new release does not break this test.
  EXPECT_EQ(console.out, "kst3x-view " + std::string(Version()) +
                             "\nCopyright (c) the kst3x authors. Licensed under the MIT License;"
                             " no warranty.\n");
  EXPECT_EQ(console.err, "");
}

// Status over all files: 2 if any could not be read, else 1 if any was
// found wanting, else 0; every readable file is still handled.
TEST(ViewerTest, ExitStatusTakesTheWorstFile) {
  struct Case {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{"--check", "good.bbs"}, kViewOk},
      {{"--check", "good.bbs", "bad.bbs"}, kViewFoundWanting},
      {{"--check", "bad.bbs", "gone.bbs", "good.bbs"}, kViewTrouble},
      {{"bad.bbs", "good.bbs"}, kViewOk},
      {{"good.bbs", "gone.bbs"}, kViewTrouble},
      {{"--html", "gone.bbs"}, kViewTrouble},
      {{"--html", "bad.bbs"}, kViewOk},
  };
  for (const Case& c : cases) {
    FakeFileSystem fs;
    fs.AddFile("good.bbs", "@1F@fine\r\n");
    // The @USER@ code is a problem to --check alone. The same file shown in the terminal or as
    // HTML gives kViewOk.
    fs.AddFile("bad.bbs", "Hi @USER@\r\n");
    FakeConsole console;
    EXPECT_EQ(RunViewer(c.args, fs, console, false), c.status) << c.args.back();
    // No case adds gone.bbs to the file system, so naming it must put exactly one message on the
    // error output, whatever the mode.
    bool gone = std::find(c.args.begin(), c.args.end(), "gone.bbs") != c.args.end();
    EXPECT_EQ(console.err, gone ? "kst3x-view: File not found: gone.bbs\n" : "");
    if (c.args[0] == "--check") {
      // Each readable file must have its own report, a good one too. In the third case good.bbs
      // comes after the missing file, which shows that the run goes on past a failure. The suffix
      // test skips the --check argument itself.
      for (const std::string& name : c.args) {
        if (name.ends_with(".bbs") && name != "gone.bbs") {
          EXPECT_NE(console.out.find(name + ": "), std::string::npos) << name;
        }
      }
    }
  }
}

// --color=auto acts as no option does, and the two forced choices are each tried against the
// opposite kind of output.
TEST(ViewerTest, ColourFollowsTheTerminalUnlessForced) {
  struct Case {
    const char* option;  // nullptr: none
    bool isTerminal;
    bool coloured;
  } cases[] = {
      {nullptr, true, true},          {nullptr, false, false},      {"--color=always", false, true},
      {"--color=never", true, false}, {"--color=auto", true, true},
  };
  for (const Case& c : cases) {
    FakeFileSystem fs;
    fs.AddFile("a.bbs", "@1F@x");
    FakeConsole console;
    std::vector<std::string> args{"a.bbs"};
    // The null check must come first, since a std::string cannot be built from a null pointer.
    if (c.option) args.insert(args.begin(), c.option);
    EXPECT_EQ(RunViewer(args, fs, console, c.isTerminal), kViewOk);
    // Attribute 1F is bright white (97) on blue (44). The file has no line end, but the output
    // gets one, after the colour reset; without colour the code leaves no trace.
    EXPECT_EQ(console.out, c.coloured ? "\x1b[0;97;44mx\x1b[0m\n" : "x\n")
        << (c.option ? c.option : "-") << c.isTerminal;
  }
}

TEST(ViewerTest, SeveralFilesAreHeadedByTheirNames) {
  FakeFileSystem fs;
  fs.AddFile("a.bbs", "A");
  fs.AddFile("b.bbs", "B\r\n");
  FakeConsole console;
  EXPECT_EQ(RunViewer({"a.bbs", "b.bbs"}, fs, console, false), kViewOk);
  // A blank line parts the second heading from the text before it. "A" gains the line end it
  // lacks, while the CR LF after "B" becomes a single newline, so neither file runs into what
  // follows.
  EXPECT_EQ(console.out, "==> a.bbs <==\nA\n\n==> b.bbs <==\nB\n");
}

}  // namespace
}  // namespace kst3x
