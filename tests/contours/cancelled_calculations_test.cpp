// A calculation its user cancels, on every route of the contour window that waits for a helper:
// the contours of each method, the variogram estimate, the drop and the bubble paths. Escape in
// the main window while the helper works ends it; the status line says so and nothing more (an
// error box would be a wait the scripted user was not told of), and the window runs the same
// calculation again once the helper answers.
//
// Every route that waits for a helper, as the code calls the exchange, and where its cancel is
// replayed. Each tells a failure through showCalculationFailure (or the volume status check,
// which asks isCancelLine first), so none shows a cancel as an error.
//
//   route                          client                       helper            replayed in
//   contours TIN, cubic, kriging   callWS (dibujarcnivel)       tavrop            this file
//   variogram estimate             MLCV_remoto (calcularVar.)   tavrop_mlcv       this file
//   drop and bubble paths          gota_callWS (burbujaGota)    tavrop-gota*      this file
//   profile and its reference      calculoPerfiles_callWS       tavrop-perfiles   profile_rows_test
//   volumes standard, advanced,    volumenes_*_callWS           tavrop-volumenes volume_window_test
//     cut areas
//   dam footprints and volumes     volumenes_estandar_callWS    tavrop-volumenes  (the volume
//   check) regression lines MCD, TLS      fit_mcd/fit_tls_callWS       tavrop-mcd, -tls
//   regression_actions
//
// The terrain model and the explorer calculate in the program and offer no cancel.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "contour_drops_fixture.h"
#include "contour_window_fixture.h"
#include "remote/gota_call_ws.h"
#include "scratch_folder.h"
#include "waiting_helper.h"

namespace calvian::contours {
namespace {

class CancelledCalculationsTest : public test::ContourDropsFixture {
 protected:
  // What a route did when cancelled: whether it showed an error box, and whether it ran again.
  struct Outcome {
    bool errorBox = false;
    bool ranAgain = false;
    bool operator==(const Outcome&) const = default;
  };
  struct Route {
    const char* name;
    std::string helper;
    std::function<void()> prepare;
    std::function<void()> start;
    std::function<bool()> done;
    Outcome expected;
  };

  // Plays a route's calculation, telling whether an error box waited to be read.
  bool startShowsABox(const Route& r) {
    try {
      r.start();
    } catch (const hg::WaitNotScripted& e) {
      ADD_FAILURE() << r.name << ": " << e.what();
      return true;
    }
    return false;
  }

  Outcome play(const Route& r) {
    test::ScratchFolder helpers;
    test::WaitingHelper helper(helpers.path(), r.helper);
    r.prepare();
    Outcome o;
    test::escapeWhileHelperWorks(user, fig());
    o.errorBox = startShowsABox(r);
    EXPECT_EQ(user.pending(), 0u) << r.name;
    EXPECT_FALSE(r.done()) << r.name;
    helper.answer();
    if (!startShowsABox(r)) o.ranAgain = r.done();
    remote::setHelperDir(CALVIAN_BIN);
    return o;
  }

  void traceOne(const char* button) { tracePaths(button, {{21.3, 17.9}}); }
};

TEST_F(CancelledCalculationsTest, ACancelIsNeverAnErrorAndTheWindowRunsAgain) {
  surveyOf(bowl);
  openWindow();
  chooseGround();
  // Every route of the window that waits for a helper, as the code calls them: the contour
  // request (dibujarcnivel), the variogram fit (calcularVariograma) and the path requests
  // (burbujaGota), whose helper the preferred algorithm names.
  std::size_t paths = 0;
  const val::Value* algorithm = programState().valoresPorDefecto.findField("AlgoritmoGota");
  const std::string pathHelper = remote::dropPathHelper(
      algorithm && algorithm->isNumeric() && !algorithm->isEmpty() ? algorithm->number(0) : 2);
  const auto levels = [this] { typeLevels("432", "2", "470"); };
  const Route routes[] = {
      {"TIN contours",
       "tavrop",
       [&] { chooseMethod(3), levels(); },
       [&] { calculate(); },
       [] { return !contourState().results.TIN.H.empty(); },
       {false, true}},
      {"cubic contours",
       "tavrop",
       [&] { chooseMethod(1), levels(); },
       [&] { calculate(); },
       [] { return !contourState().results.cubico.H.empty(); },
       {false, true}},
      {"kriging contours",
       "tavrop",
       [&] { typedKriging("40", "15"), levels(); },
       [&] { calculate(); },
       [] { return !contourState().results.krigeado.H.empty(); },
       {false, true}},
      {"variogram estimate",
       "tavrop_mlcv",
       [&] { chooseMethod(2); },
       [&] { user.in(window()).press("radiobutton7").in(hg::kRoot).press("Btn1").run(); },
       [] {
         const val::Value& v = terrainState().variograma;
         const val::Value* lineage = v.isStruct() ? v.findField("linaje") : nullptr;
         return lineage && lineage->str() == "calculated";
       },
       {false, true}},
      {"drop paths",
       pathHelper,
       [&] { typedKriging("40", "15"), paths = contourState().Gotas.size(); },
       [&] { traceOne("pushbutton19"); },
       [&] { return contourState().Gotas.size() > paths; },
       {false, true}},
      {"bubble paths",
       pathHelper,
       [&] { paths = contourState().Gotas.size(); },
       [&] { traceOne("pushbutton26"); },
       [&] { return contourState().Gotas.size() > paths; },
       {false, true}},
  };
  for (const Route& r : routes) {
    SCOPED_TRACE(r.name);
    const Outcome o = play(r);
    EXPECT_EQ(o.errorBox, r.expected.errorBox);
    EXPECT_EQ(o.ranAgain, r.expected.ranAgain);
  }
}

}  // namespace
}  // namespace calvian::contours
