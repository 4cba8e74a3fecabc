// The file-system role of the platform seam. Paths are spelled as the program
// and its settings spell them (DOS style, "\" or "/" as separators, doubled
// separators harmless); each implementation maps such a path onto its storage.
//
// Names match as on DOS: each component of a path is looked up by its exact
// name first, else by the entry of that directory whose name is equal ignoring
// ASCII case (the smallest in byte order if several). A file that is replaced
// keeps the name it has on disk; a new file gets the name as the program
// spells it. A path beginning with a drive letter and a colon cannot be used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure.h"
#include "base/input_file.h"
#include "platform/dos_path.h"
#include "platform/lock.h"

namespace kst3x {

/// The reason given for a path that begins with a drive letter.
inline constexpr const char* kDriveLetterReason = "Drive letters have no meaning on this system";

/// The end of a replacement's reason when a statistics file could not be
/// replaced because its directory takes no new file.
inline constexpr const char* kDirectoryMustBeWritable =
    " (the directory must be writable to replace the file safely)";

/// The reason given for an input that is a device, a pipe or a socket: one
/// could block or never end while other nodes wait for the run.
inline constexpr const char* kNotARegularFile = "Not a regular file";

/// The reason given for a symbolic link that is not followed: in a folder
/// others than its owner may write, only the links of the folder's owner,
/// of the running user and of root are.
inline constexpr const char* kLinkNotFollowed =
    "Link not followed (it belongs to another user in a shared folder)";

/// What FileReader::Identity answers for a device, a pipe or a socket.
inline constexpr const char* kSpecialFile = "special";

/// The reason given for a bulletin, twin or page whose target is a file this
/// run has read: a statistics file, the drop file, the settings.
inline constexpr const char* kTargetWasRead = "Would overwrite a file this run read";

/// The reason given for a pipe written to that no process reads.
inline constexpr const char* kNoReaderOnPipe = "No process reads the pipe";

/// The suffix of every temporary: under the node lock the file's name and
/// this ("kstcalls.txt.kst3x-new"); otherwise, or when a leftover of that
/// name cannot be removed, the file's name, a part no other run can take and
/// this ("kstcalls.txt.1234-5.kst3x-new"). So "*.kst3x-new" finds every
/// leftover of a killed run.
inline constexpr const char* kTemporarySuffix = ".kst3x-new";

/// The longest name of one entry of a folder the systems kst3x runs on take.
inline constexpr std::size_t kLongestEntryName = 255;

/// True when `path` begins with an ASCII letter and a colon ("C:\BBS").
inline bool HasDriveLetter(std::string_view path) {
  if (path.size() < 2 || path[1] != ':') return false;
  char c = path[0];
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

/// The names in `path` between its separators ("\" or "/"), in order; the
/// empty names of leading, trailing and doubled separators are dropped.
std::vector<std::string> PathComponents(std::string_view path);

/// A file's new content as pieces written one after another: bytes in memory,
/// or a stretch of a file open for reading, which is copied block by block and
/// never held whole. Bytes are held as views and must outlive the content; a
/// file is either borrowed (it must outlive the content) or handed over, and
/// then closed by CloseInputs or with the content.
class FileContent {
 public:
  struct Piece {
    std::string_view bytes;      // when `input` is null
    InputFile* input = nullptr;  // else: `length` bytes of it from byte `offset`
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
  };

  FileContent() = default;
  /// One piece of bytes; lets a plain text stand for a content.
  FileContent(std::string_view bytes) { Add(bytes); }
  FileContent(const std::string& bytes) { Add(bytes); }
  FileContent(const char* bytes) { Add(bytes); }
  FileContent(FileContent&&) = default;
  FileContent& operator=(FileContent&&) = default;

  /// Appends `bytes`.
  FileContent& Add(std::string_view bytes);
  /// Appends `length` bytes of `input` from byte `offset`, fewer if it ends sooner.
  FileContent& AddFrom(InputFile& input, std::uint64_t offset, std::uint64_t length);
  /// The same, the content taking `input` over.
  FileContent& AddFrom(std::unique_ptr<InputFile> input, std::uint64_t offset,
                       std::uint64_t length);

  const std::vector<Piece>& pieces() const { return pieces_; }

  /// Hands every byte to `sink` in order, a file's stretch in blocks. A
  /// failing read throws the file's Failure; an exception of `sink` passes on.
  void ForEachBlock(const std::function<void(std::string_view)>& sink) const;

  /// The whole content in memory.
  std::string Gather() const;

  /// Closes the files handed over, once their bytes are written: a file
  /// system that cannot replace a file still open closes it before the
  /// move. The content is not read again.
  void CloseInputs() { owned_.clear(); }
  /// Whether every file a piece reads was handed over to the content.
  bool OwnsItsFiles() const;
  /// Hands over the files handed to the content: a keeper of the pieces
  /// keeps them open with it. The content's pieces still point into them.
  std::vector<std::unique_ptr<InputFile>> TakeInputs() { return std::move(owned_); }

 private:
  std::vector<Piece> pieces_;
  std::vector<std::unique_ptr<InputFile>> owned_;
};

/// The size of `file`, found by reads at offsets (some forty for a large
/// file) without reading it through.
std::uint64_t SizeOfFile(InputFile& file);

/// What opening a file for reading gave. NotFound means the file, or a
/// directory on its way, does not exist (a path through a regular file counts
/// as such); Error is every other failure, a directory opened as a file and a
/// drive-letter path included.
enum class OpenStatus { Ok, NotFound, Error };

struct OpenResult {
  OpenStatus status = OpenStatus::Error;
  std::unique_ptr<InputFile> file;  // set when status is Ok
  std::string reason;               // "File not found", "Path not found" or the OS's reason
};

/// What a file's entry says, without opening the file.
struct FileFacts {
  OpenStatus status = OpenStatus::Error;  // as an open would find it
  std::string reason;                     // NotFound or Error: why
  std::int64_t modified = 0;              // Ok: last modification, seconds since 1970 (UTC)
  std::string where;  // Ok: one absolute name for the file, however `path` spells it
};

/// The reading part of the file system; code that only reads gets only this.
class FileReader {
 public:
  virtual ~FileReader() = default;
  /// Opens `path` for reading. Never throws for a missing or unopenable file.
  virtual OpenResult OpenForReading(const std::string& path) = 0;
  /// What the entry at `path` says: found or not, when it was last changed,
  /// and a name that two spellings of one file share. Never throws.
  virtual FileFacts Facts(const std::string& path) = 0;
  /// What every spelling of the file `path` leads to shares, however it gets
  /// there (links, "..", case): a regular file's or folder's own identity on
  /// the storage (device and inode on POSIX) where it exists, else the
  /// identity of the folder it would be made in and its name in capitals;
  /// kSpecialFile for a device, a pipe or a socket, which has no identity
  /// to compare; empty when nothing can be known (a missing folder, an
  /// error). Never throws.
  virtual std::string Identity(const std::string& path) {
    static_cast<void>(path);
    return "";
  }
};

/// Statistics files are flushed to disk and are never rewritten in place
/// (their folders are flushed once, by FlushStatisticsFolders); bulletins are
/// rewritten every call, are not flushed, and fall back to an in-place
/// rewrite when their directory takes no new file.
enum class FileRole { Statistics, Bulletin };

/// Whether an append reaches the disk before AppendToFile returns: a line the
/// counts depend on (the caller log) is flushed, a line that only tells what
/// a run did (the run log) is left to the system.
enum class Durable { No, Yes };

/// What ReplaceFile wrote to: a file, or a device or named pipe written in place.
enum class Written { File, Device };

/// What the effective user may do at a host path, links followed: what a
/// forecast of a write needs, such as a dry run's.
struct HostAccess {
  enum Kind { Missing, File, Directory, Special };
  Kind kind = Missing;          // Special: a device, a pipe or a socket
  bool fileWritable = false;    // File, Special: the path may be opened for writing
  bool folderWritable = false;  // the folder holding it (a link's target) takes new entries
  std::string refused;          // why no write may go there at all (a link not followed), or empty
};

/// A user or a group: its number, and its name where the system has one.
struct Account {
  std::int64_t number = -1;  // -1: the system numbers none (Windows)
  std::string name;          // empty where no name is known
};

/// Whom the system judges a run's permissions for (Access answers for them).
struct RunIdentity {
  Account user;                 // number -1 and no name: not known
  std::vector<Account> groups;  // the effective group first, then the others
};

/// Reads the name of `number` from the text of a user or group file in the
/// form of /etc/passwd and /etc/group ("name:password:number:..."); empty
/// when no line holds it.
std::string AccountName(std::string_view accounts, std::int64_t number);

/// A whole file system: it reads, replaces and creates files by their program
/// paths, resolving each through ResolveDosPath over its own NameLookup.
class FileSystem : public FileReader, public NameLookup {
 public:
  FileSystem() = default;
  FileSystem(const FileSystem&) : FileReader(), NameLookup() {}
  FileSystem& operator=(const FileSystem&) { return *this; }

  /// Replaces the whole content of `path` (creating it if absent) by writing a
  /// temporary beside the file (beside a symbolic link's target) and renaming
  /// it over the file, which keeps its permission bits, owner and group. The
  /// file then holds either its old content or all of `content`, never a mix,
  /// except for a bulletin rewritten in place. Throws Failure naming `path` on
  /// any failure; the old file is then intact and the temporary removed. A
  /// device or named pipe is written to in place, and says so.
  virtual Written ReplaceFile(const std::string& path, FileContent content, FileRole role) = 0;

  /// Creates `path` holding `content` only if no file of that name exists,
  /// by writing and flushing a temporary and linking it into place (where
  /// the storage has no hard links: an exclusive rename; where it has
  /// neither, a rename under the node lock, else an exclusive create of the
  /// file itself, which another run may see short while it is written). Returns
  /// false, touching nothing, when one exists (also when one appears while
  /// this runs). Never leaves a partial file behind. Throws Failure naming
  /// `path` on any other failure.
  virtual bool CreateIfAbsent(const std::string& path, std::string_view content) = 0;

  /// Appends `bytes` to `path` in one write, so that lines appended by
  /// several runs at once never mix. A missing file is created as the node
  /// lock is: with the folder's owner and group where the system keeps them,
  /// mode 0600, or 0660 when the folder is group-writable; an existing one
  /// keeps its mode. Links are followed as ReplaceFile follows them. With
  /// Durable::Yes the bytes are flushed to the disk before it returns, and a
  /// file it created has its folder flushed by FlushStatisticsFolders. Throws
  /// Failure naming `path` when it cannot append; a failing write may have
  /// put some of `bytes` at the end.
  virtual void AppendToFile(const std::string& path, std::string_view bytes, Durable durable) = 0;

  /// Where `path` leads on this file system: through the DOS resolver over
  /// this file system's lookup, unless the system resolves names itself.
  virtual Resolution Locate(const std::string& path) { return ResolveDosPath(path, *this); }

  /// What the effective user may do at `hostPath` (a relative path starts in
  /// the current folder); never fails: what cannot be learnt reads as "may not",
  /// with the error the system gave in `refused`.
  virtual HostAccess Access(const std::string& hostPath) = 0;
  /// Whom Access answers for; a file system that cannot tell knows nobody.
  virtual RunIdentity RunningAs() { return {}; }
  /// Tells whether the run holds the node lock, so that no other run writes
  /// beside it: temporaries may then take their fixed names, and a file
  /// system without hard links or an exclusive rename may seed a missing
  /// file by a rename after checking that it is absent.
  virtual void HoldsNodeLock(bool held) { nodeLockHeld_ = held; }

  /// Flushes, once each, the folders in which a statistics file was put in
  /// place since the last call, so that those renames and links survive a
  /// crash; the folder `held` locks (may be null) is flushed through the lock.
  /// A folder that cannot be flushed is passed over: the change in it has
  /// happened, and the files' own contents were flushed. Never throws.
  virtual void FlushStatisticsFolders(DirectoryLock* held) = 0;

 protected:
  /// What HoldsNodeLock last said; false until then.
  bool nodeLockHeld() const { return nodeLockHeld_; }

 private:
  bool nodeLockHeld_ = false;
};

}  // namespace kst3x
