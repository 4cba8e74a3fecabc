// Caller text made inert before it is shown. Names and towns come from
// callers, and the hosts that show the bulletins filter nothing: an "@...@"
// without a space can act as a host code (colours, "@CLS@", "@EOF@", the
// reader's name), and a control byte acts on the reader's terminal.
#pragma once

#include <string>
#include <string_view>

namespace kst3x {

/// `text` with every control byte (below 32, and 127) turned to "?" and, in
/// each run of bytes without a space, every "@" but the last turned to "?".
/// One byte for one: the result is as long as `text`.
std::string MakeInert(std::string_view text);

}  // namespace kst3x
