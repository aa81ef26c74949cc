#include <gtest/gtest.h>

#include "app/edit_actions.h"
#include "job_user.h"

namespace calvian {
namespace {

using val::Value;

// Cut, delete and paste in the started program, and what of them a saved job keeps.
class EditJobsTest : public test::JobUserTest {
 protected:
  hg::Handles withUserData(double u) const {
    return hg::findobj(ax(), hg::Query().where("UserData", Value(u)));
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
  const hg::Handle label = drawText(4514.0, 875.5, "pozo 3");
  ASSERT_NE(label, hg::kRoot);
  // Three more layers: the fourth is current.
  addLayers({"Fences", "Wells", "Roads"});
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
