// A scratch folder on the real file system for the tests that need one.
#pragma once

#include <set>
#include <string>

namespace kst3x {

/// A fresh folder "kst3x-TAG-XXXXXX" in $TMPDIR (else /tmp), removed with
/// everything in it when the object goes, its owner given access to each
/// folder first, so that a test that took it away leaves nothing behind. The
/// program aborts when none can be made. On Windows the folder is made in the
/// current folder and its path is relative, so that the fake, which refuses
/// drive letters, takes it too.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& tag);
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  /// The folder's own path.
  const std::string& path() const { return root_; }
  /// `name` inside the folder.
  std::string operator/(const std::string& name) const { return root_ + "/" + name; }
  /// Makes the folder `name` inside, with its parents.
  void Dir(const std::string& name) const;
  /// Writes `content` to the file `name` inside.
  void File(const std::string& name, const std::string& content) const;
  /// The bytes of the file `name` inside; empty when it cannot be read.
  std::string Read(const std::string& name) const;
  /// The names in the folder `name` inside ("" for the folder itself), as stored.
  std::set<std::string> Entries(const std::string& name) const;

 private:
  std::string root_;
};

}  // namespace kst3x
