// The whole wiring of a run: references to one implementation of each role.
// main builds the POSIX one; tests build the fake.
#pragma once

#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/lock.h"

namespace kst3x {

struct Platform {
  FileSystem& fs;
  Console& console;
  Speaker& speaker;
  Pauser& pauser;
  Clock& clock;
  Locker& locker;
};

}  // namespace kst3x
