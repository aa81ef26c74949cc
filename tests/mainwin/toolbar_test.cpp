/*
 * Builds the program's six toolbars from small hand-made definitions and checks where each button
 * lands, what it stores and whether it shows. The fixture supplies a definition file and a hidden
 * window; a test must make the window first, since initBotonesCalvian takes no window argument,
 * and then reads the resulting handles back from the shared program state. Corner buttons get the
 * closest look, because each is tied by name to a toolbar-2 button and its picture is cut from
 * that host's picture.
 */
#include <gtest/gtest.h>

#include "mainwin/corner_picture.h"
#include "mainwin/init_botones_calvian.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/value/error.h"
#include "program_test_support.h"

namespace calvian {
namespace {

using val::Value;

// A picture whose every value tells its place: (row + 100 * column + 10000 * plane) / 1e6.
Value numberedPicture(std::size_t rows, std::size_t cols) {
  // Storage is column by column, then plane by plane. In a 24 x 24 picture, row 3 of column 1 in
  // the second plane is element 2 + 576 = 578 and holds (3 + 100 + 10000) / 1e6 = 0.010103, so a
  // misplaced pixel shows which one it was.
  std::vector<double> v(rows * cols * 3);
  for (std::size_t p = 0; p < 3; ++p)
    for (std::size_t c = 0; c < cols; ++c)
      for (std::size_t r = 0; r < rows; ++r)
        v[r + rows * c + rows * cols * p] =
            static_cast<double>(r + 1 + 100 * (c + 1) + 10000 * p) / 1e6;
  return Value::array({rows, cols, 3}, std::move(v));
}

// Each definition must have at least `columns` texts, because def[c] is read without a bounds
// check; texts beyond that are ignored.
Value rows(std::initializer_list<std::vector<std::string>> defs, std::size_t columns) {
  Value cell = Value::cell(defs.size(), columns);
  std::size_t r = 0;
  for (const auto& def : defs) {
    for (std::size_t c = 0; c < columns; ++c) cell.cellAt(r, c) = Value(def[c]);
    ++r;
  }
  return cell;
}

class ToolbarTest : public test::ProgramTest {
 protected:
  // The size field and the real picture size both come from h and w, so they agree. The columns
  // are picture field, callback and tag; toolbar 3 has a fourth naming its toolbar-2 host by tag.
  // Its rows list B before A, with one unknown host between, so that placement by host can be told
  // from placement by row order.
  ImagenesFile file(double h, double w) {
    ImagenesFile f;
    f.IMAGENES = Value::structure();
    f.IMAGENES.setField("size", Value::row({h, w}));
    f.IMAGENES.setField("pic",
                        numberedPicture(static_cast<std::size_t>(h), static_cast<std::size_t>(w)));
    f.botonera[0] = rows({{"pic", "k72('nuevo')", "BTNnuevo"},
                          {"pic", "k72('deshacer')", "INFOnadaParaDeshacer"},
                          {"pic", "k72('rehacer')", "INFOnadaParaRehacer"}},
                         3);
    f.botonera[1] =
        rows({{"pic", "k72('a')", "A"}, {"pic", "k72('b')", "B"}, {"pic", "k72('c')", "C"}}, 3);
    f.botonera[2] = rows({{"pic", "k72('cb')", "KB", "B"},
                          {"pic", "k72('lost')", "KLOST", "nobody"},
                          {"pic", "k72('ca')", "KA", "A"}},
                         4);
    f.botonera[3] = rows({{"pic", "k72('l1')", "L1"}, {"pic", "k72('l2')", "L2"}}, 3);
    f.botonera[4] = rows({{"pic", "k72('p1')", "P1"}}, 3);
    f.botonera[5] = rows({{"pic", "k72('s1')", "S1"}}, 3);
    return f;
  }

  void makeWindow(double height) {
    programState().fig = hg::create(
        hg::Type::Figure, hg::kRoot,
        {{"Visible", "off"}, {"Units", "pixels"}, {"Position", Value::row({0, 0, 800, height})}});
  }

  static std::vector<double> pos(hg::Handle h) { return hg::get(h, "Position").toVector(); }
  static std::string userData(hg::Handle h) { return hg::get(h, "UserData").str(); }
};

TEST_F(ToolbarTest, WorkedExampleLayoutOfTheSixToolbars) {
  makeWindow(600);
  initBotonesCalvian(file(24, 24));
  const ProgramState& s = programState();
  ASSERT_EQ(s.sax_botonera1.size(), 3u);
  // The top row leaves 2 pixels above it: 600 - 24 - 2 = 574. Its buttons then run rightwards, one
  // width apart.
  EXPECT_EQ(pos(s.sax_botonera1[0]), (std::vector<double>{0, 574, 24, 24}));
  EXPECT_EQ(pos(s.sax_botonera1[1]), (std::vector<double>{24, 574, 24, 24}));
  EXPECT_EQ(pos(s.sax_botonera2[0]), (std::vector<double>{4, 526, 24, 24}));
  EXPECT_EQ(pos(s.sax_botonera2[1]), (std::vector<double>{4, 502, 24, 24}));
  // The second column starts after the left margin, one button and a gap of a sixth of a button: 4
  // + 24 + 24 / 6 = 32.
  EXPECT_EQ(pos(s.sax_botonera4[0]), (std::vector<double>{32, 526, 24, 24}));
  EXPECT_EQ(pos(s.sax_botonera4[1]), (std::vector<double>{32, 502, 24, 24}));
  EXPECT_EQ(pos(s.sax_botonera5[0]), (std::vector<double>{32, 406, 24, 24}));
  EXPECT_EQ(pos(s.sax_botonera6[0]), (std::vector<double>{32, 382, 24, 24}));

  // The corner row naming no toolbar-2 button makes no button and leaves no gap.
  ASSERT_EQ(s.sax_botonera3.size(), 2u);
  EXPECT_EQ(hg::tagOf(s.sax_botonera3[0]), "KB");
  // A corner button is a quarter of its host, 24 / 4 = 6, flush with the host's right edge and 2
  // pixels above its bottom: B stands at (4, 502), giving x = 4 + 24 - 6 = 22 and y = 502 + 2 =
  // 504.
  EXPECT_EQ(pos(s.sax_botonera3[0]), (std::vector<double>{22, 504, 6, 6}));
  EXPECT_EQ(hg::tagOf(s.sax_botonera3[1]), "KA");
  EXPECT_EQ(pos(s.sax_botonera3[1]), (std::vector<double>{22, 528, 6, 6}));

  // A toolbar-2 button stores the tag of its corner button; one without a corner, such as C,
  // stores "dummy".
  EXPECT_EQ(userData(s.sax_botonera1[0]), "dummy");
  EXPECT_EQ(userData(s.sax_botonera2[0]), "KA");
  EXPECT_EQ(userData(s.sax_botonera2[1]), "KB");
  EXPECT_EQ(userData(s.sax_botonera2[2]), "dummy");
  EXPECT_EQ(userData(s.sax_botonera4[0]), "BTNBotoneraFlotanteDibujarLineas");
  EXPECT_EQ(userData(s.sax_botonera5[0]), "dummy");
  EXPECT_EQ(userData(s.sax_botonera6[0]), "BTNBotoneraFlotanteSeleccionar");
  for (int k : {1, 2, 3}) EXPECT_TRUE(hg::isVisible(programState().botonera(k).front())) << k;
  for (int k : {4, 5, 6}) EXPECT_FALSE(hg::isVisible(programState().botonera(k).front())) << k;

  // The undo and redo handles kept in the state carry the tags of the second and third rows of
  // toolbar 1.
  EXPECT_EQ(hg::tagOf(s.BTNUndo), "INFOnadaParaDeshacer");
  EXPECT_EQ(hg::tagOf(s.BTNRedo), "INFOnadaParaRehacer");
  EXPECT_EQ(hg::get(s.sax_botonera1[0], "Callback").str(), "k72('nuevo')");
  EXPECT_EQ(hg::get(s.sax_botonera1[0], "String").str(), "");
}

TEST_F(ToolbarTest, ButtonsOfTwentyPixelsRoundTheOffsets) {
  makeWindow(600);
  initBotonesCalvian(file(20, 20));
  const ProgramState& s = programState();
  EXPECT_EQ(pos(s.sax_botonera4[0])[0], 4 + 20 + 3);  // 20 / 6 = 3.33
  EXPECT_EQ(pos(s.sax_botonera3[0])[2], 5);           // 20 / 4
}

TEST_F(ToolbarTest, CornerPictureIsTheMarkedLowerRightCornerOfItsHost) {
  const Value host = numberedPicture(24, 24);
  const int a = 6;
  const Value corner = cornerPicture(host, 24, 24, a);
  ASSERT_EQ(corner.dims(), (val::Dims{7, 7, 3}));
  for (std::size_t p = 0; p < 3; ++p)
    for (int c = 1; c <= 7; ++c)
      for (int r = 1; r <= 7; ++r) {
        // For a = 6 the mark is a triangle: row 2 has only column 6 and row 6 has columns 2 to 6,
        // 15 pixels in all. Row 7 and column 7 keep the host's pixels, as does the part above the
        // diagonal.
        const bool marked = r <= a && c <= a && c >= a - r + 2;
        const double want =
            marked ? 1.0
                   : host.number(static_cast<std::size_t>(24 - a - 2 + r) +
                                 24 * static_cast<std::size_t>(24 - a - 2 + c) + 24 * 24 * p);
        EXPECT_EQ(corner.number(static_cast<std::size_t>(r - 1) +
                                7 * static_cast<std::size_t>(c - 1) + 49 * p),
                  want)
            << "row " << r << " column " << c;
      }
  // The picture has to be as large as the stated button size; 10 x 10 cannot supply a corner of a
  // 24 x 24 button.
  EXPECT_THROW(cornerPicture(numberedPicture(10, 10), 24, 24, 6), Error);
}

TEST_F(ToolbarTest, DefinitionsOfTheWrongWidthOrPictureAreRefused) {
  makeWindow(600);
  // The file is rebuilt before each case so that only one definition differs from the valid set at
  // a time.
  ImagenesFile f = file(24, 24);
  f.botonera[2] = rows({{"pic", "k72('x')", "X"}}, 3);
  EXPECT_THROW(initBotonesCalvian(f), Error);
  f = file(24, 24);
  f.botonera[1] = rows({{"missing", "k72('x')", "X"}}, 3);
  EXPECT_THROW(initBotonesCalvian(f), Error);
  // An empty definition of the right width makes no buttons.
  f = file(24, 24);
  f.botonera[4] = Value::cell(0, 3);
  initBotonesCalvian(f);
  EXPECT_TRUE(programState().sax_botonera5.empty());
}

}  // namespace
}  // namespace calvian
