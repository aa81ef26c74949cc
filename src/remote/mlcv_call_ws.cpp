/*
 * Has a helper fit a variogram and offers the result in two shapes: mlcv_callWS fills a struct,
 * and MLCV_remoto repacks that struct as a record under the program's credentials. The answer is
 * taken number by number through a cursor. An error line travels in Sill, which is why callers
 * test failed() before using the other fields.
 */
#include "remote/mlcv_call_ws.h"

#include <utility>

#include "platform/value/error.h"
#include "remote/answer_reader.h"
#include "remote/drift_codes.h"
#include "remote/exchange.h"
#include "remote/request_writer.h"

namespace calvian::remote {

using val::Value;

VariogramFitAnswer mlcv_callWS(const Credentials& credentials, const std::vector<double>& X,
                               const std::vector<double>& Y, const std::vector<double>& Z,
                               const std::vector<double>& modelos_a_considerar) {
  RequestWriter w(credentials);
  w.vector(X).vector(Y).vector(Z).vector(modelos_a_considerar);
  ExchangePlan plan;
  plan.helper = "tavrop_mlcv";
  plan.deleteMarkerAfterWait = false;
  // This gives up the contents of w, so the writer must not be used again below.
  const ExchangeOutcome outcome = runExchange(plan, std::move(w).text());
  VariogramFitAnswer a;
  if (outcome.failed()) {
    a.Sill = Value(outcome.errorLine);
    return a;
  }
  try {
    AnswerCursor cursor(outcome.answer, "mlcv_callWS");
    // Each read takes its number from the cursor in turn, so these lines must keep the order in
    // which the helper writes its answer.
    a.Sill = Value(cursor.number("Sill"));
    a.Range = Value(cursor.number("Range"));
    a.model = Value(cursor.number("model"));
    a.P = Value(cursor.number("P"));
    a.Polin = polinFromCode(cursor.number("Polin"));
    a.r = Value(cursor.number("r"));
    a.b = Value(cursor.number("b"));
  } catch (const Error& e) {
    a = VariogramFitAnswer{};
    a.Sill = Value(unreadableAnswerLine(plan.helper, e.what()));
  }
  // The plan left the marker in place, so it is deleted here, whether the answer was decoded or
  // not. A failed exchange has returned earlier and does not reach this line.
  removeMarkerQuietly();
  return a;
}

Value MLCV_remoto(const std::vector<double>& X, const std::vector<double>& Y,
                  const std::vector<double>& Z, const std::vector<double>& modelos_a_considerar) {
  VariogramFitAnswer a = mlcv_callWS(programCredentials(), X, Y, Z, modelos_a_considerar);
  // On failure Sill holds a text, so the caller can tell the two results apart by isChar().
  if (a.failed()) return a.Sill;
  Value record = Value::structure();
  record.setField("Sill", a.Sill);
  record.setField("Range", a.Range);
  record.setField("model", a.model);
  record.setField("P", a.P);
  record.setField("Polin", a.Polin);
  record.setField("r", a.r);
  record.setField("b", a.b);
  return record;
}

}  // namespace calvian::remote
