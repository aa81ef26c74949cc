#pragma once

#include "app/shell_actions.h"
#include "app/tool_windows.h"
#include "mainwin/traducir_textos.h"
#include "remote/exchange_folders.h"
#include "scratch_folder.h"
#include "selection_fixture.h"

namespace calvian::test {

// The started program with its tool windows as the start-up makes them, in the language's texts,
// and the real calculation helpers of the build exchanging their files in a scratch folder.
class ToolWindowsTest : public SelectionTest {
 protected:
  ToolWindowsTest() {
    clearToolWindows();
    installSubsystems();
    createToolWindows();
    traducirTextos();
    remote::setHelperDir(CALVIAN_BIN);
    remote::setExchangeDir(exchange.path());
  }
  ~ToolWindowsTest() override {
    remote::setHelperDir({});
    remote::setExchangeDir({});
  }

  ScratchFolder exchange;
};

}  // namespace calvian::test
