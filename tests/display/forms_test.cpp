// The form table: every row is found by its format and its name, no two
// rows share a name or an extension, and each form a sysop may ask for
// lands where the writers look for it.
#include "display/forms.h"

#include <gtest/gtest.h>

#include <set>

#include "text/fields.h"

namespace kst3x {
namespace {

TEST(FormTableTest, EachRowIsFoundByItsFormatAndItsNameAndNoTwoShareANameOrExtension) {
  std::set<std::string> names;
  std::set<std::string> extensions;
  for (const DisplayForm* form : DisplayForms()) {
    SCOPED_TRACE(form->name);
    EXPECT_EQ(&FormOf(form->format), form);
    EXPECT_TRUE(names.insert(UpperAscii(form->name)).second);
    EXPECT_TRUE(extensions.insert(UpperAscii(form->extension)).second);
    EXPECT_NE(form->write, nullptr);
    // Only a form a host reads back may be named to the viewer or found by extension.
    std::optional<BulletinFormat> named = FormatNamed(UpperAscii(form->name));
    EXPECT_EQ(named.has_value(), form->code != nullptr);
    if (named) {
      EXPECT_EQ(*named, form->format);
    }
    BulletinFormat byPath = FormatOfPath("b/TOP10." + std::string(form->extension), {});
    EXPECT_EQ(byPath, form->code != nullptr ? form->format : BulletinFormat::AtCodes);
  }
  EXPECT_EQ(FormOf(BulletinFormat::AtCodes).place, FormPlace::Bulletin);
  EXPECT_EQ(FormOf(BulletinFormat::Html).place, FormPlace::Page);
}

TEST(FormTableTest, EveryFormBesideABulletinIsChosenByItsNameAndTheBulletinsOwnIsNot) {
  BulletinFormats chosen;
  for (std::string_view name : BesideFormNames()) EXPECT_TRUE(ChooseForm(chosen, name)) << name;
  EXPECT_EQ(chosen.twins, TwinFormats());
  EXPECT_TRUE(chosen.html);
  EXPECT_FALSE(chosen.json);
  BulletinFormats none;
  EXPECT_FALSE(ChooseForm(none, "bbs"));
  EXPECT_FALSE(ChooseForm(none, "json"));
  EXPECT_TRUE(none.twins.empty());
  EXPECT_FALSE(none.html);
}

}  // namespace
}  // namespace kst3x
