// The contour window's line-type band: editing a type, building the list, the pictures of both
// from the real renderer, and the types the levels take in turn.
#include "contours/line_types.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <map>

#include "contour_window_fixture.h"
#include "platform/graphics/axes_picture.h"
#include "platform/render/axes_picture_maker.h"

namespace calvian::contours {
namespace {

// The renderer needs one GUI application for the whole run; offscreen, so no display is needed.
void ensureGuiApplication() {
  // QGuiApplication keeps references to argc and argv for as long as it lives, so they are static
  // and outlast this call, as the application does.
  static int argc = 1;
  static char name[] = "contours_tests";
  static char* argv[] = {name, nullptr};
  if (QGuiApplication::instance() != nullptr) return;
  // Qt picks its platform when the application is constructed, so the variable must be set before
  // that; a platform already named in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication app(argc, argv);
}

// Starts each test from the built-in line type, both as the edited example and as the list, with
// the renderer that draws the button pictures installed.
class LineTypesTest : public ContourWindowTest {
 protected:
  LineTypesTest() {
    ensureGuiApplication();
    // The installed pointer refers to a member of this fixture. The destructor body withdraws it
    // before pictures_ is destroyed, so nothing can draw through a dead object.
    hg::installAxesPictureMaker(&pictures_);
    contourState().ejemploTipoLineas = builtInLineType();
    contourState().TipoLineas = builtInLineType();
    // A "default" of 1 marks a list that holds only the built-in type; appending a type turns it
    // to 0.
    contourState().TipoLineas.setField("default", Value(1.0));
  }
  ~LineTypesTest() override { hg::installAxesPictureMaker(nullptr); }

  static LineTypes list() { return lineTypesOf(contourState().TipoLineas); }
  static double isDefault() { return contourState().TipoLineas.findField("default")->number(0); }
  static double width() {
    return contourState().ejemploTipoLineas.findField("LineWidth")->number(0);
  }
  // The line-type band is usable once data points are chosen.
  void openWithData(int points = 20) {
    survey(points);
    openWindow();
    choosePolygon({{4.1, 3.2}, {31.6, 2.9}, {31.2, 25.3}, {4.6, 24.7}});
  }
  // The colour is queued before pushbutton12 is pressed, because that press opens the chooser that
  // takes it. The style and width presses start from the type last edited, not from the built-in
  // one.
  void edit(const hg::Rgb& color, int stylePresses, int thicker) {
    dialogs.chooseColor(color);
    press("pushbutton12");
    for (int i = 0; i < stylePresses; ++i) press("pushbutton13");
    for (int i = 0; i < thicker; ++i) press("pushbutton17");
  }

  // The colour of a pixel of a picture (rows x columns x 3).
  static hg::Rgb pixel(const Value& picture, std::size_t r, std::size_t c) {
    // Values are stored column by column, one whole plane per colour. In a 20 x 30 picture, pixel
    // (2, 3) has red at 2 + 3 * 20 = 62, green at 662 and blue at 1262.
    const std::size_t rows = picture.dims()[0], plane = rows * picture.dims()[1];
    const auto v = picture.numbers();
    return {v[r + c * rows], v[r + c * rows + plane], v[r + c * rows + 2 * plane]};
  }

 private:
  render::RenderedAxesPictures pictures_;
};

TEST_F(LineTypesTest, BuildingTheListAsATable) {
  openWithData();
  struct Step {
    const char* button;
    std::size_t types;
    double isDefault;
  };
  // The first append replaces the default type, so the count stays 1; the second makes 2. Removing
  // the last typed one brings the default back, and a further removal changes nothing, so the list
  // never becomes empty.
  for (const Step& s :
       {Step{"pushbutton14", 1, 0}, Step{"pushbutton14", 2, 0}, Step{"pushbutton18", 1, 0},
        Step{"pushbutton18", 1, 1}, Step{"pushbutton18", 1, 1}}) {
    press(s.button);
    EXPECT_EQ(list().color.size(), s.types) << s.button;
    EXPECT_EQ(isDefault(), s.isDefault) << s.button;
  }
  EXPECT_EQ(list().width.front(), 0.5);
  EXPECT_EQ(list().style.front(), "-");
  EXPECT_EQ(hg::get(handles()["pushbutton18"], "Enable").str(), "on");
  // The remove button shows the append triangle mirrored.
  const Value add = hg::get(handles()["pushbutton14"], "CData");
  const Value remove = hg::get(handles()["pushbutton18"], "CData");
  ASSERT_EQ(add.dims().size(), 3u);
  ASSERT_EQ(remove.dims()[1], add.dims()[1]);
  const std::size_t cols = add.dims()[1];
  for (std::size_t c = 0; c < cols; ++c)
    for (std::size_t r = 0; r < add.dims()[0]; ++r)
      ASSERT_EQ(pixel(add, r, c), pixel(remove, r, cols - 1 - c)) << r << " " << c;
  // Two differing pixels in one row show that the triangle is really drawn; a picture of a single
  // colour would pass the mirror loop too.
  EXPECT_NE(pixel(add, 8, 3), pixel(add, 8, 12));
  // Width: "<" at 0.5 disables itself, ">" re-enables it.
  press("pushbutton16");
  EXPECT_EQ(width(), 0.5);
  EXPECT_EQ(hg::get(handles()["pushbutton16"], "Enable").str(), "off");
  press("pushbutton17");
  EXPECT_EQ(width(), 1);
  EXPECT_EQ(hg::get(handles()["pushbutton16"], "Enable").str(), "on");
  // Three style presses return to the start.
  std::string seen;
  for (int i = 0; i < 3; ++i) {
    press("pushbutton13");
    seen += lineTypesOf(contourState().ejemploTipoLineas).style.front() + " ";
  }
  EXPECT_EQ(seen, "-- : - ");
  // A cancelled colour chooser keeps the colour.
  dialogs.cancel();
  press("pushbutton12");
  EXPECT_EQ(lineTypesOf(contourState().ejemploTipoLineas).color.front(), (hg::Rgb{0, 0, 0}));
}

TEST_F(LineTypesTest, PicturesOfTheEditedTypeAndOfTheList) {
  openWithData();
  edit({0, 0, 1}, 0, 3);
  const Value button = hg::get(handles()["pushbutton13"], "CData");
  ASSERT_EQ(button.dims().size(), 3u);
  const std::size_t rows = button.dims()[0], cols = button.dims()[1];
  const hg::Rgb blue{0, 0, 1};
  std::size_t across = 0;
  // Exact comparison counts only pixels of pure blue. Nine tenths of the middle row must match,
  // which leaves room for margins at the ends, while the top row must have none, so the stroke is
  // a band and not a fill.
  for (std::size_t c = 0; c < cols; ++c) across += pixel(button, rows / 2, c) == blue;
  EXPECT_GT(across, cols * 9 / 10);
  for (std::size_t c = 0; c < cols; ++c) EXPECT_NE(pixel(button, 0, c), blue);
  // Three types: red, green, blue, thick and solid; the strokes run in list order.
  press("pushbutton18");
  for (const hg::Rgb& c : {hg::Rgb{1, 0, 0}, hg::Rgb{0, 1, 0}, hg::Rgb{0, 0, 1}}) {
    edit(c, 0, 0);
    press("pushbutton14");
  }
  const Value sample = hg::get(handles()["pushbutton15"], "CData");
  ASSERT_EQ(sample.dims().size(), 3u);
  std::vector<int> order;
  const std::size_t mid = sample.dims()[0] / 2;
  // Notes a colour only when it differs from the last one noted, and skips pixels that are not
  // pure red, green or blue. Red, red, white, green gives 0, 1.
  for (std::size_t c = 0; c < sample.dims()[1]; ++c) {
    const hg::Rgb p = pixel(sample, mid, c);
    for (int k = 0; k < 3; ++k)
      if (p[static_cast<std::size_t>(k)] == 1 && p[static_cast<std::size_t>((k + 1) % 3)] == 0 &&
          p[static_cast<std::size_t>((k + 2) % 3)] == 0 && (order.empty() || order.back() != k))
        order.push_back(k);
  }
  // Four strokes are the fewest that show the list starting over, as blue (2) is followed by red
  // (0).
  ASSERT_GE(order.size(), 4u);
  for (std::size_t i = 1; i < order.size(); ++i) EXPECT_EQ(order[i], (order[i - 1] + 1) % 3) << i;
}

TEST_F(LineTypesTest, LevelsTakeTheTypesInListOrder) {
  openWithData(40);
  const std::vector<std::string> styles = {"--", ":", "-"};
  // One style press before each append steps on from "-", giving "--", ":" and "-" in turn.
  for (int k = 0; k < 3; ++k) {
    edit({0.1 * k, 0, 0}, 1, 0);
    press("pushbutton14");
  }
  ASSERT_EQ(list().style, styles);
  chooseMethod(3);
  typeLevels("622", "4", "634");
  calculate();
  // The map is keyed by height, so several lines of one level count once and the styles come out
  // from the lowest level up. Levels 622, 626, 630 and 634 are four against three types, so the
  // last takes the first style again.
  std::map<double, std::string> styleOfLevel;
  for (hg::Handle h : contourState().results.TIN.H)
    styleOfLevel[hg::zdataOf(h)[0]] = hg::get(h, "LineStyle").str();
  ASSERT_EQ(styleOfLevel.size(), 4u);
  std::vector<std::string> got;
  for (const auto& [level, style] : styleOfLevel) got.push_back(style);
  EXPECT_EQ(got, (std::vector<std::string>{"--", ":", "-", "--"}));
}

}  // namespace
}  // namespace calvian::contours
