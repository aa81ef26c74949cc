// The status line while the volume helper works and once it has answered, as the user of the
// volume window reads it: the elapsed time counts up during the wait, and the result is followed
// by how long the calculation took, not by a "Calculating..." line that stays.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "remote/exchange_folders.h"
#include "volume_window_fixture.h"

namespace calvian::profiles {
namespace {

class ElapsedStatusTest : public test::VolumeWindowFixture {
 protected:
  // The build's volume helper, started a little late as on a loaded machine.
  void slowHelper(double seconds) {
    const std::filesystem::path file = helpers.path() / "tavrop-volumenes";
    std::ofstream(file) << "#!/bin/sh\nsleep " << seconds << "\nexec '" << CALVIAN_BIN
                        << "/tavrop-volumenes' \"$@\"\n";
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    remote::setHelperDir(helpers.path());
  }
  // The status line read at each of the next `n` pauses of the program.
  void watchStatus(int n) {
    for (int i = 0; i < n; ++i)
      user.whileWorking("read the status line", [this] { seen.push_back(status()); });
  }
  static std::string elapsed(const std::string& hhmmss) {
    const std::string t = texto("INFOTiempoTranscurrido");
    return t.substr(0, t.find("%%%")) + hhmmss;
  }

  test::ScratchFolder helpers;
  std::vector<std::string> seen;
};

TEST_F(ElapsedStatusTest, TheWaitCountsUpAndTheResultSaysHowLongItTook) {
  survey(70, 41);
  openWindow();
  chooseData();
  choose("popupmenu1", 3);
  chooseRegion(concave);
  ASSERT_TRUE(usable("pushbutton5"));
  slowHelper(1.3);
  watchStatus(400);
  push("pushbutton5");

  ASSERT_TRUE(hg::ishandle(resultsWindow()));
  EXPECT_FALSE(volumesState().SingleVolEstimate.isEmpty());
  EXPECT_NE(std::find(seen.begin(), seen.end(), elapsed("00:00:00")), seen.end());
  EXPECT_NE(std::find(seen.begin(), seen.end(), elapsed("00:00:01")), seen.end());
  // Once answered, the line says the calculation ended and how long it took.
  const std::string done = texto("INFOCalculoTerminado");
  const std::string lead = done.substr(0, done.find("%%%"));
  EXPECT_EQ(status().rfind(lead, 0), 0u) << status();
  EXPECT_GE(status().substr(lead.size()), "00:00:01");
  EXPECT_EQ(status().find(elapsed("")), std::string::npos);
}

}  // namespace
}  // namespace calvian::profiles
