/*
 * Checks a layer list in which a lamp picture stands beside each name and a click on either
 * control flips the row. The fixture finds the live rows through the root's "lampara" entry, which
 * holds the lamps; a lamp's UserData leads to its text control. Queued steps read and click these
 * rows while listdlgMorvela2 waits, and the tests then compare what was captured with the returned
 * selection and value. Rows count from 1 in the scripts and in the selection, but from 0 in the
 * vector that rows() gives.
 */
#include "dialogs/listdlg_morvela2.h"

#include <gtest/gtest.h>

#include "dialog_fixture.h"
#include "platform/value/mat_file.h"

namespace calvian::dialogs {
namespace {

using val::Value;

// A picture of one colour, rows x cols x 3.
Value picture(std::size_t rows, std::size_t cols, double level) {
  // One level fills the three colour planes, so a single element is enough for isOn and isOff to
  // tell a picture of 1.0 from one of 0.0.
  return Value::array({rows, cols, 3}, std::vector<double>(rows * cols * 3, level));
}

class LayerList : public DialogTest {
 protected:
  // Ten layers in a list four rows high (rows of 14 pixels).
  LayerListOptions tenLayers() {
    LayerListOptions o;
    for (int i = 1; i <= 10; ++i) o.listString.push_back("capa " + std::to_string(i));
    o.listSize = std::array<double, 2>{160, 56};
    o.encendida = picture(14, 14, 1.0);
    o.apagada = picture(14, 14, 0.0);
    o.name = "Capas";
    return o;
  }
  struct Row {
    hg::Handle lamp, text;
  };
  // Looks the controls up anew on each call, so it has to run while the entry exists, normally
  // inside a queued step. The order of the stored lamps is taken as the row order.
  static std::vector<Row> rows() {
    std::vector<Row> out;
    for (hg::Handle lamp : hg::handlesOf(hg::getappdata(hg::kRoot, "lampara")))
      out.push_back({lamp, hg::get(lamp, "UserData").field("listbox").scalarValue()});
    return out;
  }
  // Lamp value, text value, background and picture must agree. A row that was flipped just in part
  // is neither on nor off, so test the state you expect instead of negating the other.
  static bool isOn(const Row& r) {
    return hg::get(r.lamp, "Value").scalarValue() == 1 &&
           hg::get(r.text, "Value").scalarValue() == 2 &&
           hg::get(r.text, "BackgroundColor") == Value::row({0.9, 0.9, 0.9}) &&
           hg::get(r.lamp, "CData").number(0) == 1.0;
  }
  static bool isOff(const Row& r) {
    return hg::get(r.lamp, "Value").scalarValue() == 0 &&
           hg::get(r.text, "Value").scalarValue() == 0 &&
           hg::get(r.text, "BackgroundColor") == Value::row({1, 1, 1}) &&
           hg::get(r.lamp, "CData").number(0) == 0.0;
  }
  // Gives row numbers from 1. A row counts when its text and its lamp are both visible, so a
  // half-hidden row is missing from the result.
  static std::vector<int> visibleRows() {
    std::vector<int> out;
    const auto rs = rows();
    for (std::size_t i = 0; i < rs.size(); ++i)
      if (hg::get(rs[i].text, "Visible").isText("on") &&
          hg::get(rs[i].lamp, "Visible").isText("on"))
        out.push_back(static_cast<int>(i + 1));
    return out;
  }
  // The root handle stands for "no slider", as it cannot be a slider itself.
  static hg::Handle slider() {
    const hg::Handles s = hg::findall(
        hg::kRoot, hg::Query().type(hg::Type::Uicontrol).where("Style", Value("slider")));
    return s.empty() ? hg::kRoot : s.front();
  }
  void slideTo(double value) {
    // The value is captured by copy because the step runs after slideTo has returned; a reference
    // would dangle.
    user.then("slide", [value] { hg::sliderMoved(slider(), value); });
  }
  void clickText(int row) {
    // The row is looked up when the step runs. At queueing time the window and its controls do not
    // exist yet.
    user.then("click text", [row] { hg::controlActivated(rows()[row - 1].text); });
  }
  void clickLamp(int row) {
    user.then("click lamp", [row] { hg::controlActivated(rows()[row - 1].lamp); });
  }
};

TEST_F(LayerList, RowsStartFromTheFlagsAndAClickOnEitherControlFlipsTheRow) {
  bool startedRight = false, flipped = false;
  user.then("look", [&] {
    const auto rs = rows();
    startedRight = isOn(rs[0]) && isOff(rs[1]) && isOn(rs[2]);
  });
  clickText(2);  // off row, its text: on
  clickLamp(1);  // on row, its lamp: off
  user.then("look again", [&] {
    const auto rs = rows();
    flipped = isOff(rs[0]) && isOn(rs[1]);
  });
  user.press("ok_btn");
  LayerListOptions o = tenLayers();
  // Rows 1 and 3 start on. The clicks turn row 2 on and row 1 off, which leaves {2, 3}.
  o.initialValue = {1, 0, 1, 0, 0, 0, 0, 0, 0, 0};
  const ListdlgResult r = listdlgMorvela2(o);
  EXPECT_TRUE(startedRight);
  EXPECT_TRUE(flipped);
  EXPECT_EQ(r.selection, (std::vector<int>{2, 3}));
  EXPECT_EQ(r.value, 1);
  // OK must clear these root entries. Closing the window is different and leaves "lampara" behind,
  // as a later test expects.
  for (const char* entry : {"lampara", "lamparitaON", "lamparitaOFF", "ListDialogAppData"})
    EXPECT_FALSE(hg::isappdata(hg::kRoot, entry)) << entry;
}

TEST_F(LayerList, TheSliderScrollsTheRowsAndKeepsTheirState) {
  std::vector<std::vector<int>> seen;
  bool lastRowOnAfterScrolling = false;
  user.then("look", [&] { seen.push_back(visibleRows()); });
  slideTo(0);  // bottom: the last four rows
  user.then("look", [&] { seen.push_back(visibleRows()); });
  // Row 10 is clicked while it is in view and read again after scrolling back, so its state has to
  // survive being hidden.
  clickText(10);
  slideTo(1);  // back to the top
  user.then("look", [&] {
    seen.push_back(visibleRows());
    lastRowOnAfterScrolling = isOn(rows()[9]);
  });
  user.press("ok_btn");
  LayerListOptions o = tenLayers();
  // Explicit zeros make row 10 the one row that can appear in the result.
  o.initialValue = std::vector<double>(10, 0.0);
  const ListdlgResult r = listdlgMorvela2(o);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(seen[1], (std::vector<int>{7, 8, 9, 10}));
  EXPECT_EQ(seen[2], (std::vector<int>{1, 2, 3, 4}));
  EXPECT_TRUE(lastRowOnAfterScrolling);
  // A row that is on and out of view at OK is counted.
  EXPECT_EQ(r.selection, (std::vector<int>{10}));
}

TEST_F(LayerList, SelectAllAndNoneActOnRowsOutOfView) {
  // The list shows four rows, so rows 5 to 10 are switched on without having been visible.
  user.press("selectall_btn").press("ok_btn");
  LayerListOptions o = tenLayers();
  o.initialValue = std::vector<double>(10, 0.0);
  ListdlgResult r = listdlgMorvela2(o);
  EXPECT_EQ(r.selection, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

  // OK with no row on still gives value 1. An empty selection alone therefore does not mean that
  // the user cancelled.
  user.press("selectNone_btn").press("ok_btn");
  r = listdlgMorvela2(tenLayers());
  EXPECT_TRUE(r.selection.empty());
  EXPECT_EQ(r.value, 1);
}

TEST_F(LayerList, ListsThatFitShrinkAndNeedNoSlider) {
  double listWidth = 0, textWidth = 0;
  // Starts as true so that the test fails if the step never runs.
  bool hasSlider = true;
  user.then("look", [&] {
    hasSlider = slider() != hg::kRoot;
    textWidth = hg::pixelPosition(rows()[0].text).w;
    listWidth = hg::pixelPosition(tagged("listaDeCapas")).w;
  });
  user.press("cancel_btn");
  LayerListOptions o = tenLayers();
  // Three rows of 14 pixels need 42, far less than the height now allowed.
  o.listString.resize(3);
  o.listSize.reset();  // half the screen: room to spare
  const ListdlgResult r = listdlgMorvela2(o);
  EXPECT_FALSE(hasSlider);
  EXPECT_NEAR(textWidth, 160 - 16 - 14, 1e-6);  // the full width beside the lamp
  // The list is 144 pixels wide and the text 130; the difference is the lamp's 14.
  EXPECT_NEAR(listWidth, 160 - 16, 1e-6);
  EXPECT_EQ(r.value, 0);
  EXPECT_TRUE(r.selection.empty());
}

TEST_F(LayerList, OneNameIsAlwaysShownWithoutSelectButtons) {
  bool shown = false, selectBand = true;
  user.then("look", [&] {
    shown = visibleRows() == std::vector<int>{1};
    selectBand = tagged("selectall_btn") != hg::kRoot;
  });
  user.press("ok_btn");
  LayerListOptions o = tenLayers();
  o.listString = {"única"};
  // A height of 5 is less than one row of 14, yet the single name must be shown.
  o.listSize = std::array<double, 2>{160, 5};
  // No initialValue is given and the row comes back selected, so it starts on.
  EXPECT_EQ(listdlgMorvela2(o).selection, (std::vector<int>{1}));
  EXPECT_TRUE(shown);
  EXPECT_FALSE(selectBand);
}

TEST_F(LayerList, TheCloseBoxGivesNothingAndLeavesTheRowEntries) {
  user.close("Capas");
  const ListdlgResult r = listdlgMorvela2(tenLayers());
  EXPECT_TRUE(r.selection.empty());
  EXPECT_EQ(r.value, 0);
  // The entry outlives its window here, so its presence does not prove that a dialog is open.
  EXPECT_TRUE(hg::isappdata(hg::kRoot, "lampara"));
  EXPECT_TRUE(windows().empty());
}

TEST_F(LayerList, TheDefaultLampsComeFromTheIconFile) {
  LayerListOptions o = tenLayers();
  o.encendida = Value();
  o.apagada = Value();
  // With both pictures empty the dialog needs the icon file, and it must fail without leaving a
  // window.
  EXPECT_THROW(listdlgMorvela2(o), Error);  // no botones.mat yet
  EXPECT_TRUE(windows().empty());

  Value images = Value::structure();
  // The sides differ, 12 rows by 10 columns, so that mixing them up would show in the lamp's size.
  images.setField("lamparitaON", picture(12, 10, 1.0));
  images.setField("lamparitaOFF", picture(12, 10, 0.0));
  val::saveMat(folder() / "share" / "botones.mat", {{"IMAGENES", images}});
  hg::PixelRect lamp{};
  user.then("look", [&] { lamp = hg::pixelPosition(rows()[0].lamp); });
  user.press("ok_btn");
  listdlgMorvela2(o);
  EXPECT_NEAR(lamp.w, 12, 1e-6);  // the picture's rows give the lamp's width
  EXPECT_NEAR(lamp.h, 10, 1e-6);  // and its columns the row height
}

TEST_F(LayerList, TheCallingFormReadsPairsInAnyCase) {
  user.press("ok_btn");
  // The names are written in mixed case on purpose. The flags {0, 1} switch on just the second
  // name, hence {2}.
  const ListdlgResult r = listdlgMorvela2FromArgs(
      {"liststring", Value::cellRow({Value("a"), Value("b")}), "initialValue", Value::row({0, 1}),
       "SelectionMode", "multiple", "OKstring", "Sí", "encendida", picture(14, 14, 1), "apagada",
       picture(14, 14, 0)});
  EXPECT_EQ(r.selection, (std::vector<int>{2}));
  try {
    listdlgMorvela2FromArgs({"liststring", Value::cellRow({Value("a")}), "Colour", "red",
                             "encendida", picture(14, 14, 1), "apagada", picture(14, 14, 0)});
    ADD_FAILURE();
  } catch (const Error& e) {
    // The message repeats the name as the caller spelled it, and its two blanks after the full
    // stop are part of the comparison.
    EXPECT_STREQ(e.what(), "Unknown parameter name passed to listdlgMORVELA2.  Name was Colour");
  }
}

}  // namespace
}  // namespace calvian::dialogs
