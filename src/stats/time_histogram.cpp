#include "stats/time_histogram.h"

namespace kst3x {

TimeHistogram UpdateTimeHistogram(const CallerRecord&, const std::string&, const std::string&,
                                  const Platform&) {
  return {};
}

void ResetTimeHistogram(const std::string&, const Platform&) {}

}  // namespace kst3x
