/*
 * Makes uniquely named folders for tests and removes them again with all they hold. Creation
 * aborts when it fails, while removal ignores errors.
 */
#include "support/scratch_dir.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace kst3x {

#ifdef _WIN32
std::string MakeScratchDir(const std::string& tag) {
  std::random_device random;
  for (int tries = 0; tries < 100; ++tries) {
    std::string name = "kst3x-" + tag + "-" + std::to_string(random());
    std::error_code failed;
    // An existing folder gives false without an error, so a name already taken leads to another
    // random number.
    if (std::filesystem::create_directory(name, failed)) return name;
  }
  std::fprintf(stderr, "cannot make a scratch folder kst3x-%s-N\n", tag.c_str());
  std::abort();
}
#else
std::string MakeScratchDir(const std::string& tag) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/kst3x-" + tag + "-XXXXXX";
  // mkdtemp writes the final name over the X's, so it needs a writable buffer ending in NUL.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (::mkdtemp(buf.data()) == nullptr) {
    std::perror(pattern.c_str());
    std::abort();
  }
  return buf.data();
}
#endif

void RemoveScratchDir(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ignored;
  fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ignored);
  for (auto it = fs::recursive_directory_iterator(path, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
      // Done before the iterator steps into the folder, which it could not list otherwise. Links
      // are left out because the change would reach their target.
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
  }
  fs::remove_all(path, ignored);
}

}  // namespace kst3x
