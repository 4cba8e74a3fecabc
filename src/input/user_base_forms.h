// What the readers of the user-base forms share: the signature and reader of
// each form, the damage report, and the field readers of record files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/user_base.h"

namespace kst3x::user_base {

/// Throws the Failure for a damaged field: "Damaged user record 3, field
/// logons" (`unit` "user record", or "line" in an export), naming `path`.
[[noreturn]] void Damaged(const std::string& path, std::string_view unit, std::size_t number,
                          std::string_view field);

/// The `size`-byte records of `bytes` in order; a short last record is
/// Damaged, by its number counted from 1.
std::vector<std::string_view> Records(std::string_view bytes, std::size_t size,
                                      const std::string& path);

/// Whether `bytes` is whole `size`-byte records, at least `least` of them,
/// each of which `fits`.
bool AllRecordsFit(std::string_view bytes, std::size_t size, std::size_t least,
                   bool (*fits)(std::string_view record));

/// Digits only, at least one; none otherwise or past 64 bits.
std::optional<std::uint64_t> Decimal(std::string_view text);
/// Hexadecimal digits of either case, at least one; none otherwise.
std::optional<std::uint64_t> Hex(std::string_view text);

/// Little-endian integers at `offset` of `bytes`, which holds them.
std::uint32_t Le16(std::string_view bytes, std::size_t offset);
std::uint32_t Le32(std::string_view bytes, std::size_t offset);

/// The bytes of a `width`-byte array at `offset` up to the first `end` byte
/// in it; none when the array holds no `end`.
std::optional<std::string_view> EndedBy(std::string_view bytes, std::size_t offset,
                                        std::size_t width, char end);

/// "mm-dd-yyyy" for a real date; none for another.
std::optional<std::string> DateText(long year, long month, long day);
/// The UTC date of `seconds` since 1970.
std::string DateOfUnixTime(std::int64_t seconds);
/// A date written "YYYY-MM-DD" (anything may follow after a "T" or a blank)
/// or "MM/DD/YY"; empty text is no date (""); none for a damaged one.
std::optional<std::string> ReadDate(std::string_view text);

bool FitsCsv(std::string_view bytes);
UserBase ReadCsv(std::string_view bytes, const std::string& path, DropFileText text);

bool FitsSynchronetTab(std::string_view bytes);
UserBase ReadSynchronetTab(std::string_view bytes, const std::string& path, bool real);

bool FitsSynchronetDat(std::string_view bytes);
UserBase ReadSynchronetDat(std::string_view bytes, const std::string& path, bool real);

bool FitsMystic(std::string_view bytes);
UserBase ReadMystic(std::string_view bytes, const std::string& path, bool alias);

bool FitsWwiv(std::string_view bytes);
UserBase ReadWwiv(std::string_view bytes, const std::string& path, bool alias);

}  // namespace kst3x::user_base
