#include "remote/exchange.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/graphics/external_program.h"
#include "platform/graphics/waits.h"
#include "platform/numeric/freed_memory.h"
#include "platform/value/error.h"
#include "remote/answer_reader.h"
#include "remote/elapsed_time.h"
#include "remote/exchange_folders.h"
#include "remote/remote_status.h"
#include "state/texts.h"

namespace calvian::remote {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::chrono::milliseconds kPollInterval{500};
// How often the marker is looked for while the windows run: an answer waits for the next look,
// and a look costs no more than asking the system whether a file is there.
constexpr std::chrono::milliseconds kSlice{5};

bool& underWay() {
  static bool busy = false;
  return busy;
}

// Set by cancelExchange while an exchange waits; the wait reads and clears it.
bool& cancelAsked() {
  static bool asked = false;
  return asked;
}

bool& lastCancelled() {
  static bool cancelled = false;
  return cancelled;
}

// The error line the last cancel gave, as its language said it.
std::string& cancelLine() {
  static std::string line;
  return line;
}

// Marks the exchange as under way for the life of the object.
struct UnderWay {
  UnderWay() {
    underWay() = true;
    cancelAsked() = false;
    lastCancelled() = false;
  }
  ~UnderWay() {
    underWay() = false;
    cancelAsked() = false;
  }
  UnderWay(const UnderWay&) = delete;
  UnderWay& operator=(const UnderWay&) = delete;
};

std::string replaced(std::string text, std::string_view token, std::string_view value) {
  for (std::size_t at = text.find(token); at != std::string::npos;
       at = text.find(token, at + value.size()))
    text.replace(at, token.size(), value);
  return text;
}

// A failure of the exchange itself: shown in the status line and returned as the error line.
ExchangeOutcome failure(const std::string& text) {
  showRemoteStatus(text);
  return {"error: " + text, {}};
}

// The last line a helper wrote to its error stream: usually why it stopped.
std::string lastLine(const std::string& text) {
  const std::size_t end = text.find_last_not_of("\r\n \t");
  if (end == std::string::npos) return "";
  const std::size_t breakBefore = text.find_last_of("\r\n", end);
  const std::size_t start = breakBefore == std::string::npos ? 0 : breakBefore + 1;
  return text.substr(start, end - start + 1);
}

// Writes the request to `file` and, when `copy` is given, the same bytes to it as well, in the
// same pass. The reason of a fault is taken where the write failed, which may be another thread.
void writeRequest(const fs::path& file, const RequestText& request,
                  const fs::path* copy = nullptr) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  int outFault = out ? 0 : errno;
  std::ofstream copied;
  int copyFault = 0;
  if (copy) {
    errno = 0;
    copied.open(*copy, std::ios::binary | std::ios::trunc);
    if (!copied) copyFault = errno;
  }
  const auto put = [](std::ofstream& stream, int& fault, std::string_view piece) {
    if (!stream) return;
    errno = 0;
    stream.write(piece.data(), std::streamsize(piece.size()));
    if (!stream && fault == 0) fault = errno;
  };
  request.writeTo([&](std::string_view piece) {
    put(out, outFault, piece);
    if (copy) put(copied, copyFault, piece);
  });
  errno = 0;
  out.close();
  if (!out && outFault == 0) outFault = errno;
  if (!out)
    throw Error("The request file " + file.string() + " cannot be written" +
                (outFault ? std::string(": ") + std::strerror(outFault) : std::string()));
  if (!copy) return;
  errno = 0;
  copied.close();
  if (!copied && copyFault == 0) copyFault = errno;
  if (!copied)
    throw Error("The request cannot be copied to " + copy->string() +
                (copyFault ? std::string(": ") + std::strerror(copyFault) : std::string()));
}

void removeQuietly(const fs::path& file) {
  std::error_code ignored;
  fs::remove(file, ignored);
}

void removeOrFail(const fs::path& file) {
  std::error_code ec;
  fs::remove(file, ec);
  if (ec) throw Error("The exchange file " + file.string() + " cannot be deleted: " + ec.message());
}

void copyRequest(const fs::path& dir) {
  std::error_code ec;
  fs::copy_file(dir / kRequestFile, dir / kRequestCopyFile, fs::copy_options::overwrite_existing,
                ec);
  if (ec)
    throw Error("The request cannot be copied to " + (dir / kRequestCopyFile).string() + ": " +
                ec.message());
}

bool present(const fs::path& file) {
  std::error_code ignored;
  return fs::exists(file, ignored);
}

// One turn of the wait: up to half a second with the windows running, cut short as soon as the
// helper is done, so that an answer is read when it arrives. An event loop that returns at once
// (headless, scripted) would make this a busy loop, so each slice also sleeps what it did not
// spend.
void waitOneTurn(hg::ExternalProgram& helper, const fs::path& marker) {
  const Clock::time_point start = Clock::now();
  do {
    const Clock::time_point slice = Clock::now();
    hg::pause(std::chrono::duration<double>(kSlice).count());
    const Clock::duration spent = Clock::now() - slice;
    if (spent < kSlice) std::this_thread::sleep_for(kSlice - spent);
  } while (Clock::now() - start < kPollInterval && !present(marker) && !helper.finished());
}

// Waits for the marker, showing the elapsed time; an error text when the helper ended without it.
// A wait that showed its time ends by showing how long it took, so the status line never keeps
// a calculation running that has answered.
std::string awaitMarker(hg::ExternalProgram& helper, const std::string& name,
                        const fs::path& marker) {
  const Clock::time_point t0 = Clock::now();
  const auto elapsed = [t0] {
    return elapsedTimeText(std::chrono::duration<double>(Clock::now() - t0).count());
  };
  bool shown = false;
  while (!present(marker)) {
    if (cancelAsked()) {
      helper.stop();
      lastCancelled() = true;
      const std::string text = texto("INFOCalculoCancelado");
      showRemoteStatus(text);
      return text;
    }
    if (helper.finished() && !present(marker)) {
      std::string text = replaced(texto("ERRORAyudanteSinRespuesta"), "{programa}", name);
      text = replaced(std::move(text), "{estado}", helper.exitStatus().describe());
      const std::string said = lastLine(helper.errorOutput());
      return said.empty() ? text : text + ": " + said;
    }
    waitOneTurn(helper, marker);
    showRemoteStatus(replaced(texto("INFOTiempoTranscurrido"), "%%%", elapsed()));
    shown = true;
  }
  if (shown) showRemoteStatus(replaced(texto("INFOCalculoTerminado"), "%%%", elapsed()));
  return "";
}

}  // namespace

std::string unreadableAnswerLine(const std::string& helper, const std::string& why) {
  std::string text = replaced(texto("ERRORAyudanteRespuestaIlegible"), "{programa}", helper);
  return failure(replaced(std::move(text), "{motivo}", why)).errorLine;
}

bool exchangeUnderWay() {
  return underWay();
}

bool cancelExchange() {
  if (!underWay()) return false;
  cancelAsked() = true;
  return true;
}

bool isCancelLine(const std::string& line) {
  return !line.empty() && line == cancelLine();
}

void removeMarkerQuietly() {
  try {
    removeQuietly(exchangeDir() / kMarkerFile);
  } catch (const std::exception&) {
    // No folder, no marker.
  }
}

std::string helperTunables(std::string_view own) {
  static constexpr std::string_view kHelpers[] = {
      "glibc.malloc.hugetlb=1", "glibc.malloc.mmap_threshold=33554432",
      "glibc.malloc.trim_threshold=1073741824", "glibc.malloc.top_pad=67108864"};
  // The names the user sets, each up to its '=' (a setting without one is kept as it stands).
  std::vector<std::string_view> ownNames;
  for (std::size_t at = 0; at <= own.size();) {
    const std::size_t end = std::min(own.find(':', at), own.size());
    const std::string_view setting = own.substr(at, end - at);
    ownNames.push_back(setting.substr(0, setting.find('=')));
    at = end + 1;
  }
  std::string merged;
  for (const std::string_view setting : kHelpers) {
    if (std::find(ownNames.begin(), ownNames.end(), setting.substr(0, setting.find('='))) !=
        ownNames.end())
      continue;
    if (!merged.empty()) merged += ':';
    merged += setting;
  }
  if (!own.empty()) {
    if (!merged.empty()) merged += ':';
    merged += own;
  }
  return merged;
}

std::vector<std::string> helperEnvironment() {
  const char* own = std::getenv("GLIBC_TUNABLES");
  return {"GLIBC_TUNABLES=" + helperTunables(own ? own : "")};
}

ExchangeOutcome runExchange(const ExchangePlan& plan, const RequestText& request) {
  if (underWay()) return failure(texto("ERRORCalculoRemotoEnCurso"));
  const UnderWay guard;

  fs::path dir, requestFile, copyFile, marker;
  // A fault of the exchange folder (one that cannot be made, full, read-only, a file that cannot
  // be replaced) is told as a helper that cannot start is, and leaves no request half written
  // behind.
  const auto folderFault = [&](const std::exception& e, bool removeRequest) {
    if (removeRequest) {
      removeQuietly(requestFile);
      removeQuietly(copyFile);
    }
    std::string text = replaced(texto("ERRORAyudanteIntercambio"), "{programa}", plan.helper);
    return failure(replaced(std::move(text), "{motivo}", e.what()));
  };
  try {
    dir = exchangeDir();
  } catch (const std::exception& e) {
    return folderFault(e, false);
  }
  requestFile = dir / kRequestFile;
  copyFile = dir / kRequestCopyFile;
  marker = dir / kMarkerFile;
  try {
    errno = 0;
    // A copy wanted before the marker goes is written beside the request, in the same pass.
    writeRequest(requestFile, request,
                 plan.copy == ExchangePlan::RequestCopy::BeforeMarkerRemoval ? &copyFile : nullptr);
    if (present(marker)) removeOrFail(marker);
    if (plan.copy == ExchangePlan::RequestCopy::AfterMarkerRemoval) copyRequest(dir);
  } catch (const Error& e) {
    return folderFault(e, true);
  }

  // What making and writing the request freed goes back to the system before the helper grows
  // beside the program.
  num::returnFreedMemory();
  std::unique_ptr<hg::ExternalProgram> helper;
  try {
    helper = hg::startProgram(
        {helperDir() / plan.helper, {texto("webservices")}, dir, helperEnvironment()});
  } catch (const Error& e) {
    std::string text = replaced(texto("ERRORAyudanteNoArranca"), "{programa}", plan.helper);
    return failure(replaced(std::move(text), "{motivo}", e.what()));
  }
  if (const std::string died = awaitMarker(*helper, plan.helper, marker); !died.empty()) {
    ExchangeOutcome failed = failure(died);
    if (lastCancelled()) cancelLine() = failed.errorLine;
    return failed;
  }
  try {
    if (plan.deleteMarkerAfterWait) removeOrFail(marker);
  } catch (const Error& e) {
    return folderFault(e, false);
  }

  ExchangeOutcome outcome;
  std::string firstLine;
  try {
    firstLine = firstAnswerLine(requestFile);
  } catch (const Error& e) {
    return {unreadableAnswerLine(plan.helper, e.what()), {}};
  }
  if (isErrorLine(firstLine)) {
    outcome.errorLine = firstLine;
    return outcome;
  }
  const bool hasCopy = plan.copy != ExchangePlan::RequestCopy::None;
  try {
    if (hasCopy && plan.removeCopyBeforeLoad) removeOrFail(copyFile);
  } catch (const Error& e) {
    return folderFault(e, false);
  }
  try {
    outcome.answer = myload(requestFile);
  } catch (const Error& e) {
    return {unreadableAnswerLine(plan.helper, e.what()), {}};
  }
  replaceMissingValues(outcome.answer);
  try {
    if (hasCopy && !plan.removeCopyBeforeLoad) removeOrFail(copyFile);
    if (plan.removeRequest) removeOrFail(requestFile);
  } catch (const Error& e) {
    return folderFault(e, false);
  }
  return outcome;
}

}  // namespace calvian::remote
