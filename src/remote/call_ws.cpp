/*
 * Runs one contour calculation through the helper and turns its flat answer vector into a
 * ContourAnswer. callWS sends the request, waits for the exchange and gives the numbers to an
 * AnswerDecoder, from which decodeContours takes block after block. The reads share one cursor, so
 * their order is the answer's layout and cannot be changed on its own. A `tipo` of "KRIGEADO" adds
 * the variogram to the request and the extra blocks to the answer.
 */
#include "remote/call_ws.h"

#include "platform/value/error.h"
#include "remote/answer_decoder.h"
#include "remote/diagnostic_dump.h"
#include "remote/exchange.h"
#include "remote/request_writer.h"
#include "remote/terrain_model_record.h"

namespace calvian::remote {

using val::Value;

namespace {

constexpr const char* kClient = "callWS";

bool isKriging(const ContourInputs& inputs) {
  return inputs.tipo == "KRIGEADO";
}

// The two rows are interleaved because the matrix is filled column by column: first {50, 1} and
// second {2, 7} give 50, 2, 1, 7.
Value twoRowValue(const num::ContourMatrix& m) {
  std::vector<double> columnMajor;
  for (std::size_t j = 0; j < m.columns(); ++j) {
    columnMajor.push_back(m.first[j]);
    columnMajor.push_back(j < m.second.size() ? m.second[j] : 0.0);
  }
  return m.empty() ? Value() : Value::matrix(2, m.columns(), std::move(columnMajor));
}

val::MatVariables dumpVariables(const Credentials& credentials, const ContourInputs& in,
                                const std::vector<double>& answer) {
  val::MatVariables v = credentialVariables(credentials);
  v.insert(v.end(), {{"tipo", Value(in.tipo)},
                     {"X", columnValue(in.X)},
                     {"Y", columnValue(in.Y)},
                     {"Z", columnValue(in.Z)},
                     {"levels", columnValue(in.levels)},
                     {"detail", Value(in.detail)},
                     {"dentro", twoRowValue(in.dentro)},
                     {"fuera", twoRowValue(in.fuera)}});
  // `Polin` passes through polinCode as it does in the request, so "hermite " is dumped as 2.
  if (isKriging(in)) {
    const KrigingFields& k = in.variogram;
    v.insert(v.end(), {{"Sill", Value(k.Sill)},
                       {"Rango", Value(k.Rango)},
                       {"modelo", Value(k.modelo)},
                       {"P", Value(k.P)},
                       {"Polin", driftValue(polinCode(k.Polin))},
                       {"r", Value(k.r)},
                       {"b", Value(k.b)}});
  }
  // The missing-value number is already NaN here, since runExchange replaces it before returning.
  v.emplace_back("temporal", columnValue(answer));
  return v;
}

// A slope-arrow record of a non-empty block.
Value arrowRecord(Value values) {
  if (values.isEmpty()) return values;
  Value record = Value::structure();
  record.setField("values", std::move(values));
  record.setField("color", Value(""));
  record.setField("linespec", Value("-"));
  return record;
}

// Reads the blocks of a contour answer into `a`; throws calvian::Error when it ends early.
void decodeContours(AnswerDecoder& d, const ContourInputs& in, ContourAnswer& a) {
  a.cs = d.plain("cs");
  // A bad piece count throws here, and callWS turns that into the error line.
  requireContourPieces(a.cs, "cs", kClient);
  a.cnivel = d.plain("cnivel");
  if (!isKriging(in)) {
    const AnswerBlock grid = d.read("mdt");
    if (grid.empty()) {
      // An empty grid is reported but is no failure: `mdt` stays empty and the contours already
      // read are kept.
      d.problem(d.problemLine("mdt"));
      d.dump();
    } else {
      a.mdt = layoutARecord(grid.value);
    }
    return;
  }

  // Rows are read before columns. The sizes are not handed on: layoutBRecord gets the cursor
  // standing past them.
  const std::size_t m = d.cursor().size("mdt"), n = d.cursor().size("mdt");
  if (m * n == 0) {
    d.problem(d.problemLine("mdt"));
    d.dump();
  } else {
    a.mdt = layoutBRecord(d.cursor());
  }
  a.Csigma = d.plain("Csigma");
  requireContourPieces(a.Csigma, "Csigma", kClient);
  a.errlevel = d.plain("errlevel");
  a.body = arrowRecord(d.plain("body"));
  a.heads = arrowRecord(d.plain("heads"));
  a.markers = arrowRecord(d.read("markers").value);
}

RequestText contourRequest(const Credentials& credentials, const ContourInputs& in) {
  RequestWriter w(credentials);
  w.text(in.tipo).vector(in.X).vector(in.Y).vector(in.Z).vector(in.levels).real(in.detail);
  w.twoRows(in.dentro).twoRows(in.fuera);
  if (isKriging(in)) {
    const KrigingFields& k = in.variogram;
    w.real(k.Sill).real(k.Rango).integer(k.modelo).integer(k.P).integerDrift(polinCode(k.Polin));
    w.real(k.r).real(k.b);
  }
  return std::move(w).text();
}

}  // namespace

std::string callWSRequest(const Credentials& credentials, const ContourInputs& in) {
  return contourRequest(credentials, in).joined();
}

ContourAnswer callWS(const Credentials& credentials, const ContourInputs& in) {
  ExchangePlan plan;
  plan.helper = "tavrop";
  plan.copy = ExchangePlan::RequestCopy::BeforeMarkerRemoval;
  // The copy is deleted only after the numbers have loaded, so an error line or an unreadable
  // answer leaves it in the exchange folder.
  plan.removeCopyBeforeLoad = false;
  const ExchangeOutcome outcome = runExchange(plan, contourRequest(credentials, in));
  ContourAnswer a;
  if (outcome.failed()) {
    a.cs = Value(outcome.errorLine);
    return a;
  }

  // The lambda refers to the inputs and to `outcome`, which must therefore live as long as the
  // decoder.
  AnswerDecoder d(outcome.answer, kClient,
                  [&] { return dumpVariables(credentials, in, outcome.answer); });
  try {
    decodeContours(d, in, a);
  } catch (const Error& e) {
    // The blocks are stored as they are read, so a fault at `heads` would leave `mdt` and others
    // filled beside the error; starting afresh keeps them empty.
    a = ContourAnswer{};
    a.cs = Value(unreadableAnswerLine(plan.helper, e.what()));
  }
  return a;
}

}  // namespace calvian::remote
