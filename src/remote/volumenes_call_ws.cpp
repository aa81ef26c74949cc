/*
 * Runs a volume calculation as one exchange with a helper: writes the inputs as request lines,
 * hands them to runExchange, then decodes the status and the result blocks. Both public clients go
 * through volumeCall and differ only in the mode, which sets the first line after the credentials,
 * the client name in messages, how a reference surface is marked and whether an empty Vols is
 * reported. The order of the writes and of the block reads is the format itself. A failed exchange
 * or an unreadable answer comes back in errText.
 */
#include "remote/volumenes_call_ws.h"

#include <array>

#include "platform/value/error.h"
#include "platform/value/text_number.h"
#include "remote/answer_decoder.h"
#include "remote/answer_reader.h"
#include "remote/diagnostic_dump.h"
#include "remote/exchange.h"
#include "remote/request_writer.h"
#include "state/texts.h"

namespace calvian::remote {

using val::Value;

namespace {

const char* clientName(VolumeMode mode) {
  return mode == VolumeMode::Standard ? "volumenes_estandar_callWS" : "volumenes_avanzado_callWS";
}

val::MatVariables dumpVariables(const Credentials& credentials, const VolumeInputs& in,
                                const std::vector<double>& answer) {
  // Polin and linaje go in as the codes the request carries, not as the caller's texts, and an
  // absent reference level as an empty value.
  val::MatVariables v = credentialVariables(credentials);
  v.insert(v.end(),
           {{"xcn", columnValue(in.xcn)},
            {"ycn", columnValue(in.ycn)},
            {"zcn", columnValue(in.zcn)},
            {"tipo", Value(in.tipo)},
            {"XI", columnValue(in.XI)},
            {"YI", columnValue(in.YI)},
            {"order", Value(in.order)},
            {"quadMethod", Value(in.quadMethod)},
            {"quiereDesmontes", Value(in.quiereDesmontes)},
            {"detalle", Value(in.detalle)},
            {"codigoReferencia", Value(in.codigoReferencia)},
            {"NivelDeReferencia", in.NivelDeReferencia ? Value(*in.NivelDeReferencia) : Value()},
            {"X", columnValue(in.X)},
            {"Y", columnValue(in.Y)},
            {"Z", columnValue(in.Z)},
            {"Sill", Value(in.Sill)},
            {"Rango", Value(in.Rango)},
            {"modelo", Value(in.modelo)},
            {"P", Value(in.P)},
            {"Polin", driftValue(polinCode(in.Polin))},
            {"linaje", Value(linajeCode(in.linaje))},
            {"temporal", columnValue(answer)}});
  return v;
}

// The status and blocks of an answer; throws calvian::Error when it ends early.
VolumeAnswer decodeVolumes(VolumeMode mode, const Credentials& credentials, const VolumeInputs& in,
                           const ExchangeOutcome& outcome) {
  VolumeAnswer a;
  const std::string client = clientName(mode);
  // The variables are passed as a function, so the input columns are copied only when the decoder
  // calls it. It captures by reference, so the arguments must outlive the decoder.
  AnswerDecoder d(outcome.answer, client,
                  [&] { return dumpVariables(credentials, in, outcome.answer); });
  const double status = d.cursor().number("status");
  const std::optional<std::string> text = volumeStatusText(status);
  // Without a known status no block is read and the matrices stay empty. The placeholder takes the
  // number, so status 12 shows as 12; a language text without the placeholder is used as it
  // stands.
  if (!text) {
    std::string unknown = texto("ERRORVolumenEstadoDesconocido");
    if (const std::size_t at = unknown.find("{estado}"); at != std::string::npos)
      unknown.replace(at, 8, val::num2str(status));
    a.errText = "error: " + unknown;
    return a;
  }
  // A status from 2 to 10 names a problem but does not stop the decoding: the blocks are still
  // read.
  a.errText = *text;

  // Reads the next block. `report` decides only whether an empty one is noted as a problem; the
  // dump is requested for any empty block read through here.
  const auto block = [&](std::string_view output, bool report) {
    AnswerBlock b = d.read(output);
    if (b.empty()) {
      if (report) d.problem("Problemas con " + std::string(output) + " en " + client);
      d.dump();
    }
    return std::move(b.value);
  };
  a.SingleVolEstimate = block("SingleVolEstimate", true);
  // The standard mode reads Vols directly, so an empty block there is neither reported nor dumped.
  if (mode == VolumeMode::Standard)
    a.Vols = d.read("Vols").value;
  else
    a.Vols = block("Vols", true);
  a.VolEstimate = block("VolEstimate", true);
  a.stdVolEstimate = block("stdVolEstimate", true);
  // Cut areas that were not asked for may be missing without a problem being noted.
  a.CSdesmontes = block("CSdesmontes", in.quiereDesmontes != 0);
  return a;
}

VolumeAnswer volumeCall(VolumeMode mode, const Credentials& credentials, const VolumeInputs& in) {
  ExchangePlan plan;
  plan.helper = "tavrop-volumenes";
  plan.copy = ExchangePlan::RequestCopy::BeforeMarkerRemoval;
  const ExchangeOutcome outcome = runExchange(plan, volumeRequest(mode, credentials, in));
  VolumeAnswer a;
  if (outcome.failed()) {
    a.errText = outcome.errorLine;
    return a;
  }
  // Only the decoding is guarded: an Error thrown while the request is built or exchanged reaches
  // the caller. When decoding throws, the blocks read so far are lost and only errText is filled.
  try {
    return decodeVolumes(mode, credentials, in, outcome);
  } catch (const Error& e) {
    a.errText = unreadableAnswerLine(plan.helper, e.what());
    return a;
  }
}

}  // namespace

std::optional<std::string> volumeStatusText(double status) {
  static const std::array<const char*, 10> texts = {
      "No problem",
      "(X,Y,Z) data values do not have the same number of elements",
      "interpMethod outside valid range: you specified  XXX",
      "Variogram structure should be supplied for kriging calculations",
      "(X,Y,Z) data values do not have the same number of elements",
      "Not enough points for integration",
      "The integration region is ill defined",
      "The reference surface does not have enough points",
      "Not enough unique points to do tessellation.",
      "Data containing Inf or NaN cannot be tessellated."};
  // Status 1 is texts[0]. The comparison is exact, so 0, 2.5, 11 and NaN all find nothing.
  for (std::size_t k = 0; k < texts.size(); ++k)
    if (status == double(k + 1)) return texts[k];
  return std::nullopt;
}

std::string volumeRequest(VolumeMode mode, const Credentials& credentials, const VolumeInputs& in) {
  RequestWriter w(credentials);
  // The enum's own value is sent, 1 or 2, so renumbering VolumeMode would change the request.
  w.integer(double(static_cast<int>(mode)));
  w.vector(in.xcn).vector(in.ycn).vector(in.zcn).integer(in.tipo).vector(in.XI).vector(in.YI);
  w.integer(in.order).integer(in.quadMethod).integer(in.quiereDesmontes).real(in.detalle);
  w.integer(in.codigoReferencia);
  // The reference level travels as a real in both modes, so a level such as 1234.5678 arrives
  // exactly; the advanced mode marks a reference surface with the missing-value number.
  if (mode == VolumeMode::Advanced && in.codigoReferencia == 1)
    w.integer(kMissingValue);
  else
    w.real(in.NivelDeReferencia);
  // Sent whichever reference is chosen; an empty column is the single line "0".
  w.vector(in.X).vector(in.Y).vector(in.Z);
  w.real(in.Sill).real(in.Rango).integer(in.modelo).integer(in.P);
  // A drift code that is a text takes one line per UTF-16 unit, so the number of lines here can
  // vary.
  w.integerDrift(polinCode(in.Polin)).integer(linajeCode(in.linaje));
  w.real(in.r).real(in.b);
  // Joined while `in` is alive, because long vectors are only referred to until now.
  return w.bytes();
}

VolumeAnswer volumenes_estandar_callWS(const Credentials& credentials, const VolumeInputs& in) {
  return volumeCall(VolumeMode::Standard, credentials, in);
}

VolumeAnswer volumenes_avanzado_callWS(const Credentials& credentials, const VolumeInputs& in) {
  return volumeCall(VolumeMode::Advanced, credentials, in);
}

}  // namespace calvian::remote
