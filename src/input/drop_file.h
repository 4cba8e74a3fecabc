// The drop-file reader: the host's DOOR.SYS becomes the CallerRecord.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "input/caller_record.h"
#include "input/settings.h"
#include "platform/platform.h"

namespace kst3x {

/// Reads "door.sys" in `settings.dropFileDir`. Returns no record when the run
/// ends here as planned (a local caller not counted, a malformed drop file);
/// throws Failure when the file cannot be opened or read, or has fewer than 52 lines.
std::optional<CallerRecord> ReadDropFile(const Settings& settings, const Platform& platform);

/// The console line for a caller line of `length` characters instead of 93.
std::string InvalidDropFileMessage(std::size_t length);

}  // namespace kst3x
