// A host's user base read for seeding the rankings: the users as the host
// would describe each of them in DOOR.SYS, from a CSV or tab-separated export
// or from the record files of Synchronet, Mystic and WWIV. Each form is read
// by its own file (user_base_*.cpp); this one tells them apart and reports.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/host_options.h"
#include "platform/file_system.h"

namespace kst3x {

/// The forms a user base comes in, in the order --seed-form lists them.
enum class UserBaseForm { Csv, SynchronetTab, SynchronetDat, Mystic, Wwiv };

/// Which of a host's two names is seeded: the one its DOOR.SYS line 10 holds
/// unless told otherwise.
enum class SeedName { HostsLine10, Alias, Real };

/// One user, with the totals DOOR.SYS would carry; text as CP437 bytes.
struct SeedUser {
  std::string name;  // as line 10 would hold it, unfitted
  std::string town;  // as line 11 would hold it, unfitted
  std::uint64_t calls = 0;
  std::uint64_t messages = 0;
  std::uint64_t uploads = 0;
  std::uint64_t uploadKilobytes = 0;
  std::uint64_t downloads = 0;
  std::uint64_t downloadKilobytes = 0;
  std::string lastCall;  // "mm-dd-yyyy", empty when the base has none

  bool operator==(const SeedUser&) const = default;
};

struct UserBase {
  UserBaseForm form = UserBaseForm::Csv;
  std::vector<SeedUser> users;  // in the base's order
  std::size_t records = 0;      // records or rows read, unused slots included
  std::size_t removed = 0;      // deleted, inactive or locked out by the host, skipped
  std::size_t empty = 0;        // slots holding no user
};

/// The form's name as --seed-form takes it ("synchronet-tab").
std::string_view UserBaseFormName(UserBaseForm form);

/// The form --seed-form names, in any case; none for another word.
std::optional<UserBaseForm> UserBaseFormNamed(std::string_view name);

/// The forms' names joined by ", ", for help and messages.
std::string UserBaseFormNames();

/// The forms whose signature `bytes` carries.
std::vector<UserBaseForm> FormsFitting(std::string_view bytes);

/// The biggest user base read (a Mystic base of 40000 users is 61 MB).
inline constexpr std::uint64_t kUserBaseMaxBytes = 256ull << 20;

/// Reads the user base at `path`, in `form` or else the one form its
/// signature shows. CSV text is turned from UTF-8 into CP437 when `text`
/// says so. Throws Failure naming `path`: when it cannot be opened or read,
/// when no form or more than one fits, when `name` asks a form with one name
/// for one of two, and for a damaged record by its number and field, never
/// quoting its bytes.
UserBase ReadUserBase(FileReader& files, const std::string& path, std::optional<UserBaseForm> form,
                      SeedName name, DropFileText text);

/// The same on bytes in memory.
UserBase ReadUserBaseBytes(std::string_view bytes, const std::string& path,
                           std::optional<UserBaseForm> form, SeedName name, DropFileText text);

}  // namespace kst3x
