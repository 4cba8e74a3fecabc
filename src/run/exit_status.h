// Exit statuses of the analyzer.
#pragma once

namespace kst3x {

inline constexpr int kExitOk = 0;         // every planned end, early stops included
inline constexpr int kExitFailure = 255;  // a failure stopped the run

}  // namespace kst3x
