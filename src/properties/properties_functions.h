#pragma once

// Puts the option windows into place: their program functions (menuacotaciones_export,
// editarpuntos_export, menuredondeadas_export, marker_export), which callback texts and the
// editor reach by name.
namespace calvian::properties {

void registerPropertiesFunctions();

}  // namespace calvian::properties
