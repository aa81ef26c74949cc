#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/graphics/world.h"
#include "scratch_folder.h"
#include "scripted_dialogs.h"
#include "scripted_user.h"
#include "state/program_state.h"

namespace calvian::dialogs {

// Every test gets a fresh object world, a scripted user, the console lines, language texts
// with the dialogs' keys, and a private user folder and share folder.
class DialogTest : public ::testing::Test {
 private:
  hg::ScopedWorld world_;  // first, so that the scripted user is installed in it

 protected:
  DialogTest() {
    previousSink_ = hg::setConsoleSink([this](std::string_view l) { console.emplace_back(l); });
    savedTextos_ = programState().TEXTOS;
    savedDefaults_ = programState().valoresPorDefecto;
    val::Value t = val::Value::structure();
    for (const auto& [key, text] : std::vector<std::pair<const char*, const char*>>{
             {"Aceptar", "Aceptar"},
             {"MENUAPROBAR", "Aprobar"},
             {"MENUCANCELAR", "Cancelar"},
             {"TTAprobar", "Acepta"},
             {"TTCancelar", "Cancela"},
             {"SELECCIONARTODO", "Todo"},
             {"TTtodoString", "Enciende todas"},
             {"SELECCIONARNADA", "Nada"},
             {"TTnadaString", "Apaga todas"},
             {"DoNotShowThisDialogAgain", "No volver a preguntar"}})
      t.setField(key, val::Value(text));
    programState().TEXTOS = t;
    programState().valoresPorDefecto = val::Value::structure();
    std::filesystem::create_directories(folder_ / "home");
    std::filesystem::create_directories(folder_ / "share");
    ::setenv("CALVIAN_HOME", (folder_ / "home").c_str(), 1);
    ::setenv("CALVIAN_SHARE", (folder_ / "share").c_str(), 1);
  }
  ~DialogTest() override {
    hg::setConsoleSink(std::move(previousSink_));
    programState().TEXTOS = savedTextos_;
    programState().valoresPorDefecto = savedDefaults_;
    ::unsetenv("CALVIAN_HOME");
    ::unsetenv("CALVIAN_SHARE");
  }

  // Public, so that the scripts of table-driven tests can reach them.
 public:
  // The open windows (hidden handles included), newest first.
  hg::Handles windows() const { return hg::allChildren(hg::kRoot); }
  // The newest window with this Name.
  hg::Handle windowNamed(const std::string& name) const {
    for (hg::Handle h : windows())
      if (hg::get(h, "Name").str() == name) return h;
    return hg::kRoot;
  }
  // The newest object with this tag, hidden ones included.
  hg::Handle tagged(const std::string& tag) const {
    const hg::Handles found = hg::findall(hg::kRoot, hg::Query().tag(tag));
    return found.empty() ? hg::kRoot : found.front();
  }
  // A key typed in the newest window.
  void scriptKey(const std::string& character, const std::string& keyName) {
    user.then("key " + keyName,
              [this, character, keyName] { hg::keyPress(windows().front(), character, keyName); });
  }
  bool consoleHas(const std::string& line) const {
    for (const std::string& l : console)
      if (l == line) return true;
    return false;
  }
  const std::filesystem::path& folder() const { return folder_; }

  std::vector<std::string> console;
  hg::ScriptedUser user;

 private:
  hg::ConsoleSink previousSink_;
  val::Value savedTextos_, savedDefaults_;
  calvian::test::ScratchFolder scratch_;
  const std::filesystem::path folder_ = scratch_.path();
};

inline std::vector<double> numbers(const val::Value& v) {
  return v.toVector();
}

}  // namespace calvian::dialogs
