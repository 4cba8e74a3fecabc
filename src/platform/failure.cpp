/*
 * Joins reason and path into the what() text and also keeps each apart.
 */
#include "platform/failure.h"

namespace kst3x {

namespace {
std::string Describe(const std::string& reason, const std::string& path) {
  return path.empty() ? reason : reason + ": " + path;
}
}  // namespace

// The base reads both strings before the members move them.
Failure::Failure(std::string reason, std::string path)
    : std::runtime_error(Describe(reason, path)),
      reason_(std::move(reason)),
      path_(std::move(path)) {}

}  // namespace kst3x
