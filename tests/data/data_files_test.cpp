// The data files the build generates from data/: complete language files, files that load back
// with the values of their sources, pictures of the declared size, the built-in north arrows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "gui_application.h"
#include "mkdata/buttons_file.h"
#include "mkdata/icon_list.h"
#include "mkdata/icon_render.h"
#include "mkdata/language_texts.h"
#include "mkdata/menu_definitions.h"
#include "mkdata/north_shapes.h"
#include "mkdata/tip_list.h"
#include "platform/value/mat_file.h"

namespace calvian::mkdata {
namespace {

namespace fs = std::filesystem;
using test::ensureGuiApplication;
using val::Value;

const fs::path kSources = CALVIAN_DATA_SOURCE;
const fs::path kShare = CALVIAN_SHARE;

// Gives the .txt files whose stem begins with the prefix, or an empty list when the folder does
// not exist. They are sorted because directory_iterator promises no order.
std::vector<fs::path> filesIn(const fs::path& folder, const std::string& prefix = "") {
  std::vector<fs::path> files;
  if (!fs::is_directory(folder)) return files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".txt" && entry.path().stem().string().starts_with(prefix))
      files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

// The keys are the field names of the struct held by the file's first variable. Returning them as
// a set puts them in the sorted order that set_difference requires.
std::set<std::string> keysOf(const fs::path& languageSource) {
  const val::MatVariables file = languageFile(languageSource);
  const std::vector<std::string>& names = file.front().second.fieldNames();
  return {names.begin(), names.end()};
}

// Each key is preceded by a space, so the text can follow a message word directly.
std::string listed(const std::set<std::string>& keys) {
  std::string text;
  for (const std::string& k : keys) text += " " + k;
  return text;
}

// Each generated file with the variables its sources give.
std::vector<std::pair<std::string, val::MatVariables>> expectedFiles() {
  // Runs the generator's own functions over the sources in memory, so the files on disk can be
  // compared with what the sources give now. EN.txt gives EN.mat, a source ENmenu1.txt gives
  // ENmenu1.mat, and tips/EN.txt gives ENtips.mat.
  std::vector<std::pair<std::string, val::MatVariables>> files;
  for (const fs::path& source : filesIn(kSources / "lang")) {
    const std::string code = source.stem().string();
    files.emplace_back(code + ".mat", languageFile(source));
    for (const fs::path& menu : filesIn(kSources / "menus", code + "menu"))
      files.emplace_back(menu.stem().string() + ".mat", menuFile(menu));
    // Tips are optional: a language without a tips source simply adds no tips file to the list.
    if (fs::exists(kSources / "tips" / (code + ".txt")))
      files.emplace_back(code + "tips.mat", tipsFile(kSources / "tips" / (code + ".txt")));
  }
  // The application must exist before buttonsFile, which is handed renderIcon to draw the
  // pictures.
  ensureGuiApplication();
  files.emplace_back("botones.mat", buttonsFile(kSources / "icons" / "icons.txt",
                                                kSources / "toolbars.txt", renderIcon));
  files.emplace_back("nortes.mat", northShapesFile(kSources / "nortes.txt"));
  return files;
}

TEST(DataFiles, EveryLanguageHasExactlyTheKeysOfEnglishAndItsMenus) {
  const std::set<std::string> english = keysOf(kSources / "lang" / "EN.txt");
  EXPECT_FALSE(english.empty());
  const std::vector<fs::path> languages = filesIn(kSources / "lang");
  // With EN.txt alone the comparison would be of English with itself and could not fail.
  EXPECT_GE(languages.size(), 2u);
  for (const fs::path& source : languages) {
    const std::set<std::string> keys = keysOf(source);
    std::set<std::string> missing, extra;
    // The order of the two ranges decides the meaning: English minus this language gives the
    // missing keys, and the reverse below gives the extra ones. With a, b in English and b, c
    // here, a is missing and c is extra.
    std::set_difference(english.begin(), english.end(), keys.begin(), keys.end(),
                        std::inserter(missing, missing.end()));
    std::set_difference(keys.begin(), keys.end(), english.begin(), english.end(),
                        std::inserter(extra, extra.end()));
    EXPECT_TRUE(missing.empty()) << source << " lacks" << listed(missing);
    EXPECT_TRUE(extra.empty()) << source << " has keys that EN.txt lacks:" << listed(extra);
    const std::string code = source.stem().string();
    EXPECT_TRUE(fs::exists(kSources / "menus" / (code + "menu1.txt"))) << code;
  }
}

TEST(DataFiles, GeneratedFilesLoadBackWithTheValuesOfTheirSources) {
  for (const auto& [name, expected] : expectedFiles()) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(fs::exists(kShare / name));
    const val::MatVariables loaded = val::loadMat(kShare / name);
    // The sizes must agree before the loop, which indexes both lists by the same i; the variables
    // must therefore also come in the same order.
    ASSERT_EQ(loaded.size(), expected.size());
    for (std::size_t i = 0; i < loaded.size(); ++i) {
      EXPECT_EQ(loaded[i].first, expected[i].first);
      EXPECT_TRUE(loaded[i].second.identical(expected[i].second)) << loaded[i].first;
    }
  }
}

TEST(DataFiles, PicturesHaveTheSizeGivenInSizeOrTheirOwn) {
  // The icon list gives the expected sizes and the generated file the actual ones, so a file built
  // from an older list fails here.
  const IconList list = parseIconList(kSources / "icons" / "icons.txt");
  const val::MatVariables buttons = val::loadMat(kShare / "botones.mat");
  const Value* pictures = val::findVariable(buttons, "IMAGENES");
  ASSERT_NE(pictures, nullptr);
  const Value& size = pictures->field("size");
  // The size is a row of two numbers, height first and then width, the same order as the rows and
  // columns of a picture.
  ASSERT_EQ(size.dims(), (val::Dims{1, 2}));
  const auto height = static_cast<std::size_t>(size.number(0));
  const auto width = static_cast<std::size_t>(size.number(1));
  EXPECT_EQ(height, list.height);
  EXPECT_EQ(width, list.width);

  for (const char* name : {"LogoMorvela", "encendida", "apagada"})
    EXPECT_TRUE(pictures->hasField(name)) << name;
  for (const IconEntry& icon : list.icons) {
    SCOPED_TRACE(icon.name);
    const Value& picture = pictures->field(icon.name);
    // Each icon is checked against its own entry, which may differ from the common size, with
    // three planes for the colours.
    EXPECT_EQ(picture.dims(), (val::Dims{icon.height, icon.width, 3}));
    const std::vector<double> rgb = picture.toVector();
    // A NaN fails this range check too, as both comparisons are false for it.
    EXPECT_TRUE(std::all_of(rgb.begin(), rgb.end(), [](double x) { return x >= 0 && x <= 1; }));
  }
  // The lamps are toolbar-sized toggle pictures.
  EXPECT_EQ(pictures->field("encendida").dims(), (val::Dims{height, width, 3}));
  EXPECT_EQ(pictures->field("apagada").dims(), (val::Dims{height, width, 3}));
}

TEST(DataFiles, ToolbarTooltipsAreKeysOfTheLanguageTexts) {
  const std::set<std::string> english = keysOf(kSources / "lang" / "EN.txt");
  const val::MatVariables buttons = val::loadMat(kShare / "botones.mat");
  // Toolbar 3 has four columns and the others three, but in all six the tooltip key is in the
  // third column, index 2.
  for (int i = 1; i <= 6; ++i) {
    const Value* toolbar = val::findVariable(buttons, "botonera" + std::to_string(i));
    ASSERT_NE(toolbar, nullptr) << i;
    ASSERT_TRUE(toolbar->isCell());
    EXPECT_EQ(toolbar->cols(), i == 3 ? 4u : 3u);
    for (std::size_t r = 0; r < toolbar->rows(); ++r)
      EXPECT_TRUE(english.count(toolbar->cellAt(r, 2).str()))
          << "botonera" << i << " row " << r + 1 << ": " << toolbar->cellAt(r, 2).str();
  }
}

// The shipped shapes are the two built-in north-arrow styles, so the file changes nothing.
TEST(DataFiles, NorthShapesAreTheBuiltInStyles) {
  const val::MatVariables file = val::loadMat(kShare / "nortes.mat");
  const Value* nortes = val::findVariable(file, "nortes");
  ASSERT_NE(nortes, nullptr);
  ASSERT_TRUE(nortes->isCell());
  ASSERT_EQ(nortes->numel(), 2u);

  // Points are joined in order, and a NaN pair lifts the pen. Here come the arrow, the letter N
  // and then the circle.
  std::vector<std::pair<double, double>> style1 = {
      {0, 0},       {0, 0.9},     {-0.05, 0.6}, {0, 0.9},    {0.05, 0.6}, {NAN, NAN},
      {-0.2, -0.7}, {-0.2, -0.1}, {0.2, -0.7},  {0.2, -0.1}, {NAN, NAN}};
  // The 64 points go round in steps of 0.1 radian; the last is at 6.3, just past a full turn of
  // about 6.283, so the circle closes. With the 11 points above, the shape has 75 rows.
  for (int k = 0; k <= 63; ++k) style1.emplace_back(std::cos(k * 0.1), std::sin(k * 0.1));
  // At 30 degrees s is 0.5 and c about 0.866, so the lower corners of the second arrow lie on the
  // unit circle, at (-0.5, -0.866) and (0.5, -0.866).
  const double s = std::sin(std::numbers::pi / 6), c = std::cos(std::numbers::pi / 6);
  const std::vector<std::pair<double, double>> style2 = {
      {0, 0.3}, {-s, -c},   {0, -0.3},   {0, 0.3},    {s, -c},    {0, -0.3},
      {0, 0.3}, {NAN, NAN}, {-0.2, 0.3}, {-0.2, 0.9}, {0.2, 0.3}, {0.2, 0.9}};

  for (const auto& [index, points] : {std::pair{0, style1}, std::pair{1, style2}}) {
    const Value& shape = nortes->cellAt(index);
    // The row count must match exactly before the loop reads the shape row by row.
    ASSERT_EQ(shape.dims(), (val::Dims{points.size(), 2})) << "style " << index + 1;
    for (std::size_t r = 0; r < points.size(); ++r) {
      const auto [x, y] = points[r];
      // NaN is not near anything, itself included, so pen lifts are tested apart, and both
      // coordinates must be NaN.
      if (std::isnan(x)) {
        EXPECT_TRUE(std::isnan(shape.number(r, 0)) && std::isnan(shape.number(r, 1))) << r;
        continue;
      }
      // The tolerance absorbs rounding in the last digits of the sines and cosines, far below
      // anything visible in a shape of about unit size.
      EXPECT_NEAR(shape.number(r, 0), x, 1e-12) << "style " << index + 1 << " row " << r;
      EXPECT_NEAR(shape.number(r, 1), y, 1e-12) << "style " << index + 1 << " row " << r;
    }
  }
}

}  // namespace
}  // namespace calvian::mkdata
