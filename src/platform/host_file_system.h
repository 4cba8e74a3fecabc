// The file system every platform ships, written once over a HostSystem's
// primitives: DOS name resolution, safe replacement and seeding.
#pragma once

#include <set>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/host.h"

namespace kst3x {

class HostFileSystem : public FileSystem {
 public:
  /// Works through `host`, which must outlive it.
  explicit HostFileSystem(HostSystem& host) : host_(host) {}
  HostFileSystem(const HostFileSystem&) = delete;
  HostFileSystem& operator=(const HostFileSystem&) = delete;

  OpenResult OpenForReading(const std::string& path) override;
  FileFacts Facts(const std::string& path) override;
  std::string Identity(const std::string& path) override { return host_.Identity(path); }
  Written ReplaceFile(const std::string& path, FileContent content, FileRole role) override;
  bool CreateIfAbsent(const std::string& path, std::string_view content) override;
  void AppendToFile(const std::string& path, std::string_view bytes, Durable durable) override;
  Resolution Locate(const std::string& path) override;
  HostEntry Examine(const std::string& hostPath) override { return host_.Examine(hostPath); }
  HostListing List(const std::string& hostDir) override { return host_.List(hostDir); }
  HostAccess Access(const std::string& hostPath) override { return host_.Access(hostPath); }
  /// The host's numbers, named from /etc/passwd and /etc/group where they
  /// exist: a static binary has no name service to ask.
  RunIdentity RunningAs() override;
  void FlushStatisticsFolders(DirectoryLock* held) override;

 private:
  class Temporary;
  HostHandle CreateTemporary(const WriteTarget& target, std::uint32_t mode, std::string& tail,
                             HostResult& failure);
  void RewriteInPlace(const WriteTarget& target, const FileContent& content,
                      const std::string& path);
  bool PlaceIfAbsent(Temporary& temp, const WriteTarget& target, std::string_view content,
                     const std::string& path);
  bool WriteExclusively(const WriteTarget& target, std::string_view content,
                        const std::string& path);

  HostSystem& host_;
  std::set<std::string> renamedIn_;  // host folders, "" for the current one
};

}  // namespace kst3x
