/*
 * Turns a failed open into a thrown Failure, so the caller gets a reader or an exception, never
 * null.
 */
#include "platform/text_file.h"

#include "base/failure.h"

namespace kst3x {

std::unique_ptr<DosTextReader> OpenTextOrFail(FileReader& files, const std::string& path) {
  OpenResult opened = files.OpenForReading(path);
  if (opened.status != OpenStatus::Ok) throw Failure(opened.reason, path);
  return std::make_unique<DosTextReader>(std::move(opened.file), path);
}

}  // namespace kst3x
