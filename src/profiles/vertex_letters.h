#pragma once

#include <vector>

#include "state/editor_state.h"

// The letters of a profile's trace vertices: in the profile axes at (distance along the trace,
// height) and in the plan at the vertices, with the codes no profile axes shows yet; and the
// renaming of the current row's letters (Cambiar letras).
namespace calvian::profiles {

// Distances of the vertices along the trace.
std::vector<double> vertexDistances(const std::vector<double>& x, const std::vector<double>& y);
// The height of each vertex: that of the sample with a height whose distance is nearest; an
// empty result when no sample has a height.
std::vector<double> vertexHeights(const std::vector<double>& vertexS,
                                  const std::vector<double>& news, const std::vector<double>& newz);

// Places the letters of row `number` (1-based) and returns how many plan letters were made.
// The plan letters of an earlier Dibujar go when all of them still exist.
std::size_t placeLetters(const ProfileRow& row, std::size_t number, const std::vector<double>& xcn,
                         const std::vector<double>& ycn, const std::vector<double>& news,
                         const std::vector<double>& newz);

// Cambiar letras for the current row.
void cambiarLetras();

}  // namespace calvian::profiles
