// Answers that end early or hold something that is no number, through scripted stand-ins for
// every helper: each client gives an error line naming its helper, the status line says so and
// the next exchange runs.
#include <gtest/gtest.h>

#include <functional>

#include "remote/calculo_perfiles_call_ws.h"
#include "remote/call_ws.h"
#include "remote/fit_call_ws.h"
#include "remote/gota_call_ws.h"
#include "remote/mlcv_call_ws.h"
#include "remote/volumenes_call_ws.h"
#include "remote_test_support.h"

namespace calvian::remote::test {
namespace {

using val::Value;
const Credentials credentials;

std::string errorOf(const Value& v) {
  return v.isChar() ? v.str() : "";
}

struct Client {
  const char* helper;
  // Runs the client and returns its error line (empty when it did not fail).
  std::function<std::string()> call;
};

const std::vector<double> X = {512.3, 518.9, 515.1, 520.4}, Y = {61.7, 64.2, 70.4, 66.0},
                          Z = {101.2, 99.8, 103.5, 100.9};

std::vector<Client> clients() {
  ContourInputs contours;
  contours.tipo = "TIN";
  contours.X = X, contours.Y = Y, contours.Z = Z;
  contours.levels = {0, 100.5};
  VolumeInputs volumes;
  volumes.X = X, volumes.Y = Y, volumes.Z = Z;
  return {
      {"tavrop", [=] { return errorOf(callWS(credentials, contours).cs); }},
      {"tavrop-gota2",
       [] { return errorOf(gota_callWS(credentials, {515}, {65}, X, Y, Z, Value(), 1, 2).s); }},
      {"tavrop-mcd", [] { return errorOf(fit_mcd_callWS(credentials, X, Y)); }},
      {"tavrop-tls", [] { return errorOf(fit_tls_callWS(credentials, X, Y).tls_data); }},
      {"tavrop_mlcv", [] { return errorOf(mlcv_callWS(credentials, X, Y, Z, {1}).Sill); }},
      {"tavrop-perfiles", [] { return errorOf(calculoPerfiles_callWS(credentials, {}).news); }},
      {"tavrop-volumenes", [=] { return volumenes_estandar_callWS(credentials, volumes).errText; }},
  };
}

TEST(UnreadableAnswers, EveryClientGivesAnErrorLineNamingItsHelperAndTheNextExchangeRuns) {
  RemoteSandbox sandbox;
  programState().TEXTOS.setField("ERRORAyudanteRespuestaIlegible",
                                 Value("{programa} answer unreadable: {motivo}"));
  // Cut short inside the first block; a line that is no number; a count that is no count.
  const char* answers[] = {"OK\n2\n3\n1.5\n", "OK\n1\n1\n4.25\n0x\n", "OK\n1\n-2\n1\n"};
  for (const Client& c : clients()) {
    for (const char* answer : answers) {
      SCOPED_TRACE(std::string(c.helper) + " " + answer);
      sandbox.script(c.helper, answer);
      sandbox.status.clear();
      const std::string line = c.call();
      EXPECT_EQ(line.rfind(std::string("error: ") + c.helper + " answer unreadable: ", 0), 0u)
          << line;
      ASSERT_FALSE(sandbox.status.empty());
      EXPECT_EQ("error: " + sandbox.status.back(), line);
    }
  }
  // Nothing is left under way: a sound answer is read at once.
  sandbox.script("tavrop-mcd", okAnswer({2, 2, 512.3, 520.4, 61.7, 66.0, 1, 2, 516, 65}));
  EXPECT_EQ(fit_mcd_callWS(credentials, X, Y), rowsValue({{512.3, 520.4}, {61.7, 66.0}}));
}

// A contour description whose piece count is negative, not whole, missing (NaN) or larger than
// what is left of it is an unreadable answer, not a drawing of nonsense.
TEST(UnreadableAnswers, AContourPieceCountIsCheckedBeforeItIsUsed) {
  RemoteSandbox sandbox;
  programState().TEXTOS.setField("ERRORAyudanteRespuestaIlegible",
                                 Value("{programa} answer unreadable: {motivo}"));
  ContourInputs contours;
  contours.tipo = "TIN";
  contours.X = X, contours.Y = Y, contours.Z = Z;
  contours.levels = {0, 100.5};
  // cs: two rows, three columns (level and count, then two points); cnivel; an empty grid.
  const auto answer = [](const std::string& count) {
    return "OK\n2\n3\n100.5\n515.2\n516\n" + count + "\n64.1\n65.3\n1\n1\n100.5\n0\n0\n";
  };
  for (const char* count : {"-1", "1.5", "123412341234", "3", "1e300"}) {
    SCOPED_TRACE(count);
    sandbox.script("tavrop", answer(count));
    const std::string line = errorOf(callWS(credentials, contours).cs);
    EXPECT_EQ(line.rfind("error: tavrop answer unreadable: ", 0), 0u) << line;
    EXPECT_NE(line.find("the piece count"), std::string::npos) << line;
  }
  sandbox.script("tavrop", answer("2"));
  const ContourAnswer sound = callWS(credentials, contours);
  EXPECT_FALSE(sound.failed());
  EXPECT_EQ(sound.cs.cols(), 3u);
}

}  // namespace
}  // namespace calvian::remote::test
