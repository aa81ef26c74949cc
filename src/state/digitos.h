#pragma once

#include <string>

namespace calvian {

// The number display formats of the drawing: a rounding factor (100 rounds to hundredths) and a
// print format per quantity: coordinates X, Y, Z, distances D, angles A, slopes P and errors E.
struct Digitos {
  double X = 100, Y = 100, Z = 100, D = 100, A = 100, P = 100, E = 100;
  std::string formatX = "%5.2f";
  std::string formatY = "%5.2f";
  std::string formatZ = "%5.2f";
  std::string formatD = "%5.2f";
  std::string formatA = "%5.2fº";
  std::string formatP = "%5.2f%%";
  std::string formatE = "%5.2f";
};

}  // namespace calvian
