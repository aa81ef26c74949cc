#pragma once

// The whole program installed as `calvian` installs it before its start: no tool window and no
// job step left from before, every action registered, the calculation helpers of this build and
// an exchange folder of the caller's. The start itself forgets the editor's records and the
// modes' picks of a program run before in the process (programLived). Its end takes out
// what it registered, so the next program of the same process starts from its own actions.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/job_hooks.h"
#include "app/shell_actions.h"
#include "app/tool_windows.h"
#include "remote/exchange_folders.h"
#include "state/k72.h"

namespace calvian::test {

class InstalledProgram {
 public:
  InstalledProgram(const std::filesystem::path& helpers, const std::filesystem::path& exchange) {
    clearToolWindows();
    clearJobSteps();
    const std::vector<std::string> before = actionNames();
    installProgram();
    for (const std::string& name : actionNames())
      if (!std::binary_search(before.begin(), before.end(), name)) installed_.push_back(name);
    remote::setHelperDir(helpers);
    remote::setExchangeDir(exchange);
  }
  ~InstalledProgram() {
    remote::setHelperDir({});
    remote::setExchangeDir({});
    for (const std::string& name : installed_) unregisterAction(name);
  }
  InstalledProgram(const InstalledProgram&) = delete;
  InstalledProgram& operator=(const InstalledProgram&) = delete;

 private:
  std::vector<std::string> installed_;
};

}  // namespace calvian::test
