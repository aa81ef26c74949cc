#pragma once

#include <string>
#include <vector>

// The layer list of the main window (application data "layers": layer number k is entry k) and
// the layer pop-up of the status line that shows it.
namespace calvian::exchange {

std::vector<std::string> layerNames();
void storeLayerNames(const std::vector<std::string>& names);
// The pop-up tagged "PopUpDeCapas" gets the list as its entries and the current layer
// (valoresPorDefecto.layer) as its value.
void refreshLayerPopUp();

}  // namespace calvian::exchange
