#pragma once
// A calculation cancelled by its user as the user cancels it: one of the build's helpers is
// replaced by a stand-in that works until it is ended, and Escape is pressed in the main window
// while the program waits for it. The other helpers run as built, so a route that calls two of
// them reaches the one that waits.
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/graphics/events.h"
#include "remote/exchange.h"
#include "remote/exchange_folders.h"
#include "scripted_user.h"

namespace calvian::test {

class WaitingHelper {
 public:
  // The stand-ins are written into `dir`, and the program is pointed at that folder.
  WaitingHelper(const std::filesystem::path& dir, std::string name)
      : dir_(dir), name_(std::move(name)) {
    for (const char* helper :
         {"tavrop", "tavrop_mlcv", "tavrop-gota", "tavrop-gota1", "tavrop-gota2", "tavrop-perfiles",
          "tavrop-volumenes", "tavrop-mcd", "tavrop-tls"})
      write(helper, helper == name_ ? "exec sleep 30" : realHelper(helper));
    remote::setHelperDir(dir_);
  }
  // From now on the helper answers as built.
  void answer() const { write(name_, realHelper(name_)); }

 private:
  static std::string realHelper(const std::string& name) {
    return "exec '" + (std::filesystem::path(CALVIAN_BIN) / name).string() + "' \"$@\"";
  }
  void write(const std::string& name, const std::string& body) const {
    const std::filesystem::path file = dir_ / name;
    std::ofstream(file) << "#!/bin/sh\n" << body << "\n";
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
  }

  std::filesystem::path dir_;
  std::string name_;
};

// Escape in the main window during the first pause that finds the program waiting for a helper;
// the pauses before it (a drawing, an animation) pass by.
inline void escapeWhileHelperWorks(hg::ScriptedUser& user, hg::Handle mainWindow) {
  user.duringPause()
      .then("Escape while the helper works",
            [&user, mainWindow] {
              if (remote::exchangeUnderWay())
                hg::keyPress(mainWindow, "\x1b", "escape", {});
              else
                escapeWhileHelperWorks(user, mainWindow);
            })
      .duringWaits();
}

}  // namespace calvian::test
