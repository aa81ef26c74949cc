// A property dialog left open while the job is saved or drawn out: what the dialog shows in the
// plan for itself (the red marker on a line's current vertex) is no object of the job, so Save
// as, New and Open give back the plan's objects and nothing besides, and the DXF drawing is the
// one made without the dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/graphics/object_api.h"
#include "user_program.h"

namespace calvian {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPlan = "QUELVARAXES";

// The plan's drawn lines as type, vertex count and first vertex, sorted.
std::vector<std::string> linesOfPlan() {
  std::vector<std::string> out;
  for (hg::Handle h : hg::allChildren(programState().ax)) {
    if (hg::typeOf(h) != hg::Type::Line || hg::get(h, "Visible").str() != "on") continue;
    const std::vector<double> x = hg::get(h, "XData").toVector();
    const std::vector<double> y = hg::get(h, "YData").toVector();
    if (x.empty() || y.empty()) continue;
    char text[120];
    std::snprintf(text, sizeof text, "%zu: %.3f %.3f %s", x.size(), x[0], y[0],
                  hg::get(h, "Marker").str().c_str());
    out.push_back(text);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The entities of a DXF drawing by type ("POINT", "LINE" ...): the values of its 0 group codes.
std::multiset<std::string> entitiesOf(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::multiset<std::string> out;
  for (std::string code, value; std::getline(in, code) && std::getline(in, value);) {
    const auto trim = [](std::string t) {
      t.erase(0, t.find_first_not_of(" \r"));
      t.erase(t.find_last_not_of(" \r") + 1);
      return t;
    };
    if (trim(code) == "0") out.insert(trim(value));
  }
  return out;
}

class DialogHelpersSaveTest : public test::UserProgramTest {};

TEST_F(DialogHelpersSaveTest, ALineDialogsVertexMarkerIsNotSaved) {
  const std::vector<test::SurveyPoint> survey = {{438236.625, 4282200.902, 1412.37},
                                                 {438302.591, 4282192.644, 1398.05},
                                                 {438251.118, 4282143.370, 1405.91},
                                                 {438279.930, 4282118.745, 1401.13}};
  importPoints(survey);
  // A segment whose ends snap to two survey points, then its property dialog.
  menu("dibujarSegmento");
  click(438237.101, 4282199.770);
  click(438279.001, 4282119.310);
  const std::vector<std::string> drawn = linesOfPlan();
  press(fig(), "BTNseleccionPorPicado");
  user.click(kPlan, 438258.013, 4282159.632).run();
  rightClick(438258.013, 4282159.632);
  ASSERT_GT(linesOfPlan().size(), drawn.size()) << "the line dialog shows no vertex marker";

  const fs::path withDialog = home / "with-dialog.dxf", without = home / "without.dxf";
  dialogs.chooseFile(withDialog.string());
  menu("guardarDXF2D");

  const std::string job = (home / "with-dialog.tmt").string();
  saveJobAs(job);
  newJob();
  openJob(job);
  EXPECT_EQ(linesOfPlan(), drawn);
  dialogs.chooseFile(without.string());
  menu("guardarDXF2D");
  EXPECT_EQ(entitiesOf(withDialog), entitiesOf(without));
}

}  // namespace
}  // namespace calvian
