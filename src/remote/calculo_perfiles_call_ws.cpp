#include "remote/calculo_perfiles_call_ws.h"

#include "platform/value/error.h"
#include "remote/answer_decoder.h"
#include "remote/exchange.h"
#include "remote/request_writer.h"

namespace calvian::remote {

using val::Value;

std::string calculoPerfilesRequest(const Credentials& credentials, const ProfileInputs& in) {
  RequestWriter w(credentials);
  w.vector(in.xcn).vector(in.ycn).vector(in.X).vector(in.Y).vector(in.Z);
  w.integer(in.tipo).real(in.paso).twoRows(in.dentro).twoRows(in.fuera);
  w.real(in.Sill).real(in.Rango).integer(in.modelo).integer(in.P).integerDrift(polinCode(in.Polin));
  w.real(in.r).real(in.b);
  return w.bytes();
}

std::string profileStatusText(const Value& code) {
  if (code.isNumeric() && !code.isEmpty()) {
    if (code.number(0) == 1) return "No hay suficientes datos en calculoPerfiles";
    if (code.number(0) == 2) return "Error interno: tipo desconocido";
  }
  return "OK";
}

namespace {

// The blocks and status of an answer; throws calvian::Error when it ends early.
ProfileAnswer decodeProfile(const ExchangeOutcome& outcome) {
  ProfileAnswer a;
  // Every block keeps its size, an empty one included, and nothing is reported.
  AnswerDecoder d(outcome.answer, "calculoPerfiles_callWS", [] { return val::MatVariables{}; });
  const auto sized = [&](std::string_view output) {
    AnswerBlock block = d.read(output);
    return block.empty() ? Value::zeros(block.m, block.n) : std::move(block.value);
  };
  a.news = sized("news");
  a.newz = sized("newz");
  a.sigmaNewz = sized("sigmaNewz");
  // The status is a block; a lone number left after the three rows is read as the code itself.
  if (d.cursor().remaining() == 1)
    a.errMSG = profileStatusText(Value(d.cursor().number("errmsgint")));
  else
    a.errMSG = profileStatusText(sized("errmsgint"));
  return a;
}

}  // namespace

ProfileAnswer calculoPerfiles_callWS(const Credentials& credentials, const ProfileInputs& in) {
  ExchangePlan plan;
  plan.helper = "tavrop-perfiles";
  plan.copy = ExchangePlan::RequestCopy::BeforeMarkerRemoval;
  plan.removeRequest = false;
  const ExchangeOutcome outcome = runExchange(plan, calculoPerfilesRequest(credentials, in));
  ProfileAnswer a;
  if (outcome.failed()) {
    a.news = Value(outcome.errorLine);
    a.errMSG = outcome.errorLine;
    return a;
  }
  try {
    return decodeProfile(outcome);
  } catch (const Error& e) {
    a.news = Value(unreadableAnswerLine(plan.helper, e.what()));
    a.errMSG = a.news.str();
    return a;
  }
}

}  // namespace calvian::remote
