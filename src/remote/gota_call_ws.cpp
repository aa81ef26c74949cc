/*
 * Asks a helper for the path over a kriged surface and decodes its two answer blocks, s before pp.
 * The variogram record is read leniently: a missing numeric field does not stop the request but
 * goes out as an empty value, NaN or 0, depending on the field. A failed exchange or an answer
 * that cannot be decoded is reported as a text in s.
 */
#include "remote/gota_call_ws.h"

#include <limits>
#include <optional>

#include "platform/value/error.h"
#include "remote/answer_decoder.h"
#include "remote/diagnostic_dump.h"
#include "remote/drift_codes.h"
#include "remote/exchange.h"
#include "remote/request_writer.h"

namespace calvian::remote {

using val::Value;

namespace {

// Gives a reference into the record, or to one shared empty Value when the field is missing or
// record is no structure. The result must therefore not be kept longer than record.
const Value& fieldOf(const Value& record, std::string_view name) {
  static const Value missing;
  const Value* v = record.isStruct() ? record.findField(name) : nullptr;
  return v ? *v : missing;
}

// A numeric record field for a real line: empty when missing or empty.
std::optional<double> realField(const Value& record, std::string_view name) {
  // A field that is not numeric counts as missing too, and of several numbers only the first is
  // used.
  const Value& v = fieldOf(record, name);
  if (!v.isNumeric() || v.isEmpty()) return std::nullopt;
  return v.number(0);
}

// A missing field becomes NaN here, where realField leaves an empty optional.
double integerField(const Value& record, std::string_view name) {
  return realField(record, name).value_or(std::numeric_limits<double>::quiet_NaN());
}

}  // namespace

// The comparisons are exact, so 1.5 or NaN also ends at "tavrop-gota".
std::string dropPathHelper(double algoritmo) {
  if (algoritmo == 1) return "tavrop-gota1";
  if (algoritmo == 2) return "tavrop-gota2";
  return "tavrop-gota";
}

std::string gotaRequest(const Credentials& credentials, const std::vector<double>& Xtest,
                        const std::vector<double>& Ytest, const std::vector<double>& X,
                        const std::vector<double>& Y, const std::vector<double>& Z,
                        const Value& variograma, double subeBaja) {
  // The order of the calls is the layout of the request: start point, data points, then the
  // variogram fields, with subeBaja between Range and r. A change here needs the same change in
  // the helpers.
  RequestWriter w(credentials);
  w.vector(Xtest).vector(Ytest).vector(X).vector(Y).vector(Z);
  w.real(realField(variograma, "P"));
  w.realDrift(polinCode(driftFieldOf(fieldOf(variograma, "Polin"))));
  w.integer(integerField(variograma, "model"));
  w.real(realField(variograma, "Sill")).real(realField(variograma, "Range"));
  w.integer(subeBaja);
  // The shape parameters close the request; a record without them sends its defaults.
  w.real(realField(variograma, "r").value_or(0.0)).real(realField(variograma, "b").value_or(0.0));
  return w.bytes();
}

DropPathAnswer gota_callWS(const Credentials& credentials, const std::vector<double>& Xtest,
                           const std::vector<double>& Ytest, const std::vector<double>& X,
                           const std::vector<double>& Y, const std::vector<double>& Z,
                           const Value& variograma, double subeBaja, double algoritmo) {
  ExchangePlan plan;
  plan.helper = dropPathHelper(algoritmo);
  // The marker stays in the exchange folder after the wait, and nothing further down in this
  // function deletes it.
  plan.deleteMarkerAfterWait = false;
  const ExchangeOutcome outcome =
      runExchange(plan, gotaRequest(credentials, Xtest, Ytest, X, Y, Z, variograma, subeBaja));
  DropPathAnswer a;
  if (outcome.failed()) {
    a.s = Value(outcome.errorLine);
    return a;
  }
  // The lambda captures by reference, so outcome and the arguments must live as long as d does.
  AnswerDecoder d(outcome.answer, "gota_callWS", [&] {
    val::MatVariables v = credentialVariables(credentials);
    v.insert(v.end(), {{"Xtest", columnValue(Xtest)},
                       {"Ytest", columnValue(Ytest)},
                       {"X", columnValue(X)},
                       {"Y", columnValue(Y)},
                       {"Z", columnValue(Z)},
                       {"variograma", variograma},
                       {"subeBaja", Value(subeBaja)},
                       {"temporal", columnValue(outcome.answer)},
                       {"algoritmo", Value(algoritmo)}});
    return v;
  });
  try {
    a.s = d.plain("s");
    a.pp = d.plain("pp");
  } catch (const Error& e) {
    // Drops an s that was decoded before pp failed, so a failed answer has the error line and
    // nothing else.
    a = DropPathAnswer{};
    a.s = Value(unreadableAnswerLine(plan.helper, e.what()));
  }
  return a;
}

}  // namespace calvian::remote
