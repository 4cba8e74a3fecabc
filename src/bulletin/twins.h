// Twins: each bulletin again in the code forms the settings ask for, written
// beside it right after it, so a host that does not read "@XX@" codes has a
// file it shows as callers should see it.
#pragma once

#include <string>

#include "bulletin/content.h"
#include "bulletin/encoders.h"
#include "input/settings.h"

namespace kst3x {

/// The path of `bulletin`'s twin in `format`: in the bulletin's folder, its
/// last name with the extension replaced by the format's, which is in upper
/// case unless the bulletin's own extension holds a lower-case letter.
std::string TwinPath(const std::string& bulletin, BulletinFormat format,
                     const BulletinFormats& formats);

/// `content` in `format`.
std::string EncodeTwin(BulletinFormat format, const BulletinContent& content,
                       const SauceInfo& sauce);

/// "CCYYMMDD" of a clock date "mm-dd-yyyy".
std::string SauceDate(const std::string& clockDate);

/// Throws Failure naming the first twin whose name equals, ignoring ASCII
/// case, a bulletin, a statistics file, the settings file `settingsPath`,
/// the lock-out list or another twin: writing it would overwrite that file.
void CheckTwinNames(const Settings& settings, const std::string& settingsPath);

}  // namespace kst3x
