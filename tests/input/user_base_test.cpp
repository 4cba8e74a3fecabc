/*
 * Checks the reading of other programs' user files into one common list of seed users. Sample
 * users are encoded as records of a host's form, joined into a file image and read back, either
 * with the form named or with it left to be recognised from the bytes. Results are compared as
 * whole user lists and as counts of records, removed and empty entries; refusals are compared as
 * message text. Text exports and date conversion are tested with literal input instead of encoded
 * records.
 */
#include "input/user_base.h"

#include <gtest/gtest.h>

#include <functional>

#include "base/failure.h"
#include "input/user_base_forms.h"
#include "support/user_bases.h"

namespace kst3x {
namespace {

// One host form with the encoder for its records and the values expected back. The names are those
// for SeedName::HostsLine10: the alias for the two Synchronet forms, the real name for Mystic and
// WWIV.
struct FormCase {
  UserBaseForm form;
  std::function<std::string(const BaseUser&)> record;
  std::string prefix;  // bytes before the first user
  std::string firstName, secondName, firstTown, secondTown;
};

std::vector<FormCase> Cases() {
  return {
      {UserBaseForm::SynchronetTab, SynchronetTabRecord, "", "DARK RIDER", "NIGHT OWL",
       "Springfield", "Shelbyville"},
      {UserBaseForm::SynchronetDat, SynchronetDatRecord, "", "DARK RIDER", "NIGHT OWL",
       "Springfield", "Shelbyville"},
      {UserBaseForm::Mystic, MysticRecord, "", "John Smith", "Mary Jones", "Springfield",
       "Shelbyville"},
      {UserBaseForm::Wwiv, WwivRecord, WwivUnused(), "John Smith", "Mary Jones", "Springfield, IL",
       "Shelbyville"},
  };
}

// The deleted user stands between the two live ones, so a reader that stopped at it would lose the
// second user.
std::string Base(const FormCase& c) {
  return c.prefix + c.record(BaseUser{}) + c.record(DeletedUser()) + c.record(SecondUser());
}

TEST(UserBaseTest, EachHostFormIsKnownByItsSignatureAndReadsItsUsersSkippingTheDeleted) {
  for (const FormCase& c : Cases()) {
    SCOPED_TRACE(std::string(UserBaseFormName(c.form)));
    std::string bytes = Base(c);
    // Exactly one form may fit. The read below passes no form, so it depends on this recognition.
    EXPECT_EQ(FormsFitting(bytes), std::vector<UserBaseForm>{c.form});
    UserBase base =
        ReadUserBaseBytes(bytes, "users", std::nullopt, SeedName::HostsLine10, DropFileText::Cp437);
    EXPECT_EQ(base.form, c.form);
    // `records` includes the deleted user: three read, one removed, two returned.
    EXPECT_EQ(base.records, 3u);
    EXPECT_EQ(base.removed, 1u);
    SeedUser first{c.firstName, c.firstTown, 40, 12, 7, 350, 19, 1200, "05-17-2024"};
    SeedUser second{c.secondName, c.secondTown, 95, 0, 1, 20, 2, 64, "12-31-2023"};
    EXPECT_EQ(base.users, (std::vector<SeedUser>{first, second}));
  }
}

TEST(UserBaseTest, SeedNameChoosesBetweenAliasAndRealName) {
  struct NameCase {
    UserBaseForm form;
    SeedName name;
    std::string expected;
  };
  std::vector<NameCase> cases = {
      {UserBaseForm::SynchronetTab, SeedName::Real, "John Smith"},
      {UserBaseForm::SynchronetDat, SeedName::Real, "John Smith"},
      {UserBaseForm::SynchronetTab, SeedName::Alias, "DARK RIDER"},
      {UserBaseForm::Mystic, SeedName::Alias, "DARK RIDER"},
      {UserBaseForm::Mystic, SeedName::Real, "John Smith"},
      {UserBaseForm::Wwiv, SeedName::Alias, "DARK RIDER"},
  };
  for (const NameCase& n : cases) {
    for (const FormCase& c : Cases()) {
      // Picks the sample of the wanted form; the outer table lists forms and name choices without
      // repeating their encoders.
      if (c.form != n.form) continue;
      UserBase base =
          ReadUserBaseBytes(Base(c), "users", std::nullopt, n.name, DropFileText::Cp437);
      EXPECT_EQ(base.users.at(0).name, n.expected) << UserBaseFormName(n.form);
    }
  }
  // WWIV's line 10 is the handle for a user without a real name.
  BaseUser noReal;
  // Here the host's own choice would be the real name, and with that empty the reader takes the
  // handle instead of returning a user without a name.
  noReal.real = "";
  UserBase wwiv = ReadUserBaseBytes(WwivUnused() + WwivRecord(noReal), "user.lst", std::nullopt,
                                    SeedName::HostsLine10, DropFileText::Cp437);
  EXPECT_EQ(wwiv.users.at(0).name, "DARK RIDER");
}

// Turns a raised Failure into its message so refusals can be compared as strings. A call that
// succeeds gives "no failure", which then shows in the failed comparison; exceptions of other
// types pass through.
std::string FailureOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Failure& failure) {
    return failure.what();
  }
  return "no failure";
}

TEST(UserBaseTest, ADamagedRecordIsNamedByNumberAndFieldWithoutItsBytes) {
  struct Damage {
    UserBaseForm form;
    // The change is made to the encoded record in place. The text replacements keep the length, so
    // what is tested is the damaged field and not shifted records.
    std::function<void(std::string&)> spoil;  // on the second user's record
    std::string reason;
  };
  std::vector<Damage> damages = {
      {UserBaseForm::SynchronetTab,
       [](std::string& r) { r.replace(r.find("\t95\t"), 4, "\tx5\t"); },
       "Damaged user record 2, field logons"},
      {UserBaseForm::SynchronetTab,
       [](std::string& r) {
         // The timestamp has 16 bytes and so has its replacement, "2" and 15 tabs. Although the
         // tab also separates fields in this form, the failure must name this field and not a
         // later one.
         r.replace(r.find("20231231T120000Z"), 16, "2" + std::string(15, '\t'));
       },
       "Damaged user record 2, field last on"},
      {UserBaseForm::SynchronetDat, [](std::string& r) { r[418] = 'Q'; },
       "Damaged user record 2, field posts"},
      {UserBaseForm::Mystic, [](std::string& r) { r[117] = 40; },
       "Damaged user record 2, field city"},
      {UserBaseForm::Mystic, [](std::string& r) { PutLe(r, 1052, 0xFFFFFFFF, 4); },
       "Damaged user record 2, field calls"},
      {UserBaseForm::Wwiv, [](std::string& r) { r.replace(174, 8, "13/45/99"); },
       "Damaged user record 2, field last on"},
  };
  for (const Damage& d : damages) {
    for (const FormCase& c : Cases()) {
      if (c.form != d.form) continue;
      std::string second = c.record(SecondUser());
      d.spoil(second);
      // No deleted user is placed between the two here, so the damaged record is number 2.
      std::string bytes = c.prefix + c.record(BaseUser{}) + second;
      std::string what = FailureOf([&] {
        // The form is passed in, so the damage reaches the field checks and cannot end as a file
        // that no form fits.
        ReadUserBaseBytes(bytes, "data/users", d.form, SeedName::HostsLine10, DropFileText::Cp437);
      });
      EXPECT_EQ(what, d.reason + ": data/users");
      EXPECT_EQ(what.find("SECRET"), std::string::npos);
    }
  }
  // A size that does not suit the named form is reported as the field "length".
  EXPECT_EQ(FailureOf([] {
              ReadUserBaseBytes(std::string(1500, 'x'), "u", UserBaseForm::Mystic,
                                SeedName::HostsLine10, DropFileText::Cp437);
            }),
            "Damaged user record 1, field length: u");
}

TEST(UserBaseTest, AFileNoFormFitsOrTwoFormsFitIsRefused) {
  // No form is passed, so these inputs must be settled by recognition: none fitting and two
  // fitting are both refused, the second with a hint to name the form.
  auto read = [](const std::string& bytes) {
    return FailureOf([&] {
      ReadUserBaseBytes(bytes, "f", std::nullopt, SeedName::HostsLine10, DropFileText::Cp437);
    });
  };
  EXPECT_EQ(read("just some text\r\n"), "Not a user base kst3x reads: f");
  EXPECT_EQ(read(""), "Not a user base kst3x reads: f");
  EXPECT_EQ(read(WwivUnused()), "Not a user base kst3x reads: f");             // no user record
  EXPECT_EQ(read(std::string(3072, '\0')), "Not a user base kst3x reads: f");  // no user
  EXPECT_EQ(read(MysticAndWwiv()),
            "User base fits mystic and wwiv alike; name its form with --seed-form: f");
  // The same zero bytes that recognition refused above are accepted once the form is named: two
  // records, both counted as empty, and no users.
  UserBase named = ReadUserBaseBytes(std::string(3072, '\0'), "f", UserBaseForm::Wwiv,
                                     SeedName::HostsLine10, DropFileText::Cp437);
  EXPECT_EQ(named.records, 2u);
  EXPECT_EQ(named.empty, 2u);
  EXPECT_TRUE(named.users.empty());
}

TEST(UserBaseTest, AnExportNamesItsColumnsInAnyOrderAndCase) {
  // Covers several rules at once: columns are matched by name in any case, the unknown "id" is
  // passed over, quotes protect a comma, doubled quotes stand for one, and a blank line is
  // skipped. Line ends may be mixed or missing at the end, and empty numbers read as 0.
  const std::string csv =
      "Calls,NAME,id,DownloadKB,town,lastCall,messages\r\n"
      "40,\"Smith, John\",1,1200,\"Spring \"\"field\"\"\",2024-05-17T10:00:00.000-05:00,12\r\n"
      "\r\n"
      "3,Mary,2,,Shelbyville,12/31/23,\n"
      "7,Nobody,3,0,,,0";
  UserBase base =
      ReadUserBaseBytes(csv, "u.csv", std::nullopt, SeedName::HostsLine10, DropFileText::Cp437);
  EXPECT_EQ(base.form, UserBaseForm::Csv);
  ASSERT_EQ(base.users.size(), 3u);
  EXPECT_EQ(base.users[0],
            (SeedUser{"Smith, John", "Spring \"field\"", 40, 12, 0, 0, 0, 1200, "05-17-2024"}));
  EXPECT_EQ(base.users[1], (SeedUser{"Mary", "Shelbyville", 3, 0, 0, 0, 0, 0, "12-31-2023"}));
  EXPECT_EQ(base.users[2].lastCall, "");

  const std::string tsv = "name\ttown\tuploads\tuploadkb\nK\xC3\xA4the\tZ\xC3\xBCrich\t4\t99\n";
  UserBase utf8 =
      ReadUserBaseBytes(tsv, "u.tsv", std::nullopt, SeedName::HostsLine10, DropFileText::Utf8);
  // With Utf8 the names are converted to code page 437, so C3 A4 becomes 84 and C3 BC becomes 81.
  // With Cp437, tested next, the bytes stay as they are.
  EXPECT_EQ(utf8.users.at(0), (SeedUser{"K\x84the", "Z\x81rich", 0, 0, 4, 99, 0, 0, ""}));
  UserBase cp437 =
      ReadUserBaseBytes(tsv, "u.tsv", std::nullopt, SeedName::HostsLine10, DropFileText::Cp437);
  EXPECT_EQ(cp437.users.at(0).name, "K\xC3\xA4the");

  auto fault = [](const std::string& bytes, SeedName name = SeedName::HostsLine10) {
    return FailureOf(
        [&] { ReadUserBaseBytes(bytes, "u.csv", UserBaseForm::Csv, name, DropFileText::Cp437); });
  };
  EXPECT_EQ(fault("name,calls\nA,1\nB,-2\n"), "Damaged line 3, field calls: u.csv");
  EXPECT_EQ(fault("name,calls,town\nA,1\n"), "Damaged line 2, field town: u.csv");
  EXPECT_EQ(fault("name,calls\n,4\n"), "Damaged line 2, field name: u.csv");
  EXPECT_EQ(fault("name,calls,lastcall\nA,4,2024-02-30\n"),
            "Damaged line 2, field lastcall: u.csv");
  EXPECT_EQ(fault("name,town\nA,B\n"), "Damaged line 1, field header: u.csv");  // no total
  // An export carries a single name column, so asking for the real name is refused instead of
  // ignored.
  EXPECT_EQ(fault("name,calls\nA,1\n", SeedName::Real),
            "--seed-name takes a user base with two names, not an export: u.csv");
}

TEST(UserBaseTest, DatesOfEachForm) {
  using user_base::DateOfUnixTime;
  using user_base::ReadDate;
  EXPECT_EQ(DateOfUnixTime(0), "01-01-1970");
  EXPECT_EQ(DateOfUnixTime(951782400), "02-29-2000");
  // The last second of 2099 does not fit in a signed 32-bit number, so the time must be carried in
  // a wider type.
  EXPECT_EQ(DateOfUnixTime(4102444799), "12-31-2099");
  EXPECT_EQ(ReadDate("1999-12-31"), "12-31-1999");
  // Two-digit years turn over at 70: 69 is 2069 and 70 is 1970.
  EXPECT_EQ(ReadDate("01/02/69"), "01-02-2069");
  EXPECT_EQ(ReadDate("01/02/70"), "01-02-1970");
  // An empty date is a valid "no date" and gives an empty string; nullopt is kept for text that is
  // no date.
  EXPECT_EQ(ReadDate(""), "");
  EXPECT_EQ(ReadDate("2024-13-01"), std::nullopt);
  EXPECT_EQ(ReadDate("yesterday"), std::nullopt);
}

}  // namespace
}  // namespace kst3x
