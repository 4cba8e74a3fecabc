// A user base of any content, read as every form and by its signature: the
// reader either returns users that fit what a form holds, or names the file
// with a reason that never quotes the record.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "base/failure.h"
#include "fuzz_support.h"
#include "input/user_base.h"

using namespace kst3x;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::optional<UserBaseForm> forms[] = {std::nullopt,
                                               UserBaseForm::Csv,
                                               UserBaseForm::SynchronetTab,
                                               UserBaseForm::SynchronetDat,
                                               UserBaseForm::Mystic,
                                               UserBaseForm::Wwiv};
  for (const std::optional<UserBaseForm>& form : forms) {
    for (SeedName name : {SeedName::HostsLine10, SeedName::Alias}) {
      try {
        UserBase base = ReadUserBaseBytes(bytes, "users", form, name, DropFileText::Utf8);
        fuzz::Require(!form || base.form == *form, "a named form is the form read");
        fuzz::Require(base.users.size() + base.removed + base.empty <= base.records,
                      "every user, deleted one and empty slot is a record");
        for (const SeedUser& user : base.users) {
          fuzz::Require(user.lastCall.empty() || user.lastCall.size() == 10,
                        "a last call is mm-dd-yyyy or none");
          // A text field of user.tab and an export's column have no fixed width.
          if (base.form != UserBaseForm::Csv && base.form != UserBaseForm::SynchronetTab) {
            fuzz::Require(user.name.size() <= 30, "a record's name is at most its array");
          }
        }
      } catch (const Failure& failure) {
        fuzz::Require(failure.path() == "users", "a refusal names the file");
        fuzz::Require(failure.reason().size() < 120, "a refusal quotes no record");
      }
    }
  }
  return 0;
}
