// Values as real hosts write them, fitted where the drop file's fixed widths
// would otherwise drop the call or hide what it was: a value longer than its
// field, the port name of a local session, a label for a speed that every
// caller of a telnet host shares.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/caller_fields.h"

namespace kst3x {

/// A value longer than its field: its line, its length and the field's width.
struct LongValue {
  int line;
  std::size_t length;
  std::size_t width;
};

/// `value` fitted to its field even when longer: a name or town is cut at the
/// field's width; a count, blanks trimmed, is kept when it fits and otherwise
/// becomes the number nearest to it that does (999999 for a six-wide field).
std::string FitLongValue(std::string_view value, const CallerLineField& field);

/// The text of the warning for a value that was fitted: "door.sys line 11 is
/// 34 characters, cut to 30".
std::string LongValueWarning(std::string_view fileName, int line, std::size_t length,
                             std::size_t width);

/// Whether line 1 names the port of a local session: "COM0" or "COM0:", in any
/// case, trailing blanks ignored.
bool IsLocalPort(std::string_view portLine);

/// The most characters a speed's label may have: the width of `baud`.
inline constexpr std::size_t kSpeedLabelWidth = kBaudWidth;

/// The texts shown in the speed column, by speed: its digits without leading
/// zeros (SpeedKey), so a speed has one label however often it is given.
using SpeedLabels = std::map<std::string, std::string, std::less<>>;

/// A speed in digits as SpeedLabels holds it: without leading zeros ("0" for zero).
std::string SpeedKey(std::string_view digits);

/// The label for a call whose line 2, blanks trimmed, is one of the labelled
/// speeds (leading zeros aside); none otherwise.
std::optional<std::string> FindSpeedLabel(const SpeedLabels& labels, std::string_view speedLine);

/// `label` right-aligned in the eight characters of `baud`.
std::string SpeedLabelField(std::string_view label);

}  // namespace kst3x
