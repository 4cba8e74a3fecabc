#include "input/lockout_list.h"

namespace kst3x {

LockoutList LoadLockoutList(const std::string&, const Platform&) { return {}; }

bool IsLockedOut(std::string_view, const LockoutList&) { return false; }

}  // namespace kst3x
