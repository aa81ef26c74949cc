#pragma once

#include <string>
#include <vector>

// The layers of the drawing: the list of names kept with the main window (application data
// "layers"; a layer's number is its place in the list, from 1), one visibility flag per layer
// (layersVisibles), the current layer for new objects (valoresPorDefecto.layer) and the role
// layers of the contour, volume and profile results. Every drawn object keeps its layer number
// in its UserData. The actions add, rename, delete, show and hide layers and choose the current
// one; each reads the list from the main window and stores it back before it ends.
namespace calvian {

void agregarLayer();
void renombrarLayer();
void borrarLayer();
void mostrarLayers();
void setearLayerPorDefecto();
void setearLayerPorDefectoConPopUp();

// Registers the layer actions in the dispatcher.
void registerLayerActions();

// The layer names and their storage with the main window, which also refills the status-line
// pop-up (standing on `current`).
std::vector<std::string> layerNames();
void storeLayerNames(const std::vector<std::string>& names, double current);

}  // namespace calvian
