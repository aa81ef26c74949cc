/*
 * Sends two point vectors to a helper that fits a line and decodes the numbers that come back.
 * Both fits build the same request, run it through runExchange and read the answer blocks in a
 * fixed order; they differ in the helper, the moment of the request copy and the blocks they read.
 * A failed exchange or an Error while decoding comes back as a text in the first output, whereas
 * an Error thrown by runExchange passes on to the caller.
 */
#include "remote/fit_call_ws.h"

#include "platform/value/error.h"
#include "remote/answer_decoder.h"
#include "remote/diagnostic_dump.h"
#include "remote/exchange.h"
#include "remote/request_writer.h"

namespace calvian::remote {

using val::Value;

namespace {

// The returned function holds references to all four arguments, so they must outlive the decoder
// it is given to. Both fits meet this by declaring outcome before the decoder.
std::function<val::MatVariables()> dumpOf(const Credentials& credentials,
                                          const std::vector<double>& X,
                                          const std::vector<double>& Y,
                                          const std::vector<double>& answer) {
  return [&] {
    val::MatVariables v = credentialVariables(credentials);
    v.insert(v.end(), {{"X", columnValue(X)}, {"Y", columnValue(Y)}});
    v.emplace_back("temporal", columnValue(answer));
    return v;
  };
}

}  // namespace

std::string lineFitRequest(const Credentials& credentials, const std::vector<double>& X,
                           const std::vector<double>& Y) {
  RequestWriter w(credentials);
  w.vector(X).vector(Y);
  return w.bytes();
}

Value fit_mcd_callWS(const Credentials& credentials, const std::vector<double>& X,
                     const std::vector<double>& Y) {
  ExchangePlan plan;
  plan.helper = "tavrop-mcd";
  plan.copy = ExchangePlan::RequestCopy::AfterMarkerRemoval;
  const ExchangeOutcome outcome = runExchange(plan, lineFitRequest(credentials, X, Y));
  if (outcome.failed()) return Value(outcome.errorLine);
  AnswerDecoder d(outcome.answer, "fit_mcd_callWS", dumpOf(credentials, X, Y, outcome.answer));
  try {
    Value mcd_data = d.plain("mcd_data");
    // An Error here also discards the mcd_data decoded just before: the caller then gets only the
    // error line.
    d.read("centre");  // the robust centre: not used
    return mcd_data;
  } catch (const Error& e) {
    return Value(unreadableAnswerLine(plan.helper, e.what()));
  }
}

TlsAnswer fit_tls_callWS(const Credentials& credentials, const std::vector<double>& X,
                         const std::vector<double>& Y) {
  ExchangePlan plan;
  plan.helper = "tavrop-tls";
  plan.copy = ExchangePlan::RequestCopy::BeforeMarkerRemoval;
  const ExchangeOutcome outcome = runExchange(plan, lineFitRequest(credentials, X, Y));
  TlsAnswer a;
  if (outcome.failed()) {
    a.tls_data = Value(outcome.errorLine);
    return a;
  }
  AnswerDecoder d(outcome.answer, "fit_tls_callWS", dumpOf(credentials, X, Y, outcome.answer));
  try {
    a.tls_data = d.plain("tls_data");
    a.ABC = d.plain("ABC");
  } catch (const Error& e) {
    // ABC can fail after tls_data was decoded. Starting from an empty answer keeps half a result
    // from getting out, and the text set next makes failed() true.
    a = TlsAnswer{};
    a.tls_data = Value(unreadableAnswerLine(plan.helper, e.what()));
  }
  return a;
}

}  // namespace calvian::remote
