/*
 * Passes volume requests to the calculation client with the program's credentials and turns the
 * status text that comes back into 0 or 1 for the caller. analizo_errores settles the special
 * texts first and only then asks statusKey, which compares fixed-length keys against a table and
 * hands back a language key. That key is looked up in the language record passed in, so no result
 * is kept here between calls.
 */
#include "profiles/volume_calculation.h"

#include <array>
#include <utility>

#include "dialogs/message_dialogs.h"
#include "platform/graphics/waits.h"
#include "remote/credentials.h"
#include "remote/exchange.h"

namespace calvian::profiles {

namespace {

constexpr const char* kVariogramMissing =
    "Variogram structure should be supplied for kriging calculations";
constexpr std::size_t kKeyLength = 33;

// The helper's status texts (past "No problem") with the language keys of their messages.
const std::array<std::pair<const char*, const char*>, 8>& statusTexts() {
  static const std::array<std::pair<const char*, const char*>, 8> rows = {{
      {"(X,Y,Z) data values do not have the same number of elements",
       "ERRORVectoresConDiferenteNumeroDeElementos"},
      {"interpMethod outside valid range: you specified",
       "ERRORCodigoMetodoInterpolacionFueraDeRango"},
      {kVariogramMissing, "WARNlinajeEstimadoenVariograma"},
      {"Not enough points for integration", "ERRORNoHaySuficientesPuntosParaIntegrar"},
      {"The integration region is ill defined", "ERRORLaRegionDeIntegracionEstaMalDefinida"},
      {"The reference surface does not have enough points", "ERRORVOLsuperficieDeReferencia"},
      {"Not enough unique points to do tessellation.", "ERRORNoHaySuficientesPuntosParaTriangular"},
      {"Data containing Inf or NaN cannot be tessellated.",
       "ERRORNoEsPosibleTriangularSiHayElevacionesConInfONaN"},
  }};
  return rows;
}

// Falls back to the key itself, so a missing translation still gives the box something to show.
std::string textOf(const val::Value& TEXTOS, const std::string& key) {
  const val::Value* v = TEXTOS.isStruct() ? TEXTOS.findField(key) : nullptr;
  return v && v->isChar() ? v->str() : key;
}

std::string padded(std::string text) {
  // Adding 33 blanks to any shorter text makes the cut below exact: 10 characters become 43, then
  // 33.
  if (text.size() < kKeyLength) text.append(kKeyLength, ' ');
  return text.substr(0, kKeyLength);
}

}  // namespace

remote::VolumeAnswer VolumenEstandar(const remote::VolumeInputs& inputs) {
  return remote::volumenes_estandar_callWS(remote::programCredentials(), inputs);
}

remote::VolumeAnswer VolumenAvanzado(const remote::VolumeInputs& inputs) {
  return remote::volumenes_avanzado_callWS(remote::programCredentials(), inputs);
}

std::string statusKey(const std::string& errText) {
  const std::string key = padded(errText);
  // Both sides are cut alike, so whatever follows the first 33 characters is ignored:
  // "interpMethod outside valid range:" is exactly 33 long, and the words after it do not matter.
  for (const auto& [service, language] : statusTexts())
    if (padded(service) == key) return language;
  return {};
}

int analizo_errores(const std::string& errText, const val::Value& TEXTOS, bool hasResults) {
  // Compared on the full text and ahead of the table, which lists the same text as a failure;
  // without results the status falls through to there.
  if (errText == kVariogramMissing && hasResults) {
    hg::uiwait(dialogs::warndlgMorvela("WARNlinajeEstimadoenVariograma"_msg,
                                       textOf(TEXTOS, "WARNlinajeEstimadoenVariograma"),
                                       textOf(TEXTOS, "WARN"), "modal"));
    return 0;
  }
  if (errText == "No problem") return 0;
  // A calculation its user cancelled failed without fault: the status line has said so.
  if (remote::isCancelLine(errText)) return 1;
  const std::string key = statusKey(errText);
  // An unknown status is shown just as it was received.
  const std::string message = key.empty() ? errText : textOf(TEXTOS, key);
  hg::uiwait(dialogs::errordlgMorvela("VolumeCalculationFailure"_msg, message,
                                      textOf(TEXTOS, "ERROR"), "modal"));
  return 1;
}

int analizo_errores(const remote::VolumeAnswer& answer, const val::Value& TEXTOS) {
  return analizo_errores(answer.errText, TEXTOS, !answer.SingleVolEstimate.isEmpty());
}

}  // namespace calvian::profiles
