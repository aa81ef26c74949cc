#pragma once

// The terrain-model window's program functions: the dialog's name, so that its callback texts
// run, made before any window is.
namespace calvian::terrain {

void registerMdtFunctions();

}  // namespace calvian::terrain
