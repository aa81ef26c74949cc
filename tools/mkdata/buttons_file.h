#pragma once

#include <filesystem>
#include <functional>

#include "mkdata/icon_list.h"
#include "platform/value/mat_file.h"
#include "platform/value/value.h"

namespace calvian::mkdata {

// Renders one picture of the list to a height x width x 3 array of colour values from 0 to 1.
using IconRenderer = std::function<val::Value(const IconEntry&, const IconList&)>;

// The variables of botones.mat: IMAGENES (field `size` = [height width] of a button, then one
// field per picture of the icon list, in list order), botonera1 ... botonera6 from the toolbar
// source, and tamanio (the button size again).
//
// The toolbar source (data/toolbars.txt) has the six sections [botonera1] ... [botonera6],
// each present, with rows "picture | callback | tooltip key" and, in [botonera3], a fourth
// field: the tooltip key of the [botonera2] button the small corner button belongs to. Every
// picture must be in the icon list and at least as large as a button; every [botonera3] row
// must name exactly one [botonera2] button; the list must hold LogoMorvela, encendida and
// apagada, which the program itself reads.
val::MatVariables buttonsFile(const std::filesystem::path& iconList,
                              const std::filesystem::path& toolbars, const IconRenderer& render);

}  // namespace calvian::mkdata
