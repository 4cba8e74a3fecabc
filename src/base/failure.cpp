/*
 * Joins a failure's reason and path into what(), shortening only an overlong path.
 */
#include "base/failure.h"

namespace kst3x {

namespace {
std::string Describe(const std::string& reason, const std::string& path) {
  if (path.empty()) return reason;
  if (path.size() > kLongestPath) return reason + ": " + path.substr(0, kNamedPathBytes) + "...";
  return reason + ": " + path;
}
}  // namespace

// The base is initialised first, so Describe reads both strings before they are moved from.
Failure::Failure(std::string reason, std::string path)
    : std::runtime_error(Describe(reason, path)),
      reason_(std::move(reason)),
      path_(std::move(path)) {}

}  // namespace kst3x
