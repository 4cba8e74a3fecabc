/*
 * Checks that a bulletin writer replaces its file with the text the matching text function builds,
 * and that a missing folder ends in a Failure. AllBulletins pairs a writer with its file name and
 * expected text, and both tests loop over that list with a fresh fake platform for each entry. The
 * file names must agree with the paths BulletinsIn sets, since the tests look for the output under
 * them.
 */
#include "bulletin/bulletin_writer.h"

#include <gtest/gtest.h>

#include <functional>

#include "base/failure.h"
#include "support/bulletin_board.h"
#include "support/fake_platform.h"

namespace kst3x {
namespace {

using Writer = std::function<void(const Settings&, const Platform&)>;

struct Bulletin {
  std::string file;
  Writer write;
  std::string text;  // what the writer is to put in the file
};

std::vector<Bulletin> AllBulletins() {
  const std::string title(75, ' ');
  Settings settings = BulletinsIn("BULL");
  std::vector<Bulletin> all;
  // In step with kRankingKinds: the name at i must be the file the settings give for the kind at
  // i.
  const char* files[] = {"TOP10.BBS", "MSGS.BBS", "ULS.BBS", "DLS.BBS", "LAST10.BBS"};
  for (std::size_t i = 0; i < kRankingKinds.size(); ++i) {
    RankingKind kind = kRankingKinds[i];
    // The kind and the title are captured by value, as the writer outlives this loop and the
    // function.
    all.push_back({files[i],
                   [kind, title](const Settings& s, const Platform& p) {
                     WriteRankingBulletin(kind, SeededTable(), title, s, p);
                   },
                   RankingBulletinText(kind, SeededTable(), title, settings)});
  }
  all.push_back({"TIMES.BBS",
                 [title](const Settings& s, const Platform& p) {
                   WriteCallTimeBulletin(FirstCall(), title, s, p);
                 },
                 CallTimeBulletinText(FirstCall(), title)});
  return all;
}

TEST(BulletinWriterTest, EachBulletinReplacesItsFileAndSaysSo) {
  for (const Bulletin& b : AllBulletins()) {
    FakePlatform fake;
    // Longer than the 2010 bytes of a call-time bulletin, so old bytes left behind a shorter text
    // would show.
    fake.fs.AddFile("BULL\\" + b.file, std::string(5000, 'x'));
    b.write(BulletinsIn("BULL"), fake.platform);
    EXPECT_EQ(fake.fs.Content("BULL\\" + b.file), b.text) << b.file;
    EXPECT_EQ(fake.console.out, "Generating BULL\\" + b.file + "\n");
    EXPECT_EQ(fake.fs.log, std::vector<std::string>{"replace /board/BULL/" + b.file});
  }
}

TEST(BulletinWriterTest, AMissingDirectoryFailsAfterTheGeneratingLine) {
  for (const Bulletin& b : AllBulletins()) {
    FakePlatform fake;
    const std::string path = "NOWHERE\\" + b.file;
    try {
      b.write(BulletinsIn("NOWHERE"), fake.platform);
      // Reached only when the writer did not throw.
      ADD_FAILURE() << b.file << " written into a missing directory";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.path(), path);
      EXPECT_EQ(failure.reason(), kPathNotFound);
    }
    // Calling back() on an empty list is undefined, so the test has to stop here first.
    ASSERT_FALSE(fake.console.events.empty());
    EXPECT_EQ(fake.console.events.back(), (ConsoleEvent{ConsoleEvent::Line, "Generating " + path}));
    EXPECT_FALSE(fake.fs.Exists(path));
  }
}

}  // namespace
}  // namespace kst3x
