/*
 * Gives a test a folder of its own on the real disk and deletes it at the end. The constructor
 * keeps the path from MakeScratchDir in root_, and the other methods build their paths from it.
 * Clean-up first restores access, then deletes, and passes over errors, since an exception leaving
 * the destructor would end the program.
 */
#include "support/scratch_dir.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace kst3x {

namespace {

#ifdef _WIN32
std::string MakeScratchDir(const std::string& tag) {
  std::random_device random;
  for (int tries = 0; tries < 100; ++tries) {
    std::string name = "kst3x-" + tag + "-" + std::to_string(random());
    std::error_code failed;
    // The call also returns false when the name is already taken, so the loop goes on with another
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
  // mkdtemp writes the letters it picks over the six X's, so it needs a writable copy with a
  // closing zero byte.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (::mkdtemp(buf.data()) == nullptr) {
    std::perror(pattern.c_str());
    std::abort();
  }
  return buf.data();
}
#endif

}  // namespace

ScratchDir::ScratchDir(const std::string& tag) : root_(MakeScratchDir(tag)) {}

ScratchDir::~ScratchDir() {
  namespace fs = std::filesystem;
  std::error_code ignored;
  // The root comes first, since a folder without read and search access cannot be walked.
  fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
  for (auto it = fs::recursive_directory_iterator(root_, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    // A folder is opened up before the increment steps into it. Links are left out because
    // permissions would follow them out of the scratch folder.
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
  }
  fs::remove_all(root_, ignored);
}

void ScratchDir::Dir(const std::string& name) const {
  std::filesystem::create_directories(*this / name);
}

void ScratchDir::File(const std::string& name, const std::string& content) const {
  std::ofstream(*this / name, std::ios::binary) << content;
}

std::string ScratchDir::Read(const std::string& name) const {
  std::ifstream in(*this / name, std::ios::binary);
  std::stringstream out;
  out << in.rdbuf();
  return out.str();
}

std::set<std::string> ScratchDir::Entries(const std::string& name) const {
  std::set<std::string> names;
  for (const auto& entry :
       std::filesystem::directory_iterator(name.empty() ? root_ : *this / name)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

}  // namespace kst3x
