#include <gtest/gtest.h>

#include "app/edit_actions.h"
#include "started_program.h"

namespace calvian {
namespace {

using val::Value;

class EditJobsTest : public test::StartedProgramTest {
 protected:
  void SetUp() override {
    registerEditActions();
    startProgram();
  }
  hg::Handles withUserData(double u) const {
    return hg::findobj(ax(), hg::Query().where("UserData", Value(u)));
  }
};

TEST_F(EditJobsTest, SoftDeletedObjectsAndTheClipboardSurviveASavedJob) {
  const hg::Handle cutLine = drawLine({4512.3, 4519.8, 4516.1}, {871.2, 873.9, 879.4}, 1);
  const hg::Handle label = hg::create(hg::Type::Text, ax(),
                                      {{"Position", Value::row({4514.0, 875.5, 0})},
                                       {"String", "pozo 3"},
                                       {"UserData", Value(1.0)}});
  programState().valoresPorDefecto.setField("layer", Value(4.0));
  hg::set(cutLine, "Selected", Value("on"));
  k72("cortar");
  hg::set(label, "Selected", Value("on"));
  k72("menuEliminar");
  k72("pegar");
  ASSERT_EQ(withUserData(4).size(), 1u);
  const std::string path = (home / "edits.tmt").string();
  dialogs.chooseFile(path);
  k72("salvarComo");
  k72("nuevo");
  EXPECT_TRUE(withUserData(-2).empty());
  programState().OpEnDibujo = path;
  k72("ReabrirTrabajo");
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
  k72("pegar");
  const hg::Handles pasted = withUserData(layer);
  ASSERT_EQ(pasted.size(), before + 1);
  for (hg::Handle h : pasted) EXPECT_EQ(hg::get(h, "Visible").str(), "on");
}

}  // namespace
}  // namespace calvian
