#include "platform/dos_path.h"

#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/file_system.h"
#include "text/fields.h"

namespace kst3x {

namespace {

bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

// The entry of `dir` equal to `name` ignoring ASCII case, the smallest in
// byte order if several; "" when none. Nullopt when `dir` is no folder, and
// when it cannot be listed, which `unlistable` tells: taking the name
// for missing would seed a new file beside "KSTCALLS.TXT" of a board moved
// from DOS, and its counts would never be read again.
std::optional<std::string> FindIgnoringCase(NameLookup& lookup, const std::string& dir,
                                            const std::string& name,
                                            std::optional<std::string>& unlistable) {
  HostListing listing = lookup.List(dir);
  if (listing.status == HostListing::Missing) return std::nullopt;
  if (listing.status == HostListing::Error) {
    unlistable = listing.reason;
    return std::nullopt;
  }
  std::string wanted = UpperAscii(name);
  std::string best;
  for (const std::string& candidate : listing.names) {
    if (UpperAscii(candidate) != wanted) continue;
    if (best.empty() || candidate < best) best = candidate;
  }
  return best;
}

}  // namespace

// `dir` is "" for the current folder, or ends in "/" only when it is "/".
std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

std::string ExactHostPath(const std::string& path) {
  std::string dir = !path.empty() && IsSeparator(path[0]) ? "/" : "";
  for (const std::string& part : PathComponents(path)) dir = Join(dir, part);
  return dir.empty() ? "." : dir;
}

Resolution ResolveDosPath(const std::string& path, NameLookup& lookup) {
  Resolution r;
  if (HasDriveLetter(path)) {
    r.kind = Resolution::Unusable;
    r.reason = kDriveLetterReason;
    return r;
  }
  if (path.size() > kLongestPath) {
    // Too long as spelled, even where doubled separators would shorten it.
    r.kind = Resolution::Unusable;
    r.reason = std::strerror(ENAMETOOLONG);
    return r;
  }
  // Most paths exist as spelled: the storage then followed every component by
  // its exact name, as the walk below would, in one question. An error is the
  // one the walk would meet on the way; only a missing name needs the walk.
  std::string whole = ExactHostPath(path);
  HostEntry found = lookup.Examine(whole);
  if (found.kind == HostEntry::Error) {
    r.kind = Resolution::Unusable;
    r.reason = found.reason;
    return r;
  }
  if (found.kind != HostEntry::Missing && found.kind != HostEntry::NotADirectory) {
    r.hostPath = std::move(whole);
    return r;
  }
  std::vector<std::string> parts = PathComponents(path);
  std::string dir = !path.empty() && IsSeparator(path[0]) ? "/" : "";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    bool last = i + 1 == parts.size();
    std::string exact = Join(dir, parts[i]);
    HostEntry entry = lookup.Examine(exact);
    if (entry.kind == HostEntry::NotADirectory) {
      r.kind = Resolution::PathMissing;
      return r;
    }
    if (entry.kind == HostEntry::Error) {
      r.kind = Resolution::Unusable;
      r.reason = entry.reason;
      return r;
    }
    if (entry.kind != HostEntry::Missing) {
      dir = exact;
      continue;
    }
    std::optional<std::string> unlistable;
    std::optional<std::string> match = FindIgnoringCase(lookup, dir, parts[i], unlistable);
    if (unlistable) {
      r.kind = Resolution::Unusable;
      r.reason = *unlistable;
      return r;
    }
    if (match && !match->empty()) {
      dir = Join(dir, *match);
      continue;
    }
    r.kind = last && match ? Resolution::FileMissing : Resolution::PathMissing;
    r.hostPath = exact;
    return r;
  }
  r.hostPath = dir.empty() ? "." : dir;
  return r;
}

}  // namespace kst3x
