// The contour window's export of the terrain grid to a WK1 worksheet, read back cell by cell.
#include "contours/grid_export.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "contour_window_fixture.h"

namespace calvian::contours {
namespace {

// The NUMBER cells of a WK1 file: (row, column) -> value.
std::map<std::pair<int, int>, double> readWk1(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  const std::string b = all.str();
  std::map<std::pair<int, int>, double> cells;
  // Builds a little-endian 16-bit number. The casts to unsigned char keep a byte of 0x80 or more
  // from being sign-extended and spoiling the result.
  const auto u16 = [&](std::size_t at) {
    return static_cast<int>(static_cast<unsigned char>(b[at]) |
                            (static_cast<unsigned char>(b[at + 1]) << 8));
  };
  // Walks the records: each has a two-byte type, a two-byte body length and then the body. The
  // condition guarantees a readable header, and each step advances at least four bytes, so a
  // record with an empty body cannot stall the loop.
  for (std::size_t at = 0; at + 4 <= b.size();) {
    const int op = u16(at), len = u16(at + 2);
    // In a NUMBER record one format byte follows the header, so the column is at offset 5, the row
    // at 7 and the eight-byte value at 9. The value is copied out because it may be unaligned.
    if (op == 0x0E) {
      double v;
      std::memcpy(&v, b.data() + at + 9, 8);
      cells[{u16(at + 7), u16(at + 5)}] = v;
    }
    at += 4 + static_cast<std::size_t>(len);
  }
  return cells;
}

// Relies on the map's order, row first and then column, to append values left to right. Column
// numbers are dropped, so a missing cell would shift the rest of its row left.
std::vector<std::vector<double>> rowsOf(const std::map<std::pair<int, int>, double>& cells) {
  std::vector<std::vector<double>> rows;
  for (const auto& [rc, v] : cells) {
    if (rows.size() <= static_cast<std::size_t>(rc.first)) rows.resize(rc.first + 1);
    rows[rc.first].push_back(v);
  }
  return rows;
}

std::string bytesOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// Drives the export button with small models stored as the figure's "MDT" data and with scripted
// answers to the file dialog, then checks the written file or the error shown.
class GridExportTest : public ContourWindowTest {
 protected:
  // A 2 x 3 kriging model: heights [1 2 3; 4 5 6], errors ten times, slopes a hundred times.
  static Value model(double tipo) {
    Value m = Value::structure();
    m.setField("ValoresX", Value::row({10, 20, 30}));
    m.setField("ValoresY", Value::column({5, 15}));
    // Values run down the columns, so the rows are [1 2 3] for y = 5 and [4 5 NaN] for y = 15. The
    // NaN takes the place of the 6 to exercise the blank marker.
    m.setField("ZI", Value::matrix(2, 3, {1, 4, 2, 5, 3, std::nan("")}));
    m.setField("tipo", Value(tipo));
    // Other types carry heights alone, which lets a test choose the errors where none exist.
    if (tipo == 2) {
      m.setField("errZI", Value::matrix(2, 3, {10, 40, 20, 50, 30, 60}));
      m.setField("slopeZI", Value::matrix(2, 3, {100, 400, 200, 500, 300, 600}));
    }
    return m;
  }
  // A kriging calculation from the window, after which the export and the result-set pop-up are
  // usable; the tests then put their own small model in its place.
  void krigeFromTheWindow() {
    survey(30);
    openWindow();
    choosePolygon({{4.1, 3.2}, {31.6, 2.9}, {31.2, 25.3}, {4.6, 24.7}});
    chooseMethod(2);
    user.in(window()).press("radiobutton8").type("edit4", "30").type("edit5", "2");
    user.in(hg::kRoot).run();
    typeLevels("625", "5", "640");
    calculate();
    ASSERT_TRUE(enabled("pushbutton20"));
  }
  void exportTo(const std::string& path, const Value& mdt, double set) {
    // The model must be in place before the set is picked, and the dialog's answer queued before
    // the button is pressed.
    hg::setappdata(fig(), "MDT", mdt);
    pick("radiobutton4", set);
    dialogs.chooseFile(path);
    press("pushbutton20");
  }
  // The same, when the export ends in an error box: its texts, then its OK button.
  std::string exportRefusedTo(const std::string& path, const Value& mdt) {
    hg::setappdata(fig(), "MDT", mdt);
    dialogs.chooseFile(path);
    std::string seen;
    // The reading of the texts and the press on OK are scripted ahead, because the box must be
    // read while it is still open.
    user.in(window()).press("pushbutton20").in(hg::kRoot);
    user.then("read the error", [&] { seen = test::shownTexts(); }).press("OKButton").run();
    return seen;
  }
  // Needs at least one earlier file request.
  std::string lastTitle() const { return dialogs.fileRequests().back().request.title; }
};

TEST_F(GridExportTest, TheTableHasTheXRowAndTheYColumnWithTheHighestYFirst) {
  const Value t = gridTable(Value::row({10, 20, 30}), Value::column({5, 15}),
                            Value::matrix(2, 3, {1, 4, 2, 5, 3, std::nan("")}));
  ASSERT_EQ(t.rows(), 3u);
  ASSERT_EQ(t.cols(), 4u);
  const std::vector<std::vector<double>> expected = {
      {0, 10, 20, 30}, {15, 4, 5, 999999}, {5, 1, 2, 3}};
  for (std::size_t r = 0; r < 3; ++r)
    for (std::size_t c = 0; c < 4; ++c) EXPECT_EQ(t.number(r, c), expected[r][c]) << r << c;
}

TEST_F(GridExportTest, TheGridFollowsTheRecordAndTheChosenSet) {
  krigeFromTheWindow();
  const std::filesystem::path dir = home / "grids";
  const std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::create_directories(dir);
  const Value& names = textoValue("SalidasKrigeado");
  struct Case {
    double tipo, set;
    const char* file;
    double first;  // the first grid value of the top data row
    std::size_t suffix;
  };
  // The top data row is y = 15, so its first value is 4, 40 or 400 for heights, errors or slopes.
  // The type 1 case asks for errors but expects 4 and the first title suffix, since that model has
  // only heights.
  for (const Case& c : {Case{2, 3, "slopes", 400, 3}, Case{2, 2, "errors.wk1", 40, 2},
                        Case{1, 2, "cubic", 4, 1}, Case{2, 1, "heights", 4, 1}}) {
    exportTo((dir / c.file).string(), model(c.tipo), c.set);
    std::string written = c.file;
    // A name typed without an extension is expected to gain ".wk1"; "errors.wk1" stays as it is.
    if (written.find('.') == std::string::npos) written += ".wk1";
    const auto rows = rowsOf(readWk1(dir / written));
    ASSERT_EQ(rows.size(), 3u) << c.file;
    EXPECT_EQ(rows[0], (std::vector<double>{0, 10, 20, 30})) << c.file;
    EXPECT_EQ(rows[1][0], 15) << c.file;
    EXPECT_EQ(rows[1][1], c.first) << c.file;
    // The suffix counts from one, the cells from zero.
    EXPECT_EQ(lastTitle(), texto("MDTfiguraMDT") + "-" + names.cellAt(c.suffix - 1).str());
  }
  EXPECT_EQ(rowsOf(readWk1(dir / "cubic.wk1"))[1][3], 999999);
  programState().valoresPorDefecto.setField("DirectorioDatos", Value(dir.string()));
  exportTo((dir / "again").string(), model(1), 1);
  EXPECT_EQ(dialogs.fileRequests().back().request.folder, dir.string() + "/");
  EXPECT_EQ(std::filesystem::current_path(), cwd);
  // No model, or a cancel: nothing is asked or written.
  const std::size_t asked = dialogs.fileRequests().size();
  hg::setappdata(fig(), "MDT", Value());
  press("pushbutton20");
  EXPECT_EQ(dialogs.fileRequests().size(), asked);
  hg::setappdata(fig(), "MDT", model(1));
  dialogs.cancel();
  press("pushbutton20");
  // The four cases and "again" make five files; the cancelled export must not add a sixth.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir),
                          std::filesystem::directory_iterator()),
            5);
}

TEST_F(GridExportTest, AFailedWriteLeavesTheExistingFileAsItWas) {
  krigeFromTheWindow();
  const std::filesystem::path dir = home / "kept";
  std::filesystem::create_directories(dir);
  const std::filesystem::path target = dir / "model.wk1";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // export starts.
  std::ofstream(target) << "the user's own table";
  // The file cannot be made beside the target.
  std::filesystem::create_directories(dir / ".model.wk1.partial");
  std::string seen = exportRefusedTo(target.string(), model(1));
  EXPECT_NE(seen.find(texto("ERRORNoPuedeEscribirseEnElArchivo")), std::string::npos);
  EXPECT_EQ(bytesOf(target), "the user's own table");
  // A grid wider than the sheet: the writer's reason, nothing written.
  std::filesystem::remove(dir / ".model.wk1.partial");
  Value wide = Value::structure();
  // With the column of Y values the table would be 301 columns wide.
  std::vector<double> x(300);
  for (std::size_t i = 0; i < x.size(); ++i) x[i] = static_cast<double>(i);
  wide.setField("ValoresX", Value::row(x));
  wide.setField("ValoresY", Value::column({1, 2}));
  wide.setField("ZI", Value::matrix(2, 300, std::vector<double>(600, 1.0)));
  wide.setField("tipo", Value(3.0));
  seen = exportRefusedTo(target.string(), wide);
  EXPECT_NE(seen.find("256 columns"), std::string::npos);
  EXPECT_EQ(bytesOf(target), "the user's own table");
  // Both scripted OK presses were used, so each refusal did show its box.
  EXPECT_EQ(user.pending(), 0u);
}

}  // namespace
}  // namespace calvian::contours
