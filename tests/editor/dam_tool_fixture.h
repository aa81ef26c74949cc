#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "annotation_tools_fixture.h"
#include "dialogs/message_dialogs.h"
#include "editor/dam_geometry.h"
#include "editor/dam_volume_hooks.h"
#include "editor/segment_frame.h"
#include "editor/typed_value_box.h"
#include "mainwin/undo_redo.h"
#include "platform/graphics/waits.h"
#include "remote/exchange_folders.h"
#include "remote/volumenes_call_ws.h"
#include "shown_texts.h"
#include "state/contour_state.h"
#include "state/drawing_state.h"
#include "state/terrain_state.h"
#include "state/texts.h"

namespace calvian::test {

// The drawing of the annotation tools with a terrain model of scattered points over the view, the
// dam tool's volume functions installed over the real volume helper (calls recorded), and the
// cut-area patches drawn as the volume window draws them.
class DamToolTest : public AnnotationToolsTest {
 protected:
  DamToolTest() {
    remote::setHelperDir(CALVIAN_BIN);
    std::filesystem::create_directories(home / "exchange");
    remote::setExchangeDir(home / "exchange");
    prefs().setField("CNtipo", val::Value(3.0));
    prefs().setField("OrdenIntegracion", val::Value(2.0));
    prefs().setField("ReglaIntegracion", val::Value(1.0));
    prefs().setField("CNdetalle", val::Value(30.0));
    prefs().setField("colorFondoSuave", val::Value::row({0.66, 0.85, 0.8}));
    prefs().setField("layerDesmonte", val::Value(7.0));
    contourState().Represas = val::Value();
    terrainState().variograma = val::Value();
    installHooks();
  }
  ~DamToolTest() override { editor::damVolumeHooks() = {}; }

  static bool helperBuilt() {
    return std::filesystem::exists(std::filesystem::path(CALVIAN_BIN) / "tavrop-volumenes");
  }

  void installHooks() {
    editor::DamVolumeHooks& h = editor::damVolumeHooks();
    h.VolumenEstandar = [this](const remote::VolumeInputs& in) {
      requests.push_back(in);
      remote::VolumeAnswer a = answer ? answer(in) : remote::volumenes_estandar_callWS({}, in);
      answers.push_back(a);
      return a;
    };
    h.analizo_errores = [](const std::string& text) {
      if (text == "No problem") return 0;
      hg::uiwait(dialogs::errordlgMorvela(text, texto("ERROR"), "modal"));
      return 1;
    };
    h.dibujoDesmontes = [this](const val::Value& cs) {
      hg::Handles made;
      for (const editor::DamBlock& b : editor::blocksOf(cs)) {
        const auto [lo, hi] = std::minmax_element(b.z.begin(), b.z.end());
        std::vector<double> z = b.z;
        for (double& v : z) v += 0.01 * (*hi - *lo);
        made.push_back(hg::create(hg::Type::Patch, ax(),
                                  {{"XData", val::Value::column(b.x)},
                                   {"YData", val::Value::column(b.y)},
                                   {"ZData", val::Value::column(z)},
                                   {"FaceColor", prefs().field("colorFondoSuave")},
                                   {"Tag", "desmonte"},
                                   {"UserData", val::Value(7.0)}}));
      }
      footprints.insert(footprints.end(), made.begin(), made.end());
      return made;
    };
  }

  // Scattered data points over the view, about `step` apart, heights from `height`; the owner
  // of the terrain model is a hidden point (nothing to snap to).
  void terrain(std::function<double(double, double)> height, double step = 0.8) {
    std::vector<std::array<double, 4>>& rows = drawingState().seleccionados;
    rows.clear();
    const hg::Handle owner = drawPoint(5000, 7000, 0);
    hg::set(owner, "Visible", "off");
    int k = 0;
    for (double x = 5029.7; x <= 5051.3; x += step)
      for (double y = 7209.6; y <= 7227.1; y += step, ++k) {
        const double px = x + 0.31 * step * std::sin(1.7 * k),
                     py = y + 0.27 * step * std::cos(2.3 * k);
        rows.push_back({px, py, height(px, py), owner});
      }
    rows.push_back(rows[17]);  // a repeated survey point
    drawingState().puntosDatoMDT = {owner};
  }

  // The axis from two presses with a motion between.
  void axisByPresses(double x0, double y0, double x1, double y1) {
    left(x0, y0);
    move(x1, y1);
    left(x1, y1);
  }
  void typePanel(const char* width, const char* height, const char* inner, const char* outer) {
    const char* tags[] = {"especificarAncho", "especificarCota", "especificarTaludInterior",
                          "especificarTaludExterior"};
    const char* texts[] = {width, height, inner, outer};
    for (int k = 0; k < 4; ++k) {
      const hg::Handles box = hg::findobj(fig(), hg::Query().tag(tags[k]));
      ASSERT_EQ(box.size(), 1u) << tags[k];
      hg::set(box[0], "String", val::Value(texts[k]));
    }
  }
  // A whole dam: axis, values, the press on the reservoir side; the volume report is read and
  // closed.
  std::string buildDam(const std::array<double, 4>& axis, const std::array<const char*, 4>& values,
                       std::array<double, 2> side) {
    k72("dibujarRepresa");
    axisByPresses(axis[0], axis[1], axis[2], axis[3]);
    typePanel(values[0], values[1], values[2], values[3]);
    std::string shown;
    user.then("read", [&] { shown = shownTexts(); }).press("OKButton");
    left(side[0], side[1]);
    return shown;
  }

  hg::Handles damPatches() const { return hg::findobj(ax(), hg::Query().tag("represa")); }
  // The crest: the dam patch in blue.
  hg::Handle crestPatch() const {
    for (hg::Handle h : damPatches())
      if (hg::get(h, "FaceColor") == val::Value::row({0, 0, 1})) return h;
    return hg::kRoot;
  }
  std::vector<double> represas() const {
    const val::Value& r = contourState().Represas;
    return r.isEmpty() ? std::vector<double>{} : r.toVector();
  }
  // Requests of volumes (no cut areas asked).
  std::vector<remote::VolumeInputs> volumeRequests() const {
    std::vector<remote::VolumeInputs> out;
    for (const auto& r : requests)
      if (r.quiereDesmontes == 0) out.push_back(r);
    return out;
  }
  std::size_t footprintCalls() const { return requests.size() - volumeRequests().size(); }

  std::vector<remote::VolumeInputs> requests;
  std::vector<remote::VolumeAnswer> answers;
  std::function<remote::VolumeAnswer(const remote::VolumeInputs&)> answer;
  hg::Handles footprints;
};

}  // namespace calvian::test
