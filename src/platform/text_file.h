// A text file opened through the file system, or the run stops naming it.
#pragma once

#include <memory>
#include <string>

#include "platform/file_system.h"
#include "text/dos_text.h"

namespace kst3x {

/// Opens `path` as a text file, failing with the open's reason ("File not
/// found", "Path not found" or the OS's) naming `path`.
std::unique_ptr<DosTextReader> OpenTextOrFail(FileReader& files, const std::string& path);

}  // namespace kst3x
