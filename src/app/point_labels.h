#pragma once

// The labels beside the selected data points: their heights, then their identifiers, then
// their comments, then none, one step per use of 'verDatosPuntos'.
namespace calvian {

void registerPointLabels();

}  // namespace calvian
