#pragma once

// The regression lines of the Calculate menu: the method chosen ('setearRegresionTipo1' least
// squares, '2' robust, '3' total least squares, 'setearTipoRegresion' from a control tagged
// 'tipoRegresion') and the line drawn at once through the selected points ('dibujarRegresion').
namespace calvian {

void registerRegressionActions();

}  // namespace calvian
