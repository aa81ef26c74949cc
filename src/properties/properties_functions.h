#pragma once

// Puts the option windows into place: their program functions (menuacotaciones_export,
// editarpuntos_export, menuredondeadas_export, marker_export), which callback texts and the
// editor reach by name, and, while no other part of the program has provided one, the close
// request "cerrarfigs" of the tool windows: the option windows' share of it, then every other
// tool window hidden.
namespace calvian::properties {

void registerPropertiesFunctions();

}  // namespace calvian::properties
