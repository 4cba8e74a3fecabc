// The seed lines a missing ranking file is first filled with, written out
// here once so that the tests compare with the bytes themselves rather than
// with the product's own constants.
#pragma once

namespace kst3x {

/// Top 10 Callers and Message Writers.
inline constexpr const char* kCallsSeed =
    "New generation.  Calculating as new calls are made.         0  00-00-00";
/// Uploaders and Downloaders.
inline constexpr const char* kTransfersSeed =
    "New generation.  Calculating as new calls are made.          0        0";
/// Last Ten Callers.
inline constexpr const char* kLastTenSeed =
    "New generation.  Calculating as new calls are made.     00/00      None";

}  // namespace kst3x
