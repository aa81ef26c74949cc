#pragma once

#include <functional>
#include <vector>

#include "dialogs/gui_handles.h"
#include "platform/graphics/handle.h"
#include "platform/numeric/contour_matrix.h"

// What the terrain-model window calls in the parts of the program that share its method, lamp,
// contour labels and drop animation. The shell connects them at start-up; a step that is not
// connected is skipped.
namespace calvian::terrain {

struct MdtHooks {
  // The method pop-ups of the calculation windows show the method; the contour window shows the
  // controls of the method.
  std::function<void(int metodo)> actualizarMetodo;
  std::function<void()> habilitoMDT;
  // After a click of the window's lamp.
  std::function<void(const dialogs::GuiHandles&)> prendoApago;
  // Labels the contour lines drawn from the contour matrix with their levels.
  std::function<void(const num::ContourMatrix&, const hg::Handles&)> clabelMorvela;
  // Animates one path in the current axes and returns when it is over.
  std::function<void(const std::vector<double>& x, const std::vector<double>& y,
                     const std::vector<double>& z)>
      comet3Morvela;
};

MdtHooks& mdtHooks();

}  // namespace calvian::terrain
