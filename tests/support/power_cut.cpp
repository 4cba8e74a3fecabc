/*
 * Runs a file operation on the fake's map and, once it succeeds, repeats its effect on a model of
 * the disk: nodes hold contents, names_ maps keys to nodes as the run sees them, durable_ as a cut
 * would leave them. Note changes the model, then Changed calls the test back, so Cut called from
 * there sees the state just after that change. Cut works on copies, so one moment can be cut in
 * many ways.
 */
#include "support/power_cut.h"

#include <algorithm>

namespace kst3x {

namespace {

// The result must match the fake's own map keys, which Note looks up: "/" and "a" give "/a", not
// "//a".
std::string Child(const std::string& dir, const std::string& name) {
  return dir == "/" ? "/" + name : dir + "/" + name;
}

}  // namespace

PowerCutHost::PowerCutHost(FakeFileSystem& fake) : fake_(fake), inner_(fake.map()) {
  for (const auto& [key, content] : fake.files) {
    names_[key] = static_cast<int>(nodes_.size());
    nodes_.push_back({content, content});
  }
  durable_ = names_;
}

// Content reaches the disk with a flush of its file, and only then; an entry
// made, moved or removed reaches it with a flush of its folder. A file's
// unflushed bytes are one step, kept or dropped whole.
void PowerCutHost::Note(Change change, const std::string& dir, const std::string& file,
                        const std::string& key, const std::string& to, HostHandle handle) {
  // One step per node: a second write before the flush adds none, since Cut takes the node's
  // latest content, and the step keeps the place of the first.
  auto contentStep = [&](int node) {
    for (const Step& step : pending_) {
      if (step.kind == Step::Content && step.node == node) return;
    }
    Step step;
    step.kind = Step::Content;
    step.file = file;
    step.node = node;
    pending_.push_back(step);
  };
  auto namesStep = [&](std::vector<std::pair<std::string, int>> names) {
    Step step;
    step.kind = Step::Names;
    step.file = file;
    step.dir = dir;
    step.names = std::move(names);
    for (const auto& [name, node] : step.names) {
      if (node < 0) {
        names_.erase(name);
      } else {
        names_[name] = node;
      }
    }
    pending_.push_back(std::move(step));
  };
  // The node `key` names, made (with its entry) when it names none: a rewrite
  // in place or an append may make the file they write.
  auto nodeOf = [&] {
    auto named = names_.find(key);
    if (named != names_.end() && named->second >= 0) return named->second;
    int node = static_cast<int>(nodes_.size());
    nodes_.push_back({});
    namesStep({{key, node}});
    return node;
  };
  switch (change) {
    case Change::Create: {
      // A fresh node even if the key was in use, so a durable entry still leads to the old
      // content.
      int node = static_cast<int>(nodes_.size());
      nodes_.push_back({});
      open_[handle] = {key, file};
      namesStep({{key, node}});
      break;
    }
    case Change::Rewrite: {
      int node = nodeOf();
      // `flushed` stays: with "old" flushed and "new" written over it, a cut gives "new" if it
      // keeps the step and "old" if not.
      nodes_[static_cast<std::size_t>(node)].current.clear();
      open_[handle] = {key, file};
      contentStep(node);
      break;
    }
    case Change::Write: {
      int node = names_.at(key);
      // Copies the whole file from the fake, so the inner primitive must have run first.
      nodes_[static_cast<std::size_t>(node)].current = fake_.files[key];
      contentStep(node);
      break;
    }
    case Change::Append: {
      // An append to a missing file makes it, an entry of its folder.
      int node = nodeOf();
      nodes_[static_cast<std::size_t>(node)].current = fake_.files[key];
      contentStep(node);
      break;
    }
    case Change::Flush: {
      int node = names_.at(key);
      Node& n = nodes_[static_cast<std::size_t>(node)];
      n.flushed = n.current;
      // Names steps stay, so a new file that is flushed is still lost if the cut drops its entry.
      std::erase_if(pending_,
                    [&](const Step& s) { return s.kind == Step::Content && s.node == node; });
      break;
    }
    case Change::Move:
      // Both entries go in one step, so a cut cannot split the move. The node replaced at `to`
      // stays in nodes_: if the cut drops the step, a durable `to` shows its old content.
      namesStep({{to, names_.at(key)}, {key, -1}});
      break;
    case Change::Link:
      namesStep({{to, names_.at(key)}});
      break;
    case Change::Unlink:
      if (names_.count(key)) namesStep({{key, -1}});
      break;
    case Change::FlushFolder:
      // The predicate also does the work: it copies a step's names into durable_ before the step
      // leaves pending_. Content steps stay, so a flushed folder can name a new file whose bytes
      // are still lost.
      std::erase_if(pending_, [&](const Step& s) {
        if (s.kind != Step::Names || s.dir != dir) return false;
        for (const auto& [name, node] : s.names) {
          if (node < 0) {
            durable_.erase(name);
          } else {
            durable_[name] = node;
          }
        }
        return true;
      });
      break;
  }
}

void PowerCutHost::Changed(Change change) {
  last = change;
  if (afterChange) afterChange();
}

std::map<std::string, std::string> PowerCutHost::Cut(
    const std::function<bool(const Step&)>& keep) const {
  std::map<std::string, int> names = durable_;
  std::vector<bool> keptContent(nodes_.size());
  for (const Step& step : pending_) {
    if (!keep(step)) continue;
    if (step.kind == Step::Content) keptContent[static_cast<std::size_t>(step.node)] = true;
    // Replayed in the order made, over the durable names; for a Content step `names` is empty.
    for (const auto& [name, node] : step.names) {
      if (node < 0) {
        names.erase(name);
      } else {
        names[name] = node;
      }
    }
  }
  std::map<std::string, std::string> files;
  for (const auto& [name, node] : names) {
    const Node& n = nodes_[static_cast<std::size_t>(node)];
    // Two keys linked to one node get the same content. A new file with its entry kept and its
    // unflushed content dropped comes out empty.
    files[name] = keptContent[static_cast<std::size_t>(node)] ? n.current : n.flushed;
  }
  return files;
}

HostResult PowerCutHost::Create(const WriteTarget& target, const std::string& tail,
                                std::uint32_t mode, HostHandle& file) {
  HostResult result = inner_.Create(target, tail, mode, file);
  if (result.ok()) {
    Note(Change::Create, target.dir, Child(target.dir, target.name),
         Child(target.dir, target.name + tail), "", file);
    Changed(Change::Create);
  }
  return result;
}

HostResult PowerCutHost::OpenInPlace(const WriteTarget& target, HostHandle& file) {
  HostResult result = inner_.OpenInPlace(target, file);
  if (result.ok()) {
    std::string key = Child(target.dir, target.name);
    Note(Change::Rewrite, target.dir, key, key, "", file);
    Changed(Change::Rewrite);
  }
  return result;
}

HostResult PowerCutHost::Write(HostHandle file, std::string_view bytes) {
  HostResult result = inner_.Write(file, bytes);
  if (result.ok()) {
    const auto& [key, target] = open_.at(file);
    Note(Change::Write, "", target, key);
    Changed(Change::Write);
  }
  return result;
}

// The appended bytes and their flush are two steps, so a cut can fall
// between them and lose the line.
HostResult PowerCutHost::Append(const WriteTarget& target, std::string_view bytes,
                                Durable durable) {
  HostResult result = inner_.Append(target, bytes, durable);
  if (result.ok()) {
    const std::string key = Child(target.dir, target.name);
    Note(Change::Append, target.dir, key, key);
    Changed(Change::Append);
    // The inner call has already written the whole line; the split exists in the model, and the
    // callback runs once for each part.
    if (durable == Durable::Yes) {
      Note(Change::Flush, "", key, key);
      Changed(Change::Flush);
    }
  }
  return result;
}

HostResult PowerCutHost::Flush(HostHandle file) {
  HostResult result = inner_.Flush(file);
  if (result.ok()) {
    const auto& [key, target] = open_.at(file);
    Note(Change::Flush, "", target, key);
    Changed(Change::Flush);
  }
  return result;
}

HostResult PowerCutHost::Close(HostHandle file) {
  // Closing makes nothing durable, so there is no Note, and the entry goes even if the inner close
  // fails.
  open_.erase(file);
  return inner_.Close(file);
}

HostResult PowerCutHost::Placed(HostResult result, Change change, const WriteTarget& target,
                                const std::string& tail) {
  if (result.ok()) {
    std::string file = Child(target.dir, target.name);
    Note(change, target.dir, file, Child(target.dir, target.name + tail), file);
    Changed(change);
  }
  return result;
}

HostResult PowerCutHost::Rename(const WriteTarget& target, const std::string& tail, FileRole role) {
  return Placed(inner_.Rename(target, tail, role), Change::Move, target, tail);
}

HostResult PowerCutHost::Link(const WriteTarget& target, const std::string& tail) {
  return Placed(inner_.Link(target, tail), Change::Link, target, tail);
}

HostResult PowerCutHost::RenameExclusive(const WriteTarget& target, const std::string& tail) {
  return Placed(inner_.RenameExclusive(target, tail), Change::Move, target, tail);
}

HostResult PowerCutHost::Remove(const WriteTarget& target, const std::string& tail) {
  HostResult result = inner_.Remove(target, tail);
  if (result.ok()) {
    Note(Change::Unlink, target.dir, Child(target.dir, target.name),
         Child(target.dir, target.name + tail));
    Changed(Change::Unlink);
  }
  return result;
}

void PowerCutHost::Discard(const WriteTarget& target, const std::string& tail) {
  // There is no result to test, so this is noted even when the key names nothing; Note then adds
  // no step, but the callback still runs.
  inner_.Discard(target, tail);
  Note(Change::Unlink, target.dir, Child(target.dir, target.name),
       Child(target.dir, target.name + tail));
  Changed(Change::Unlink);
}

void PowerCutHost::FlushFolder(const std::string& dir, DirectoryLock* held) {
  inner_.FlushFolder(dir, held);
  // `dir` must be spelt as in the targets, since Note compares it with each step's dir as text.
  Note(Change::FlushFolder, dir, "", "");
  Changed(Change::FlushFolder);
}

}  // namespace kst3x
