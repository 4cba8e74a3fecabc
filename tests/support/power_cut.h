// What a power cut leaves of a run on the fake's map. A wrapper around the
// map's primitives that learns, step by step, which changes are durable: a
// file's content once a flush of that file has reached the disk, an entry
// made, moved or removed (a create, a rename, a link, an unlink) once a flush
// of its folder has. Everything else is pending, and a cut keeps any subset
// of the pending steps the test chooses.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/host.h"
#include "support/fake_platform.h"

namespace kst3x {

class PowerCutHost : public HostSystem {
 public:
  /// One change not yet durable.
  struct Step {
    enum Kind {
      Content,  // the bytes written to a file since its last flush
      Names,    // entries of one folder made, moved or removed
    };
    Kind kind = Content;
    /// The key of the file the step works towards: the target, for the steps
    /// of its temporary too.
    std::string file;
    /// The folder whose flush makes a Names step durable.
    std::string dir;
    int node = -1;  // Content: the file's node
    /// Names: what each key names after the step, -1 for nothing.
    std::vector<std::pair<std::string, int>> names;
  };

  /// The changes a primitive makes, in the terms durability is decided in.
  /// A primitive a host gains (an exchange of two names) is a kind here and
  /// a case of Note.
  enum class Change { Create, Rewrite, Write, Append, Flush, Move, Link, Unlink, FlushFolder };

  /// Wraps `fake`'s map; every file there now is durable.
  explicit PowerCutHost(FakeFileSystem& fake);

  /// The steps not yet durable, in the order made.
  const std::vector<Step>& pending() const { return pending_; }
  /// The files a power cut now leaves when it keeps the pending steps `keep`
  /// says yes to and drops the others: a dropped Names step leaves the names
  /// as before it, a dropped Content step the file's content as last flushed.
  std::map<std::string, std::string> Cut(const std::function<bool(const Step&)>& keep) const;
  /// Called after each primitive that changed what is stored; `last` is its change.
  std::function<void()> afterChange;
  Change last = Change::Create;

  bool ResolvesNames() const override { return inner_.ResolvesNames(); }
  Resolution Locate(const std::string& path) override { return inner_.Locate(path); }
  HostEntry Examine(const std::string& hostPath) override { return inner_.Examine(hostPath); }
  HostListing List(const std::string& hostDir) override { return inner_.List(hostDir); }
  OpenResult Open(const std::string& hostPath, const std::string& path) override {
    return inner_.Open(hostPath, path);
  }
  FileFacts Facts(const std::string& hostPath) override { return inner_.Facts(hostPath); }
  std::string Identity(const std::string& path) override { return inner_.Identity(path); }
  bool WasRead(const WriteTarget& target) override { return inner_.WasRead(target); }
  HostAccess Access(const std::string& hostPath) override { return inner_.Access(hostPath); }
  WriteTarget FindWriteTarget(const std::string& hostPath, const std::string& path) override {
    return inner_.FindWriteTarget(hostPath, path);
  }
  void ReleaseTarget(WriteTarget& target) override { inner_.ReleaseTarget(target); }
  HostResult Create(const WriteTarget& target, const std::string& tail, std::uint32_t mode,
                    HostHandle& file) override;
  HostResult OpenInPlace(const WriteTarget& target, HostHandle& file) override;
  HostResult KeepOwner(HostHandle file, const WriteTarget& target) override {
    return inner_.KeepOwner(file, target);
  }
  HostResult Write(HostHandle file, std::string_view bytes) override;
  HostResult Append(const WriteTarget& target, std::string_view bytes, Durable durable) override;
  HostResult Flush(HostHandle file) override;
  HostResult Close(HostHandle file) override;
  HostResult Rename(const WriteTarget& target, const std::string& tail, FileRole role) override;
  HostResult Link(const WriteTarget& target, const std::string& tail) override;
  HostResult RenameExclusive(const WriteTarget& target, const std::string& tail) override;
  HostResult Remove(const WriteTarget& target, const std::string& tail) override;
  void Discard(const WriteTarget& target, const std::string& tail) override;
  bool MayWrite(const WriteTarget& target) override { return inner_.MayWrite(target); }
  void FlushFolder(const std::string& dir, DirectoryLock* held) override;
  unsigned long ProcessId() override { return inner_.ProcessId(); }

 private:
  struct Node {
    std::string flushed;  // what a cut leaves without its pending content
    std::string current;
  };

  /// Records what `change` of the file `key` (a target plus tail; `to` the
  /// key it moves or links to) leaves pending or makes durable: the one place
  /// durability is decided.
  void Note(Change change, const std::string& dir, const std::string& file, const std::string& key,
            const std::string& to = "", HostHandle handle = kNoHandle);
  void Changed(Change change);
  /// Notes the temporary (target plus `tail`) moved or linked into the
  /// target's place, when `result` says it was.
  HostResult Placed(HostResult result, Change change, const WriteTarget& target,
                    const std::string& tail);

  FakeFileSystem& fake_;
  HostSystem& inner_;
  std::vector<Node> nodes_;
  std::map<std::string, int> names_;    // key -> node, as the run sees them
  std::map<std::string, int> durable_;  // key -> node, as a cut dropping everything leaves them
  std::map<HostHandle, std::pair<std::string, std::string>> open_;  // key and target's key
  std::vector<Step> pending_;
};

}  // namespace kst3x
