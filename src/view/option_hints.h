// Which option lines of kst3x.cfg would help with a drop file, from the signs
// that real hosts leave in it: a constant or 12-hour call time, the 31-line
// form, UTF-8 text, the COM0 port with a speed, a speed every caller shares,
// a value longer than its field. Pure: the drop-file doctor gathers the signs.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "input/host_options.h"

namespace kst3x {

/// What the doctor saw in a drop file; a line the file lacks is absent.
struct DropFileSigns {
  std::size_t lineCount = 0;
  std::optional<std::string> port;          // line 1, blanks kept
  std::optional<std::string> speed;         // line 2
  std::optional<std::string> thisCallTime;  // line 44
  std::optional<std::string> callTime;      // line 45
  std::vector<int> utf8Lines;               // name or town lines holding UTF-8 beyond ASCII
  std::vector<LongValue> longValues;
  std::string clockTime;  // "hh:mm:ss" when the doctor runs
};

/// One line per option that would help and is not set yet: the option line
/// in quotes, then why. Empty when nothing would.
std::vector<std::string> OptionHints(const DropFileSigns& signs, const HostOptions& options);

}  // namespace kst3x
