#pragma once

#include <string>
#include <vector>

#include "platform/value/value.h"
#include "remote/credentials.h"

namespace calvian::remote {

// The drop path: on failure `s` is the error line (a text) and `pp` is empty; otherwise `s` the
// helper's summary block [number of points, stop code] and `pp` one path point per row (x, y,
// z). `h` is always empty (the front ends put their drawn line there).
struct DropPathAnswer {
  val::Value s, pp, h;

  bool failed() const { return s.isChar(); }
};

// The path a drop (`subeBaja` 1) or a bubble (-1) follows from (Xtest, Ytest) over the kriged
// surface of the data points, by the helper of `algoritmo`: 1 "tavrop-gota1", 2 "tavrop-gota2",
// any other value "tavrop-gota". `variograma` is the variogram record (P, Polin, model, Sill,
// Range, r and b are read; a missing r or b goes as 0, the record's default).
DropPathAnswer gota_callWS(const Credentials& credentials, const std::vector<double>& Xtest,
                           const std::vector<double>& Ytest, const std::vector<double>& X,
                           const std::vector<double>& Y, const std::vector<double>& Z,
                           const val::Value& variograma, double subeBaja, double algoritmo);

// The helper program of a path algorithm.
std::string dropPathHelper(double algoritmo);

// The request bytes of gota_callWS.
std::string gotaRequest(const Credentials& credentials, const std::vector<double>& Xtest,
                        const std::vector<double>& Ytest, const std::vector<double>& X,
                        const std::vector<double>& Y, const std::vector<double>& Z,
                        const val::Value& variograma, double subeBaja);

}  // namespace calvian::remote
