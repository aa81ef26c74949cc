#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/console.h"
#include "platform/value/value.h"
#include "remote/exchange_folders.h"
#include "remote/remote_status.h"
#include "remote/request_writer.h"
#include "scratch_folder.h"
#include "state/program_state.h"

namespace calvian::remote::test {

namespace fs = std::filesystem;

inline std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void writeFile(const fs::path& file, std::string_view bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Request lines as the clients write them: each ended by a single CR.
inline std::string lines(std::initializer_list<std::string_view> items) {
  std::string text;
  for (std::string_view item : items) {
    text += item;
    text += '\r';
  }
  return text;
}

// An answer as the helpers write it: "OK", then one number per line.
inline std::string okAnswer(std::initializer_list<double> numbers) {
  std::string text = "OK\n";
  for (double v : numbers) text += realLine(v) + "\n";
  return text;
}

// How a scripted helper behaves.
struct HelperScript {
  std::string answer;       // written onto TEMPORAL
  bool marker = true;       // creates END.txt
  int exitCode = 0;         // its exit status
  double delaySeconds = 0;  // time before it answers
  std::string errorText;    // written to its error stream

  // A helper that answers after a while.
  static HelperScript slow(std::string answer, double seconds) {
    HelperScript s;
    s.answer = std::move(answer);
    s.delaySeconds = seconds;
    return s;
  }
  // A helper that ends without its marker.
  static HelperScript dying(int exitCode, std::string errorText) {
    HelperScript s;
    s.marker = false;
    s.exitCode = exitCode;
    s.errorText = std::move(errorText);
    return s;
  }
};

// A private world for exchanges: a helper folder with scripted stand-ins for the tavrop
// programs, an exchange folder and a user folder for the dumps, the status line and the console
// captured, and the texts the client shows.
class RemoteSandbox {
 public:
  RemoteSandbox() {
    fs::create_directories(helpers());
    fs::create_directories(exchange());
    fs::create_directories(home());
    setHelperDir(helpers());
    setExchangeDir(exchange());
    ::setenv("CALVIAN_HOME", home().c_str(), 1);
    previousStatus_ = setRemoteStatusSink([this](const std::string& t) { status.push_back(t); });
    previousConsole_ =
        hg::setConsoleSink([this](std::string_view line) { console.emplace_back(line); });
    val::Value texts = val::Value::structure();
    texts.setField("INFOTiempoTranscurrido", val::Value("elapsed %%%"));
    texts.setField("ERRORCalculoRemotoEnCurso", val::Value("busy"));
    texts.setField("ERRORAyudanteNoArranca", val::Value("cannot start {programa}: {motivo}"));
    texts.setField("ERRORAyudanteSinRespuesta", val::Value("{programa} ended ({estado})"));
    texts.setField("ERRORAyudanteIntercambio", val::Value("folder of {programa}: {motivo}"));
    texts.setField("ERRORVolumenEstadoDesconocido", val::Value("unknown status {estado}"));
    texts.setField("webservices", val::Value("local"));
    previousTexts_ = std::exchange(programState().TEXTOS, texts);
  }

  ~RemoteSandbox() {
    setRemoteStatusSink(previousStatus_);
    hg::setConsoleSink(previousConsole_);
    programState().TEXTOS = previousTexts_;
    setHelperDir({});
    setExchangeDir({});
  }

  RemoteSandbox(const RemoteSandbox&) = delete;
  RemoteSandbox& operator=(const RemoteSandbox&) = delete;

  fs::path helpers() const { return root_ / "helpers"; }
  fs::path exchange() const { return root_ / "exchange"; }
  fs::path home() const { return root_ / "home"; }

  // Installs a stand-in for the helper program `name`. It records the request it found, the
  // files of its working folder, its arguments, its working folder and its allocator setting,
  // then answers.
  void script(const std::string& name, const std::string& answer) const {
    HelperScript s;
    s.answer = answer;
    script(name, s);
  }
  void script(const std::string& name, const HelperScript& s) const {
    const fs::path answer = helpers() / (name + ".answer");
    writeFile(answer, s.answer);
    const fs::path seen = helpers() / name;
    std::ostringstream sh;
    sh << "#!/bin/sh\n"
       << "cp TEMPORAL '" << seen.string() << ".request' 2>/dev/null\n"
       << "ls -A | LC_ALL=C sort > '" << seen.string() << ".files'\n"
       << "printf '%s|' \"$@\" > '" << seen.string() << ".args'\n"
       << "pwd > '" << seen.string() << ".cwd'\n"
       << "printf '%s' \"${GLIBC_TUNABLES-unset}\" > '" << seen.string() << ".tunables'\n";
    if (s.delaySeconds > 0) sh << "sleep " << s.delaySeconds << "\n";
    if (!s.errorText.empty()) sh << "printf '%s\\n' '" << s.errorText << "' >&2\n";
    sh << "cat '" << answer.string() << "' > TEMPORAL\n";
    if (s.marker) sh << ": > END.txt\n";
    sh << "exit " << s.exitCode << "\n";
    writeFile(seen, sh.str());
    ::chmod(seen.c_str(), 0755);
  }

  // What the stand-in recorded.
  std::string request(const std::string& name) const {
    return readFile(helpers() / (name + ".request"));
  }
  std::string filesSeen(const std::string& name) const {
    return readFile(helpers() / (name + ".files"));
  }
  std::string argsSeen(const std::string& name) const {
    return readFile(helpers() / (name + ".args"));
  }
  std::string cwdSeen(const std::string& name) const {
    return readFile(helpers() / (name + ".cwd"));
  }
  // The allocator setting in its environment, "unset" when it had none.
  std::string tunablesSeen(const std::string& name) const {
    return readFile(helpers() / (name + ".tunables"));
  }
  bool ran(const std::string& name) const { return fs::exists(helpers() / (name + ".files")); }

  bool inExchange(const std::string& file) const { return fs::exists(exchange() / file); }
  bool dumped(const std::string& client) const { return fs::exists(home() / (client + ".mat")); }

  std::vector<std::string> status;
  std::vector<std::string> console;

 private:
  calvian::test::ScratchFolder scratch_;
  const fs::path root_ = scratch_.path();
  RemoteStatusSink previousStatus_;
  hg::ConsoleSink previousConsole_;
  val::Value previousTexts_;
};

// A matrix value from its rows.
inline val::Value rowsValue(std::vector<std::vector<double>> rows) {
  const std::size_t m = rows.size(), n = m ? rows[0].size() : 0;
  std::vector<double> columnMajor(m * n);
  for (std::size_t i = 0; i < m; ++i)
    for (std::size_t j = 0; j < n; ++j) columnMajor[j * m + i] = rows[i][j];
  return val::Value::matrix(m, n, std::move(columnMajor));
}

}  // namespace calvian::remote::test
