// System calls made again when a signal interrupts them.
#pragma once

#include <cerrno>
#include <chrono>
#include <type_traits>

namespace kst3x {

/// Set once a call gave up: the interruptions have not stopped, and the
/// calls the run still makes on its way out (the folder flush, the unlock)
/// each try once, so that the whole run ends within the second.
inline bool gInterruptedForGood = false;

/// `call(args...)`, made again while it fails with EINTR. A call interrupted
/// again and again for a second gives up with EINTR, so that a storm of
/// signals, or storage that answers nothing else, stops the run instead of
/// hanging the node.
template <class Call, class... Args>
auto Retried(Call call, Args... args) {
  using Clock = std::chrono::steady_clock;
  Clock::time_point until{};
  for (;;) {
    auto result = call(args...);
    bool failed;
    if constexpr (std::is_pointer_v<decltype(result)>) {
      failed = result == nullptr;
    } else {
      failed = result < 0;
    }
    if (!failed || errno != EINTR || gInterruptedForGood) return result;
    Clock::time_point now = Clock::now();
    if (until == Clock::time_point{}) {
      until = now + std::chrono::seconds(1);
    } else if (now >= until) {
      gInterruptedForGood = true;
      errno = EINTR;
      return result;
    }
  }
}

}  // namespace kst3x
