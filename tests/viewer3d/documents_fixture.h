#pragma once

#include <string>
#include <vector>

#include "app/recent_files.h"
#include "dialogs/gui_handles.h"
#include "platform/graphics/delete_objects.h"
#include "state/program_state.h"
#include "state/tool_windows_state.h"
#include "viewer_fixture.h"

namespace calvian::test {

// The 3-D view reached through the terrain-model window, with results that the calculation
// windows leave in the plan, saved and reopened through the view's tools and the main window.
class DocumentsTest : public ViewerTest {
 protected:
  // What the plan holds besides the marker of an empty job and the pointer's tooltip pair.
  hg::Handles planObjects() const {
    hg::Handles out;
    for (hg::Handle h : hg::allChildren(ax()))
      if (hg::tagOf(h) != "ejesPorDefault" && hg::tagOf(h) != "letrerito") out.push_back(h);
    return out;
  }
  // A control of the terrain-model window: its Enable (or another property) as text.
  static std::string control(const char* tag, const char* property = "Enable") {
    const val::Value v = hg::get(terrainControls()[tag], property);
    return v.isChar() ? v.str() : std::to_string(static_cast<int>(v.number(0)));
  }
  static val::Value modelRecord() { return hg::getappdata(fig(), "MDT"); }

  // Results drawn in the plan: contour lines under their method tags, cut areas, drop paths.
  struct Results {
    bool cubic = false, kriging = false, tin = false, cuts = false, drops = false;
  };
  void drawResults(const Results& r) {
    const auto contour = [&](const char* tag, double level) {
      hg::create(hg::Type::Line, ax(),
                 {{"XData", val::Value::row({352101.2, 352140.7, 352188.3})},
                  {"YData", val::Value::row({6182041.5, 6182066.1, 6182052.9})},
                  {"ZData", val::Value::row({level, level, level})},
                  {"Tag", tag}});
    };
    if (r.cubic) contour("Hcubico", 815), contour("Hcubico", 820);
    if (r.kriging) contour("Hkrigeado", 816);
    if (r.tin) contour("H_TIN", 817), contour("H_TIN", 818), contour("H_TIN", 819);
    if (r.cuts)
      hg::create(hg::Type::Patch, ax(),
                 {{"XData", val::Value::column({352110.4, 352131.9, 352125.2})},
                  {"YData", val::Value::column({6182050.3, 6182049.8, 6182071.6})},
                  {"Tag", "desmonte"}});
    programState().Gotas.clear();
    if (!r.drops) return;
    for (int k = 0; k < 2; ++k)
      programState().Gotas.push_back(
          hg::create(hg::Type::Line, ax(),
                     {{"XData", val::Value::row({352150.1 + k, 352148.3, 352141.7})},
                      {"YData", val::Value::row({6182090.2, 6182081.4 + k, 6182070.9})},
                      {"ZData", val::Value::row({826.3, 824.1, 821.9 - k})},
                      {"Tag", "Gota"}}));
    const hg::Handle gone = hg::create(hg::Type::Line, ax(), {});
    programState().Gotas.push_back(gone);
    hg::deleteObject(gone);
  }

  hg::Handles copiesIn(hg::Handle axes, const char* tag) const {
    return hg::findall(axes, hg::Query().tag(tag).depth(1));
  }

  // Saves the view through its save tool into the file chosen.
  void saveView(const std::string& path) {
    dialogs.chooseFile(path);
    tool("savedoc");
  }
};

}  // namespace calvian::test
