#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/numeric/contour_matrix.h"
#include "platform/value/strided_column.h"
#include "remote/credentials.h"
#include "remote/drift_codes.h"
#include "remote/request_text.h"

// The request file of an exchange: plain text, one value per line, every line ended by a single
// CR (no LF anywhere), the two credential lines first.
namespace calvian::remote {

// A real as a request line: the shortest text that reads back to the same double ("20", "0.5",
// "0.1", "1e+20"), NaN as "NaN", the infinities as "Inf" and "-Inf".
std::string realLine(double value);

// An integer field's line: a whole number in plain digits; a value with a fractional part in
// exponent notation with six decimals ("2.500000e+00"); NaN and the infinities as words.
std::string integerLine(double value);

class RequestWriter {
 public:
  explicit RequestWriter(const Credentials& credentials);

  RequestWriter& text(std::string_view text);
  RequestWriter& integer(double value);
  RequestWriter& real(double value);
  // An empty value gives the line "[]".
  RequestWriter& real(const std::optional<double>& value);
  // A count line, then one real line per element. A long vector is read again when the request
  // is written or joined: it must outlive the request. The elements may be a list or a column of
  // a table of rows; the lines are the same.
  RequestWriter& vector(val::StridedColumn values);
  // A 2 x N array: the count N, row 1, the count N again, row 2.
  RequestWriter& twoRows(const num::ContourMatrix& rows);
  // A drift field of the integer kind: a number as its integer line, a text as the codes of its
  // characters, one line each.
  RequestWriter& integerDrift(const DriftField& field);
  // A drift field of the real kind: a number as its real line, a text as it is.
  RequestWriter& realDrift(const DriftField& field);

  // The request as one text.
  std::string bytes() const { return text_.joined(); }
  // The request in its pieces, handed over rather than copied.
  RequestText text() && { return std::move(text_); }

 private:
  void line(std::string_view text);

  RequestText text_;
};

}  // namespace calvian::remote
