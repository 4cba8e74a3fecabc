// The analyzer's entry: the command line decides between an answer without a
// run, the dry run and the real run.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace kst3x {

/// Runs the analyzer with the program's arguments (without its name) and
/// returns the exit status. Failures are reported here and give kExitFailure.
int RunAnalyzer(const std::vector<std::string>& args, const Platform& platform);

}  // namespace kst3x
