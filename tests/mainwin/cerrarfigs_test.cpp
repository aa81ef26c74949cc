/*
 * Checks that a close request to one of seven tool windows hides them all and, depending on
 * acot_fig, also ends the mode of the main window. The fixture fills the shared program state with
 * a main figure in the middle of a mode and seven visible windows, whose close request reaches
 * cerrarfigs by name through the function registry. A test then alters a window or its handle if
 * needed, sends the request and reads the graphics properties back. The mode ends only while
 * acot_fig exists and is visible.
 */
#include "mainwin/cerrarfigs.h"

#include "platform/graphics/delete_objects.h"
#include "platform/graphics/events.h"
#include "platform/graphics/function_registry.h"
#include "platform/graphics/object_api.h"
#include "program_test_support.h"

namespace calvian {
namespace {

using val::Value;

// The main window in a dimension mode, and the seven tool windows (stand-ins with the close
// request the start-up gives them), all shown.
class CerrarfigsTest : public test::ProgramTest {
 protected:
  // The starting values differ from those a finished mode leaves behind: the pointer is
  // fullcrosshair against the default arrow, and the status is busy against Done. Either outcome
  // can therefore be told from the other.
  CerrarfigsTest() {
    ProgramState& s = programState();
    s.TEXTOS = englishTexts();
    s.valoresPorDefecto = Value::structure();
    s.valoresPorDefecto.setField("pointer", Value("arrow"));
    s.fig = hg::create(hg::Type::Figure, hg::kRoot,
                       {{"Visible", "off"},
                        {"WindowButtonMotionFcn", "xplore"},
                        {"WindowButtonDownFcn", "k72down"},
                        {"WindowButtonUpFcn", "k72up"},
                        {"Pointer", "fullcrosshair"}});
    s.infoHandle = hg::create(hg::Type::Uicontrol, s.fig, {{"Style", "text"}, {"String", "busy"}});
    s.OpEnDibujo = "xplorar";
    for (hg::Handle ProgramState::*slot : kSlots) {
      s.*slot = hg::create(hg::Type::Figure, hg::kRoot,
                           {{"Visible", "on"}, {"CloseRequestFcn", "cerrarfigs"}});
      hg::create(hg::Type::Uicontrol, s.*slot, {{"Style", "edit"}, {"String", "kept"}});
    }
    // The windows hold only the name as text, so it must be registered before a test sends a close
    // request.
    hg::registerFunction("cerrarfigs",
                         [](const std::vector<Value>&, const hg::CallContext&) { cerrarfigs(); });
  }
  ~CerrarfigsTest() override { hg::unregisterFunction("cerrarfigs"); }

  // Pointers to members rather than handles, so the list can fill the state in the constructor and
  // later read whatever handles it holds.
  static constexpr hg::Handle ProgramState::*kSlots[] = {
      &ProgramState::acot_fig, &ProgramState::cniv_fig, &ProgramState::perf_fig,
      &ProgramState::vol_fig,  &ProgramState::mdt_fig,  &ProgramState::redond_fig,
      &ProgramState::figuraMDT};
  static std::string figProp(const char* name) { return hg::get(programState().fig, name).str(); }
  static std::string status() { return hg::get(programState().infoHandle, "String").str(); }
};

TEST_F(CerrarfigsTest, ClosingOneHidesAllSevenAndDeletesNone) {
  hg::closeRequest(programState().perf_fig);
  for (hg::Handle ProgramState::*slot : kSlots) {
    const hg::Handle w = programState().*slot;
    // Checked first, because the properties can only be read if the window was hidden and not
    // deleted.
    ASSERT_TRUE(hg::ishandle(w));
    EXPECT_EQ(hg::get(w, "Visible").str(), "off");
    EXPECT_EQ(hg::get(hg::children(w).front(), "String").str(), "kept");
  }
}

TEST_F(CerrarfigsTest, TheShownDimensionWindowEndsItsMode) {
  // The request comes from another window; what counts is that acot_fig is still shown.
  hg::closeRequest(programState().figuraMDT);
  EXPECT_EQ(programState().OpEnDibujo, "");
  EXPECT_EQ(figProp("WindowButtonMotionFcn"), "coords");
  // Ending the mode empties the button-up callback but leaves the button-down one in place.
  EXPECT_EQ(figProp("WindowButtonDownFcn"), "k72down");
  EXPECT_EQ(figProp("WindowButtonUpFcn"), "");
  EXPECT_EQ(figProp("Pointer"), "arrow");
  EXPECT_EQ(status(), "Done.");
}

TEST_F(CerrarfigsTest, AHiddenDimensionWindowLeavesTheModeAlone) {
  hg::set(programState().acot_fig, "Visible", Value("off"));
  hg::closeRequest(programState().cniv_fig);
  EXPECT_EQ(programState().OpEnDibujo, "xplorar");
  EXPECT_EQ(figProp("WindowButtonMotionFcn"), "xplore");
  EXPECT_EQ(figProp("WindowButtonDownFcn"), "k72down");
  EXPECT_EQ(figProp("Pointer"), "fullcrosshair");
  EXPECT_EQ(status(), "busy");
  // Hiding the windows does not depend on the mode: vol_fig goes even though nothing was reset.
  EXPECT_EQ(hg::get(programState().vol_fig, "Visible").str(), "off");
}

TEST_F(CerrarfigsTest, DeletedAndMissingWindowsAreSkipped) {
  hg::deleteObject(programState().acot_fig);
  // Zero stands for a window that was never created, while acot_fig keeps a handle whose object is
  // gone. Both must be passed over without stopping the loop over the others.
  programState().redond_fig = 0;
  hg::closeRequest(programState().mdt_fig);
  EXPECT_EQ(programState().OpEnDibujo, "xplorar");
  for (hg::Handle ProgramState::*slot : {&ProgramState::cniv_fig, &ProgramState::figuraMDT})
    EXPECT_EQ(hg::get(programState().*slot, "Visible").str(), "off");
}

}  // namespace
}  // namespace calvian
