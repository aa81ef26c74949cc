#include <gtest/gtest.h>

#include <array>
#include <cstdio>

#include "app/edit_actions.h"
#include "user_program.h"

namespace calvian {
namespace {

using val::Value;

// Cut, delete and paste in the started program, and what of them a saved job keeps.
class EditJobsTest : public test::UserProgramTest {
 protected:
  hg::Handles withUserData(double u) const {
    return hg::findobj(ax(), hg::Query().where("UserData", Value(u)));
  }
  // File › Import › DXF of a file with one polyline through these vertices: the line drawn.
  hg::Handle importPolyline(const std::vector<std::array<double, 2>>& vertices) {
    std::string dxf = "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n8\n0\n90\n" +
                      std::to_string(vertices.size()) + "\n70\n0\n";
    char line[80];
    for (const auto& [x, y] : vertices) {
      std::snprintf(line, sizeof line, "10\n%.4f\n20\n%.4f\n", x, y);
      dxf += line;
    }
    dxf += "0\nENDSEC\n0\nEOF\n";
    const hg::Handles before = drawing();
    dialogs.chooseFile(home.write("line.dxf", dxf).string());
    menu("importarDXF");
    const hg::Handles made = madeSince(before, hg::Type::Line);
    return made.size() == 1 ? made[0] : hg::kRoot;
  }
  // A text written with the text tool at (x, y).
  hg::Handle writeText(double x, double y, const std::string& words) {
    const hg::Handles before = drawing();
    press(fig(), "BTNmenuDibujarTextos");
    click(x, y);
    type(fig(), "textoingresado", words);
    click(x, y);
    rightClick(x, y);
    for (hg::Handle h : madeSince(before, hg::Type::Text))
      if (hg::get(h, "String").str() == words) return h;
    return hg::kRoot;
  }
  // The selection tool, a click on this place.
  void pickAt(double x, double y) {
    press(fig(), "BTNseleccionPorPicado");
    click(x, y);
  }
};

TEST_F(EditJobsTest, SoftDeletedObjectsAndTheClipboardSurviveASavedJob) {
  const hg::Handle cutLine = importPolyline({{4512.3, 871.2}, {4519.8, 873.9}, {4516.1, 879.4}});
  ASSERT_NE(cutLine, hg::kRoot);
  menu("zoomextent");
  const hg::Handle label = writeText(4514.0, 875.5, "pozo 3");
  ASSERT_NE(label, hg::kRoot);
  // Three more layers: the fourth is current.
  for (const char* name : {"Fences", "Wells", "Roads"})
    user.in(hg::kRoot).menu("agregarLayer").type("Edit1", name).press("OK").run();
  ASSERT_EQ(programState().valoresPorDefecto.field("layer").number(0), 4);
  pickAt(4516.05, 872.55);  // on the first leg of the line
  ASSERT_TRUE(hg::isSelected(cutLine));
  menu("cortar");
  const auto e = hg::get(label, "Extent").toVector();
  pickAt(e[0] + e[2] / 2, e[1] + e[3] / 2);
  ASSERT_TRUE(hg::isSelected(label));
  menu("menuEliminar");
  menu("pegar");
  ASSERT_EQ(withUserData(4).size(), 1u);
  const std::string path = (home / "edits.tmt").string();
  saveJobAs(path);
  newJob();
  EXPECT_TRUE(withUserData(-2).empty());
  openJob(path);
  const hg::Handles deleted = withUserData(-2);
  ASSERT_EQ(deleted.size(), 2u);
  for (hg::Handle h : deleted) EXPECT_EQ(hg::get(h, "Visible").str(), "off");
  const hg::Handles clip = withUserData(0);
  ASSERT_EQ(clip.size(), 1u);
  EXPECT_EQ(hg::get(clip[0], "Visible").str(), "off");
  EXPECT_EQ(hg::get(clip[0], "XData").toVector(), (std::vector<double>{4512.3, 4519.8, 4516.1}));
  // A paste after the reopen adds one visible copy on the current layer.
  const double layer = programState().valoresPorDefecto.field("layer").number(0);
  const std::size_t before = withUserData(layer).size();
  menu("pegar");
  const hg::Handles pasted = withUserData(layer);
  ASSERT_EQ(pasted.size(), before + 1);
  for (hg::Handle h : pasted) EXPECT_EQ(hg::get(h, "Visible").str(), "on");
}

}  // namespace
}  // namespace calvian
