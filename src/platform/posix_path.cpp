#include "platform/posix_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <optional>
#include <vector>

#include "text/fields.h"

namespace kst3x {

namespace {

std::vector<std::string> Components(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (c == '/' || c == '\\') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

bool Exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// The entry of `dir` whose name equals `name` but for case, if any.
std::optional<std::string> MatchIgnoringCase(const std::string& dir, const std::string& name) {
  DIR* stream = ::opendir(dir.c_str());
  if (stream == nullptr) return std::nullopt;
  std::string wanted = UpperAscii(name);
  std::optional<std::string> best;
  while (const dirent* entry = ::readdir(stream)) {
    std::string candidate = entry->d_name;
    if (UpperAscii(candidate) == wanted && (!best || candidate < *best)) best = candidate;
  }
  ::closedir(stream);
  return best;
}

std::string Join(const std::string& base, const std::string& part) {
  if (base.empty()) return part;
  return base.back() == '/' ? base + part : base + "/" + part;
}

}  // namespace

std::string ResolveHostPath(const std::string& dosPath) {
  bool absolute = !dosPath.empty() && (dosPath[0] == '/' || dosPath[0] == '\\');
  std::string resolved = absolute ? "/" : "";
  for (const std::string& part : Components(dosPath)) {
    std::string exact = Join(resolved, part);
    if (part == "." || part == ".." || Exists(exact)) {
      resolved = exact;
      continue;
    }
    std::optional<std::string> match = MatchIgnoringCase(resolved.empty() ? "." : resolved, part);
    resolved = Join(resolved, match ? *match : part);
  }
  return resolved.empty() ? "." : resolved;
}

}  // namespace kst3x
