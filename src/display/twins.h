// Twins: each bulletin again in the code forms the settings ask for, written
// beside it right after it, so a host that does not read "@XX@" codes has a
// file it shows as callers should see it.
#pragma once

#include <string>

#include "display/content.h"
#include "display/encoders.h"
#include "display/forms.h"

namespace kst3x {

/// `content` in `format`.
std::string EncodeTwin(BulletinFormat format, const BulletinContent& content,
                       const SauceInfo& sauce);

/// "CCYYMMDD" of a clock date "mm-dd-yyyy".
std::string SauceDate(const std::string& clockDate);

}  // namespace kst3x
