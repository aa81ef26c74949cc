#pragma once

#include <array>
#include <string>
#include <vector>

#include "app/recent_files.h"
#include "dialogs/gui_handles.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/find_objects.h"
#include "state/program_state.h"
#include "state/tool_windows_state.h"
#include "state/volumes_state.h"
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

  // Results drawn in the plan: contour lines of each method chosen, calculated by the contour
  // window, cut areas by the volume window; the drop paths are placed as the drop tool leaves
  // them. Each set is counted as the plan then holds it.
  struct Results {
    bool cubic = false, kriging = false, tin = false, cuts = false, drops = false;
  };
  struct Drawn {
    std::size_t cubic = 0, kriging = 0, tin = 0, cuts = 0, drops = 0;
  };
  Drawn drawResults(const Results& r) {
    Drawn d;
    const auto polygon = [&](const std::vector<std::array<double, 2>>& v) {
      user.in(hg::kRoot);
      for (std::size_t i = 0; i + 1 < v.size(); ++i) user.click("QUELVARAXES", v[i][0], v[i][1]);
      user.click("QUELVARAXES", v.back()[0], v.back()[1], hg::MouseButton::Right);
    };
    const auto tagged = [&](const char* tag) {
      return hg::findall(ax(), hg::Query().tag(tag).depth(1)).size();
    };
    const hg::Handle contours = toolWindows().cniv_fig;
    bool chosen = false;
    const auto contourLines = [&](double method, const char* from, const char* step,
                                  const char* to) {
      if (!chosen) {
        menu("menucnivel");
        user.in(contours).press("pushbutton10");
        polygon(dataPolygon());
        user.press("OKButton").run();
        chosen = true;
      }
      user.in(contours).pick("popupmenu1", method).in(hg::kRoot).run();
      // Kriging with a variogram the user types: no estimate to warn about.
      if (method == 2) {
        user.in(contours).press("radiobutton8").type("edit5", "18.5").type("edit4", "64");
        user.in(hg::kRoot).run();
      }
      user.in(contours).type("edit1", from).type("edit2", step).type("edit3", to);
      user.press("pushbutton4").in(hg::kRoot).run();
    };
    if (r.cubic) contourLines(1, "806", "7", "813");
    if (r.kriging) contourLines(2, "810", "5", "810");
    if (r.tin) contourLines(3, "805", "4", "817");
    // The window's Cerrar keeps each method's lines in the plan under the method's tag.
    if (chosen) {
      user.in(contours).press("pushbutton1").in(hg::kRoot).run();
      d.cubic = tagged("Hcubico"), d.kriging = tagged("Hkrigeado"), d.tin = tagged("H_TIN");
    }
    if (r.cuts) {
      const hg::Handle volumes = toolWindows().vol_fig;
      menu("menuVolumenes");
      user.in(volumes).press("pushbutton1");
      polygon(dataPolygon());
      user.press("OKButton").run();
      user.in(volumes).press("pushbutton2");
      polygon({{352118.3, 6182061.2},
               {352166.9, 6182067.4},
               {352159.2, 6182099.8},
               {352122.6, 6182094.1}});
      user.run();
      user.in(volumes).press("radiobutton3").pick("popupmenu4", 2).in(hg::kRoot);
      user.type("Edit1", "812").press("OK").run();
      user.in(volumes).press("radiobutton1").press("pushbutton5").in(hg::kRoot).run();
      d.cuts = tagged("desmonte");
      if (const hg::Handle results = volumesState().outputmenuvol_fig; hg::ishandle(results))
        user.close(hg::get(results, "Name").str()).run();
      user.in(volumes).press("pushbutton7").in(hg::kRoot).run();
    }
    programState().Gotas.clear();
    if (!r.drops) return d;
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
    d.drops = 2;
    return d;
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
