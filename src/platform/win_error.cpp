/*
 * Sorts Windows error codes in two ways: whether something on the path is absent, and which text
 * to print. Both functions are plain switches that keep no state, so the caller passes in a code
 * it has already fetched. The six codes that count as missing are the same ones that give the two
 * "not found" reasons, and a change to one list belongs in the other.
 */
#include "platform/win_error.h"

#include "base/failure.h"
#include "platform/win_windows.h"

namespace kst3x {

namespace {
// Not every SDK names it.
constexpr unsigned long kErrorDiskQuotaExceeded = 1295;
}  // namespace

bool IsMissing(unsigned long code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_DRIVE:
    // WinHost::Examine tests for this code before it asks here, to tell NotADirectory from
    // Missing.
    case ERROR_DIRECTORY:
      return true;
    default:
      return false;
  }
}

std::string WindowsReason(unsigned long code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
      return kFileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_DIRECTORY:  // a file stands where a folder should be
      return kPathNotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_NETWORK_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
      return "Permission denied";
    // MoveOver also reports an access denial as a sharing violation when another program holds the
    // destination, so that it ends here and not at "Permission denied".
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return kFileInUse;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return "No space left on device";
    case kErrorDiskQuotaExceeded:
      return "Disk quota exceeded";
    case ERROR_WRITE_PROTECT:
      return "Read-only file system";
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return "File exists";
    case ERROR_DIR_NOT_EMPTY:
      return "Directory not empty";
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW:
      return "File name too long";
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_PARAMETER:
      return "Invalid argument";
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return "Cannot allocate memory";
    case ERROR_TOO_MANY_OPEN_FILES:
      return "Too many open files";
    case ERROR_NOT_READY:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_BAD_UNIT:
      return "No such device";
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION:
      return "Operation not supported";
    case ERROR_NOT_SAME_DEVICE:
      return "Invalid cross-device link";
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return "Broken pipe";
    case ERROR_CANT_RESOLVE_FILENAME:
      return "Too many levels of symbolic links";
    default:
      // The number stays in the text because many codes share this branch: 9999 ends in "(Windows
      // error 9999)".
      return "Input/output error (Windows error " + std::to_string(code) + ")";
  }
}

}  // namespace kst3x
