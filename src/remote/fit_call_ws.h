#pragma once

#include <string>
#include <vector>

#include "platform/value/value.h"
#include "remote/credentials.h"

// The remote line fits. Their end-point matrices have row 1 the x and row 2 the y of the points
// the drawn line joins; on failure the first output is the error line (a text).
namespace calvian::remote {

// The robust line by the helper "tavrop-mcd".
val::Value fit_mcd_callWS(const Credentials& credentials, const std::vector<double>& X,
                          const std::vector<double>& Y);

// The total-least-squares line by the helper "tavrop-tls": its end points and its coefficients
// [A B C] of A·x + B·y + C = 0.
struct TlsAnswer {
  val::Value tls_data, ABC;

  bool failed() const { return tls_data.isChar(); }
};
TlsAnswer fit_tls_callWS(const Credentials& credentials, const std::vector<double>& X,
                         const std::vector<double>& Y);

// The request bytes of both fits.
std::string lineFitRequest(const Credentials& credentials, const std::vector<double>& X,
                           const std::vector<double>& Y);

}  // namespace calvian::remote
