// The drop-file reader: the host's DOOR.SYS becomes the CallerRecord.
#pragma once

#include <optional>

#include "input/caller_record.h"
#include "input/settings.h"
#include "platform/platform.h"

namespace kst3x {

/// Reads "door.sys" in `settings.dropFileDir`. Returns no record when the run
/// ends here as planned (a local caller not counted, a malformed drop file);
/// throws Failure when the file cannot be read.
std::optional<CallerRecord> ReadDropFile(const Settings& settings, const Platform& platform);

}  // namespace kst3x
