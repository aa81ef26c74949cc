/*
 * Checks the font name list, which joins the installed families with a fixed set of PostScript
 * names, sorts them without regard to case and keeps one of two names that differ just in case.
 * The families come from the scripted system object and are cached between calls, so a test must
 * set them before its first call.
 */
#include "dialogs/listfonts_morvela.h"

#include <gtest/gtest.h>

#include "dialog_fixture.h"
#include "scripted_dialogs.h"

namespace calvian::dialogs {
namespace {

class Listfonts : public DialogTest {
 protected:
  // Clearing on both sides keeps families cached by another test out of this one, and scripted
  // families out of the next.
  Listfonts() { clearFontListCache(); }
  ~Listfonts() override { clearFontListCache(); }
  hg::ScriptedDialogs system;
};

TEST_F(Listfonts, InstalledFamiliesAndPostScriptNamesSortedWithoutCaseTwins) {
  system.setFontFamilies({"DejaVu Sans", "Liberation Serif", "courier", "Noto Sans Mono"});
  const std::vector<std::string> fonts = listfontsMORVELA();
  // Four families and eleven PostScript names give 14, not 15, because "courier" meets its
  // PostScript twin and the installed spelling stays.
  EXPECT_EQ(fonts, (std::vector<std::string>{"AvantGarde", "Bookman", "courier", "DejaVu Sans",
                                             "Helvetica", "Helvetica-Narrow", "Liberation Serif",
                                             "NewCenturySchoolBook", "Noto Sans Mono", "Palatino",
                                             "Symbol", "Times", "ZapfChancery", "ZapfDingbats"}));
  EXPECT_TRUE(console.empty());  // no note about the system
}

TEST_F(Listfonts, TheFamiliesAreReadOncePerRun) {
  system.setFontFamilies({"DejaVu Sans"});
  listfontsMORVELA();
  // The first call has already filled the cache, so this change must not show.
  system.setFontFamilies({"Installed Later"});
  const auto fonts = listfontsMORVELA();
  EXPECT_NE(std::find(fonts.begin(), fonts.end(), "DejaVu Sans"), fonts.end());
  EXPECT_EQ(std::find(fonts.begin(), fonts.end(), "Installed Later"), fonts.end());
}

TEST_F(Listfonts, AnObjectAddsItsFontOnceWhateverItsCase) {
  system.setFontFamilies({"DejaVu Sans"});
  const hg::Handle f = hg::create(hg::Type::Figure, hg::kRoot, {{"Visible", "off"}});
  const hg::Handle t = hg::create(hg::Type::Uicontrol, f, {{"FontName", "Comic Neue"}});
  const hg::Handle same = hg::create(hg::Type::Uicontrol, f, {{"FontName", "DEJAVU SANS"}});
  // Counts the names that match once lower-cased, so two spellings of one font would give 2. The
  // cast to unsigned char is needed because std::tolower is undefined for negative values.
  auto count = [](const std::vector<std::string>& v, const std::string& lower) {
    return std::count_if(v.begin(), v.end(), [&](const std::string& s) {
      std::string l = s;
      for (char& c : l) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return l == lower;
    });
  };
  const auto withOwn = listfontsMORVELA(t);
  EXPECT_EQ(count(withOwn, "comic neue"), 1);
  EXPECT_EQ(count(listfontsMORVELA(same), "dejavu sans"), 1);
  // An object whose font cannot be read adds nothing.
  hg::deleteObject(t);
  // One family plus the eleven PostScript names make 12; the deleted control adds none.
  EXPECT_EQ(listfontsMORVELA(t).size(), 12u);
}

TEST_F(Listfonts, WithoutInstalledFamiliesThePostScriptNamesRemain) {
  EXPECT_EQ(listfontsMORVELA().size(), 11u);
}

}  // namespace
}  // namespace calvian::dialogs
