#include "input/drop_file.h"

namespace kst3x {

std::optional<CallerRecord> ReadDropFile(const Settings&, const Platform&) {
  return std::nullopt;  // not read yet: every normal run ends here
}

}  // namespace kst3x
