// The ANSI forms' shared parts, for the ans form and its UTF-8 sibling.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "display/forms.h"

namespace kst3x {

/// `content` with ANSI.SYS colour sequences, each run's text through
/// `textOf`; ESC[0m after the last line, then Ctrl-Z and a SAUCE record.
std::string EncodeAnsiForm(const BulletinContent& content, const SauceInfo& sauce,
                           std::string (*textOf)(const std::string& text));

/// The part of an ANSI file a host shows: up to the first Ctrl-Z (the SAUCE
/// record is not shown).
std::string_view AnsiShownBytes(std::string_view bytes);

/// The ANSI code at the start of `rest`: ESC "[" digits and ";" then m
/// (colours), 2J (clear) or H (home, which follows every clear).
FoundCode AnsiCodeAt(std::string_view rest, std::uint8_t& attribute);

}  // namespace kst3x
