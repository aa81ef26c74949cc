// The 3-D view from the main window's menu to a saved document and back: the model drawn by the
// terrain-model window, the camera moved, the view saved by its File menu, a new job, the view
// reopened by each way the user has, and every tool of the view used again.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/recent_files.h"
#include "platform/graphics/find_objects.h"
#include "shown_texts.h"
#include "viewer_fixture.h"

namespace calvian {
namespace {

namespace fs = std::filesystem;
using val::Value;

class ViewerRoundTrip : public test::ViewerTest {
 protected:
  // What shows the model: the surface or the faces of the triangulation.
  static std::size_t modelFaces() {
    return hg::findall(demax(), hg::Query().type(hg::Type::Surface)).size() +
           hg::findall(demax(), hg::Query().type(hg::Type::Patch)).size();
  }
  // The view's tools after a reopen, each pressed as the user presses it, each doing its work.
  void everyToolWorks(const std::string& picture) {
    SCOPED_TRACE(picture);
    // A camera mode from the toolbar and a drag in the view.
    tool("roll");
    EXPECT_EQ(mode(), "roll");
    Camera before = camera();
    drag({{0, 40}}, 1.0, {60, 0});
    EXPECT_NE(camera().up, before.up);
    // The Tools menu, the principal axis and the context menu.
    menuRow("MENUTOOLSPanTurnTilt");
    EXPECT_EQ(mode(), "pan");
    tool("x");
    EXPECT_EQ(udata().coordsys, "x");
    contextItem("CameraMode_orbit");
    EXPECT_EQ(mode(), "orbit");
    before = camera();
    drag({{-18, 7}});
    EXPECT_NE(camera().pos, before.pos);
    // The reset gives the default three-dimensional view back, upright.
    tool("BTNResetCameraAndSceneLight");
    EXPECT_NEAR(hg::view(demax())[0], -37.5, 1e-9);
    EXPECT_NEAR(hg::view(demax())[1], 30, 1e-9);
    EXPECT_NEAR(camera().up[2], 1, 1e-12);
    // The scene light of the reopened axes, switched on and turned with the camera.
    tool("BTNToggleSceneLight");
    const hg::Handles lights = hg::findall(demax(), hg::Query().tag("mycameratoolbarScenelight"));
    ASSERT_EQ(lights.size(), 1u);
    EXPECT_EQ(hg::get(lights[0], "Visible").str(), "on");
    const Value lit = hg::get(lights[0], "Position");
    drag({{25, -4}});
    EXPECT_NE(hg::get(lights[0], "Position"), lit);
    // The projections.
    tool("BTNPerspectiveProjection");
    EXPECT_EQ(hg::camproj(demax()), "perspective");
    tool("BTNOrthographicProjection");
    EXPECT_EQ(hg::camproj(demax()), "orthographic");
    // Export through the File menu, and the copy tool.
    user.type("filenameeditbox", (home / picture).string()).press("Tsalvar");
    menuRow("MENUARCHIVOEXPORTAR");
    EXPECT_GT(fs::file_size(home / picture), 0u);
    const std::size_t copies = dialogs.figuresCopied().size();
    tool("copyclipboard");
    ASSERT_EQ(dialogs.figuresCopied().size(), copies + 1);
    EXPECT_EQ(dialogs.figuresCopied().back(), demfig());
    EXPECT_NE(test::shownTexts().find(texto("INFOFiguraExportada")), std::string::npos);
    user.close(texto("INFO")).run();
  }
};

TEST_F(ViewerRoundTrip, FromTheMenuToASavedViewReopenedWithEveryToolAtHand) {
  ASSERT_GT(modelFaces(), 0u);
  const Value model = hg::getappdata(fig(), "MDT");
  ASSERT_TRUE(model.isStruct());

  // A camera tool used on the drawn model.
  tool("pan");
  const Camera drawn = camera();
  drag({{22, -9}});
  EXPECT_NE(camera().target, drawn.target);

  // File › Save of the view.
  const std::string path = (home / "north slope.fig").string();
  dialogs.chooseFile(path);
  tool("menuSalvar");
  ASSERT_TRUE(fs::exists(path));
  EXPECT_EQ(recentFiles().front(), path);

  // Each way back to the view, after a new job each time. The plan still holds the survey the
  // first time, and again when the view is reached anew through the terrain-model window: the
  // question about unsaved changes is then answered No.
  struct Way {
    const char* name;
    bool drawnAgain;
    std::function<void()> reopen;
  };
  const Way ways[] = {
      {"main File › Open", false, [&] { openJob(path); }},
      {"recent file", false, [&] { menu(path); }},
      {"the view's File › Open", true,
       [&] {
         // No to the question about the plan ends that open; the next one opens the view.
         dialogs.chooseFile(path);
         user.press("Btn2");
         menuRow("MENUARCHIVOABRIR");
         dialogs.chooseFile(path);
         menuRow("MENUARCHIVOABRIR");
       }},
  };
  int n = 0;
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    if (n == 0)
      user.menu("nuevo").press("Btn2").run();
    else
      newJob();
    EXPECT_EQ(user.pending(), 0u);
    EXPECT_TRUE(hg::getappdata(fig(), "MDT").isEmpty());
    EXPECT_FALSE(visible(demfig()));
    EXPECT_EQ(modelFaces(), 0u);
    if (way.drawnAgain) {
      dataImported = false;
      drawModel(1);
      ASSERT_TRUE(visible(demfig()));
    }
    way.reopen();
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_EQ(user.pending(), 0u);
    EXPECT_TRUE(visible(demfig()));
    EXPECT_EQ(hg::parentOf(demax()), demfig());
    EXPECT_TRUE(sameValue(hg::getappdata(fig(), "MDT"), model));
    EXPECT_GT(modelFaces(), 0u);
    EXPECT_NE(title().find(path), std::string::npos);
    everyToolWorks("reopened " + std::to_string(++n) + ".png");
  }
}

TEST_F(ViewerRoundTrip, TheTerrainMenuShowsTheViewOnlyWhileItHoldsAModel) {
  user.close(hg::get(demfig(), "Name").str()).run();
  ASSERT_FALSE(visible(demfig()));
  menu("menumdt");
  EXPECT_TRUE(visible(demfig()));
  EXPECT_TRUE(visible(terrainWindow()));

  user.menu("nuevo").press("Btn2").run();
  menu("menumdt");
  EXPECT_TRUE(visible(terrainWindow()));
  EXPECT_FALSE(visible(demfig()));
}

}  // namespace
}  // namespace calvian
