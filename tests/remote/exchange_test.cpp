// The exchange with a helper program: files, the wait, and the failures of the exchange itself.
#include "remote/exchange.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <random>

#include "platform/graphics/event_loop.h"
#include "platform/graphics/external_program.h"
#include "platform/value/paths.h"
#include "remote/calculo_perfiles_call_ws.h"
#include "remote/call_ws.h"
#include "remote/fit_call_ws.h"
#include "remote/gota_call_ws.h"
#include "remote/mlcv_call_ws.h"
#include "remote/volumenes_call_ws.h"
#include "remote_test_support.h"
#include "scoped_env.h"

namespace calvian::remote::test {
namespace {

// Checks the file exchange under the remote clients, using helpers scripted in a sandbox. A client
// writes its request to TEMPORAL, some clients copy it to temporal.txt, and the helper puts its
// answer into TEMPORAL and then creates END.txt to end the wait. The tests script a helper under
// the name the client starts, make the call, then inspect what the helper saw, what stayed in the
// folder and what the status line showed. The lifecycles table serves both the successful runs and
// the folder faults. Only one exchange may run at a time, so several tests also check that none is
// left under way.
const Credentials credentials;

// The answers are scripted beforehand, so a request without data points is enough.
ContourInputs tinInputs() {
  ContourInputs in;
  in.tipo = "TIN";
  return in;
}

// One client with an answer its decoding accepts, and what the exchange leaves behind.
struct Lifecycle {
  // Must be the exact name the client starts, since the script is written under it.
  const char* helper;
  std::string answer;
  std::function<bool()> call;  // true when the call succeeded
  const char* seenByHelper;    // the working folder when the helper started
  // Whether TEMPORAL and END.txt are still in the folder after a successful call.
  bool requestKept, markerKept;
};

// The rows record real differences between clients: tavrop_mlcv and tavrop-gota make no
// temporal.txt, tavrop-gota leaves END.txt, and tavrop-perfiles leaves TEMPORAL. A change to one
// client's cleanup has to be matched in its row.
std::vector<Lifecycle> lifecycles() {
  // The gota row captures this by value, because the row's function is called after this local is
  // gone.
  val::Value variograma = val::Value::structure();
  return {
      {"tavrop", okAnswer({1, 1, 0, 1, 1, 0, 2, 2, 3, 1, 2, 4, 5}),
       [] { return !callWS(credentials, tinInputs()).failed(); }, "TEMPORAL\ntemporal.txt\n", false,
       false},
      {"tavrop_mlcv", okAnswer({1, 2, 3, 0, 1, 0, 0}),
       [] { return !mlcv_callWS(credentials, {}, {}, {}, {}).failed(); }, "TEMPORAL\n", false,
       false},
      {"tavrop-gota", okAnswer({1, 2, 3, 1, 1, 3, 1, 2, 3}),
       [variograma] {
         // A last argument of 0 selects tavrop-gota, without a digit.
         return !gota_callWS(credentials, {}, {}, {}, {}, {}, variograma, 1, 0).failed();
       },
       "TEMPORAL\n", false, true},
      {"tavrop-perfiles", okAnswer({1, 1, 0, 1, 1, 5, 1, 1, 0, 1, 1, 0}),
       [] { return !calculoPerfiles_callWS(credentials, ProfileInputs()).failed(); },
       "TEMPORAL\ntemporal.txt\n", true, false},
      {"tavrop-volumenes", okAnswer({1, 1, 2, 5, 5, 0, 0, 0, 0, 0, 0, 0, 0}),
       [] {
         // Success is recognised here by the error text itself, which reads "No problem".
         return volumenes_estandar_callWS(credentials, VolumeInputs()).errText == "No problem";
       },
       "TEMPORAL\ntemporal.txt\n", false, false},
      {"tavrop-mcd", okAnswer({2, 2, 0, 1, 0, 1, 1, 2, 0, 0}),
       [] {
         // This client returns a bare value, and a character value in it means an error line.
         return !fit_mcd_callWS(credentials, {0, 1}, {0, 1}).isChar();
       },
       "TEMPORAL\ntemporal.txt\n", false, false},
      {"tavrop-tls", okAnswer({2, 2, 0, 1, 0, 1, 1, 3, 1, -1, 0}),
       [] {
         // In the answer, 2, 2 gives the rows and columns of the matrix that follows row by row, 0
         // 1 and 0 1. Then 1, 3 announces the three line coefficients 1, -1, 0.
         return !fit_tls_callWS(credentials, {0, 1}, {0, 1}).failed();
       },
       "TEMPORAL\ntemporal.txt\n", false, false},
  };
}

TEST(ExchangeLifecycle, EachClientLeavesItsOwnFilesBehind) {
  // Unset for the whole test, so the tunables seen below come from the start of the helper and not
  // from the caller's environment.
  const calvian::test::ScopedEnv noSetting("GLIBC_TUNABLES", std::nullopt);
  for (const Lifecycle& c : lifecycles()) {
    SCOPED_TRACE(c.helper);
    // A new sandbox for each client, so that files left by one row cannot satisfy the checks of
    // the next.
    RemoteSandbox sandbox;
    sandbox.script(c.helper, c.answer);
    // If the client did not delete this before starting the helper, it would end the wait at once
    // and read its own request as the answer. The listing compared below shows that it is gone by
    // then.
    writeFile(sandbox.exchange() / "END.txt", "");  // a stale marker of an earlier exchange
    ASSERT_TRUE(c.call());
    EXPECT_EQ(sandbox.filesSeen(c.helper), c.seenByHelper);
    // Each argument is recorded with a bar after it, so this is the single argument "local".
    EXPECT_EQ(sandbox.argsSeen(c.helper), "local|");
    std::string cwd = sandbox.cwdSeen(c.helper);
    cwd.pop_back();  // the line feed
    // Compares the folders themselves rather than their spelling, as a temporary folder may be
    // reached through a symbolic link.
    EXPECT_TRUE(fs::equivalent(cwd, sandbox.exchange()));
    EXPECT_EQ(sandbox.inExchange("TEMPORAL"), c.requestKept);
    EXPECT_FALSE(sandbox.inExchange("temporal.txt"));
    EXPECT_EQ(sandbox.inExchange("END.txt"), c.markerKept);
    // Every helper runs with large pages, set in its own environment only.
    EXPECT_NE(sandbox.tunablesSeen(c.helper).find("glibc.malloc.hugetlb=1"), std::string::npos)
        << sandbox.tunablesSeen(c.helper);
    EXPECT_EQ(std::getenv("GLIBC_TUNABLES"), nullptr);
  }
}

// A user's own allocator setting is merged with the helpers' name by name: the user's settings
// stay as written (and win), the helpers' settings of other names are added.
TEST(ExchangeLifecycle, AUsersOwnAllocatorSettingIsMergedNameByNameWithTheHelpers) {
  const std::string hugetlb = "glibc.malloc.hugetlb=1",
                    mmap = "glibc.malloc.mmap_threshold=33554432",
                    trim = "glibc.malloc.trim_threshold=1073741824",
                    pad = "glibc.malloc.top_pad=67108864";
  // The expected text starts with the helpers' settings in the order hugetlb, mmap, trim, pad,
  // less any name the user has set, and ends with the user's text unchanged. A user's top_pad and
  // mmap_threshold, for example, leave only hugetlb and trim in front.
  const struct {
    const char* own;
    std::string seen;
  } cases[] = {
      {"glibc.malloc.hugetlb=0", mmap + ":" + trim + ":" + pad + ":glibc.malloc.hugetlb=0"},
      {"glibc.malloc.arena_max=2:glibc.rtld.nns=4",
       hugetlb + ":" + mmap + ":" + trim + ":" + pad +
           ":glibc.malloc.arena_max=2:glibc.rtld.nns=4"},
      {"glibc.malloc.top_pad=0:glibc.malloc.mmap_threshold=131072:glibc.malloc.tcache_count=0",
       hugetlb + ":" + trim +
           ":glibc.malloc.top_pad=0:glibc.malloc.mmap_threshold=131072:glibc.malloc.tcache_count="
           "0"},
      // Every name the helpers set, set by the user: only the user's.
      {"glibc.malloc.trim_threshold=1:glibc.malloc.hugetlb=2:glibc.malloc.top_pad=3:"
       "glibc.malloc.mmap_threshold=4",
       "glibc.malloc.trim_threshold=1:glibc.malloc.hugetlb=2:glibc.malloc.top_pad=3:"
       "glibc.malloc.mmap_threshold=4"},
      // A name that is only the start of one of the helpers' is another name.
      {"glibc.malloc.hugetlb_x=0:glibc.malloc.hugetlb",
       mmap + ":" + trim + ":" + pad + ":glibc.malloc.hugetlb_x=0:glibc.malloc.hugetlb"},
      {"", hugetlb + ":" + mmap + ":" + trim + ":" + pad},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.own);
    const calvian::test::ScopedEnv setting("GLIBC_TUNABLES", c.own);
    RemoteSandbox sandbox;
    sandbox.script("tavrop", okAnswer({1, 1, 0, 1, 1, 0, 2, 2, 3, 1, 2, 4, 5}));
    ASSERT_FALSE(callWS(credentials, tinInputs()).failed());
    EXPECT_EQ(sandbox.tunablesSeen("tavrop"), c.seen);
    // The program's own environment keeps the user's setting as it was.
    EXPECT_STREQ(std::getenv("GLIBC_TUNABLES"), c.own);
  }
}

// A survey large enough that its coordinates are written in many blocks.
ContourInputs surveyInputs() {
  // Built on the first call and kept, so later calls only copy the columns.
  static const auto columns = [] {
    std::mt19937_64 random(83);
    std::uniform_real_distribution<double> east(431207.25, 431986.5), north(4581033.1, 4581770.9);
    std::array<std::vector<double>, 3> c;
    for (int i = 0; i < 150001; ++i) {
      c[0].push_back(east(random)), c[1].push_back(north(random));
      c[2].push_back(612.4 + 0.013 * (c[0].back() - 431207.25) - 1e-5 * (c[1].back() - 4581033.1));
    }
    // One missing height in the middle, so the comparison of request and copy covers a NaN too.
    c[2][70000] = std::nan("");
    return c;
  }();
  ContourInputs in = tinInputs();
  in.X = columns[0], in.Y = columns[1], in.Z = columns[2];
  in.levels = {0, 615, 620, 625};
  return in;
}

TEST(ExchangeLifecycle, AnErrorLineLeavesTheRequestAndItsCopy) {
  // The first request has no points and the second has 150001, so both a short and a long copy are
  // checked.
  for (const ContourInputs& in : {tinInputs(), surveyInputs()}) {
    SCOPED_TRACE(in.X.size());
    RemoteSandbox sandbox;
    sandbox.script("tavrop", "error: the model area is empty\n");
    const ContourAnswer a = callWS(credentials, in);
    ASSERT_TRUE(a.failed());
    // The value loses the line feed that the file, checked next, still has.
    EXPECT_EQ(a.cs.str(), "error: the model area is empty");
    EXPECT_EQ(readFile(sandbox.exchange() / "TEMPORAL"), "error: the model area is empty\n");
    EXPECT_TRUE(sandbox.inExchange("temporal.txt"));
    // The copy holds the request as written, its blocks in order.
    EXPECT_TRUE(readFile(sandbox.exchange() / "temporal.txt") == callWSRequest(credentials, in));
    EXPECT_FALSE(sandbox.inExchange("END.txt"));
  }
}

TEST(ExchangeWait, TheStatusLineCountsTheElapsedTime) {
  RemoteSandbox sandbox;
  // A delay of 1.2 lets the clock pass one full second, so both 00:00:00 and 00:00:01 must show.
  sandbox.script("tavrop-tls",
                 HelperScript::slow(okAnswer({2, 2, 0, 1, 0, 1, 1, 3, 1, -1, 0}), 1.2));
  ASSERT_FALSE(fit_tls_callWS(credentials, {0, 1}, {0, 1}).failed());
  ASSERT_GE(sandbox.status.size(), 2u);
  EXPECT_EQ(sandbox.status.front(), "elapsed 00:00:00");
  EXPECT_NE(std::find(sandbox.status.begin(), sandbox.status.end(), "elapsed 00:00:01"),
            sandbox.status.end());
}

// A launcher whose "program" answers at once, before the client first looks for the marker.
class InstantHelper : public hg::ExternalProgram {
 public:
  // The whole run happens in the constructor, with the answer written before the marker, since a
  // client takes the marker to mean that the answer is complete.
  explicit InstantHelper(const hg::ProgramStart& start) {
    writeFile(start.workingDir / "TEMPORAL", okAnswer({2, 2, 0, 1, 0, 1, 0, 0}));
    writeFile(start.workingDir / "END.txt", "");
  }
  // The program counts as ended from the first look. With the marker present, that is still a
  // success.
  bool finished() override { return true; }
  hg::ExitStatus exitStatus() const override { return {}; }
  std::string errorOutput() override { return ""; }
};

TEST(ExchangeWait, AMarkerThereAtTheFirstLookLeavesTheStatusLineAlone) {
  RemoteSandbox sandbox;
  std::vector<hg::ProgramStart> started;
  // The launcher refers to the local list of starts, so it is replaced right after the call,
  // before an ASSERT can leave the test.
  hg::installProgramLauncher([&](const hg::ProgramStart& start) {
    started.push_back(start);
    return std::make_unique<InstantHelper>(start);
  });
  const TlsAnswer a = fit_tls_callWS(credentials, {0, 1}, {0, 1});
  hg::installProgramLauncher({});
  EXPECT_EQ(a.tls_data, rowsValue({{0, 1}, {0, 1}}));
  // The status line is written only once the client has to wait, and here it never does.
  EXPECT_TRUE(sandbox.status.empty());
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].program, sandbox.helpers() / "tavrop-tls");
  EXPECT_EQ(started[0].arguments, std::vector<std::string>{"local"});
  EXPECT_EQ(started[0].workingDir, sandbox.exchange());
}

// An event loop whose pause runs one callback, as a window would while the client waits.
class CallbackDuringWait : public hg::EventLoop {
 public:
  // Registers its own address, so the object must stay in scope for the whole call under test. The
  // destructor takes it out again.
  explicit CallbackDuringWait(std::function<void()> callback) : callback_(std::move(callback)) {
    hg::installEventLoop(this);
  }
  ~CallbackDuringWait() override { hg::installEventLoop(nullptr); }
  void processEvents() override {}
  void waitUntil(const std::function<bool()>&, std::string_view) override {}
  void pause(double) override {
    // The callback is emptied before it runs, so it runs once even if the client it calls should
    // pause as well.
    if (callback_) std::exchange(callback_, nullptr)();
  }
  void drawnow() override {}

 private:
  std::function<void()> callback_;
};

TEST(ExchangeWait, ASecondCalculationDuringTheWaitIsRefused) {
  RemoteSandbox sandbox;
  sandbox.script("tavrop",
                 HelperScript::slow(okAnswer({1, 1, 0, 1, 1, 0, 2, 2, 3, 1, 2, 4, 5}), 0.3));
  // This helper could run, so its not having run shows a refusal and not a missing program.
  sandbox.script("tavrop-tls", okAnswer({0, 0, 0, 0}));
  std::optional<TlsAnswer> second;
  bool underWayMeanwhile = false;
  // Runs inside the first client's wait, on the same thread, which is why the second call must
  // return at once instead of waiting its turn.
  CallbackDuringWait loop([&] {
    underWayMeanwhile = exchangeUnderWay();
    second = fit_tls_callWS(credentials, {5, 6}, {7, 8});
  });
  const ContourAnswer first = callWS(credentials, tinInputs());

  EXPECT_TRUE(underWayMeanwhile);
  ASSERT_TRUE(second.has_value());
  ASSERT_TRUE(second->failed());
  EXPECT_EQ(second->tls_data.str(), "error: busy");
  EXPECT_NE(std::find(sandbox.status.begin(), sandbox.status.end(), "busy"), sandbox.status.end());
  EXPECT_FALSE(sandbox.ran("tavrop-tls"));
  ASSERT_FALSE(first.failed());
  EXPECT_EQ(first.cs, val::Value(0.0));
  // Both clients use the same TEMPORAL, so a second request written during the wait would show up
  // here.
  EXPECT_EQ(sandbox.request("tavrop"), callWSRequest(credentials, tinInputs()));
  EXPECT_FALSE(exchangeUnderWay());
}

TEST(ExchangeFailure, AHelperThatEndsWithoutItsMarkerEndsTheWait) {
  const struct {
    int exitCode;
    const char* errorText;
    const char* line;
  } cases[] = {
      {3, "out of paper", "error: tavrop-mcd ended (exit status 3): out of paper"},
      {0, "", "error: tavrop-mcd ended (exit status 0)"},
  };
  for (const auto& c : cases) {
    RemoteSandbox sandbox;
    sandbox.script("tavrop-mcd", HelperScript::dying(c.exitCode, c.errorText));
    const val::Value result = fit_mcd_callWS(credentials, {0}, {0});
    ASSERT_TRUE(result.isChar());
    EXPECT_EQ(result.str(), c.line);
    // Dropping the 7 characters of "error: " gives the text expected in the status line.
    EXPECT_EQ(sandbox.status.back(), std::string(c.line).substr(7));
    EXPECT_FALSE(exchangeUnderWay());
  }
}

TEST(ExchangeFailure, AHelperKilledBySignalIsNamedWithTheSignal) {
  RemoteSandbox sandbox;
  // The shell kills itself with signal 9, which cannot be caught, so there is no exit status to
  // report.
  writeFile(sandbox.helpers() / "tavrop-gota2", "#!/bin/sh\nkill -9 $$\n");
  ::chmod((sandbox.helpers() / "tavrop-gota2").c_str(), 0755);
  const DropPathAnswer a =
      gota_callWS(credentials, {}, {}, {}, {}, {}, val::Value::structure(), -1, 2);
  ASSERT_TRUE(a.failed());
  EXPECT_EQ(a.s.str(), "error: tavrop-gota2 ended (signal 9)");
}

TEST(ExchangeFailure, AHelperThatCannotStartIsReported) {
  RemoteSandbox sandbox;
  // No script was written to this sandbox, so the program file does not exist.
  const VolumeAnswer missing = volumenes_avanzado_callWS(credentials, VolumeInputs());
  // rfind from position 0 tests how the text begins. The reason that follows is left open because
  // it comes from the system.
  EXPECT_EQ(missing.errText.rfind("error: cannot start tavrop-volumenes: ", 0), 0u)
      << missing.errText;
  EXPECT_EQ(sandbox.status.back(), missing.errText.substr(7));

  // This time the file exists, so the refusal comes from the start itself.
  writeFile(sandbox.helpers() / "tavrop-volumenes", "#!/bin/sh\n");  // not executable
  const VolumeAnswer refused = volumenes_avanzado_callWS(credentials, VolumeInputs());
  EXPECT_EQ(refused.errText.rfind("error: cannot start tavrop-volumenes: ", 0), 0u);
  EXPECT_FALSE(exchangeUnderWay());
}

// A full exchange folder (the request is written onto /dev/full), a copy that cannot be made and
// a stale marker that cannot be deleted: every client reports the fault as a failed start is
// reported, in its answer and the status line, and no request is left half written.
TEST(ExchangeFailure, AFolderThatCannotTakeTheRequestIsReportedByEveryClient) {
  enum class Fault { Full, CopyRefused, MarkerStays };
  for (const Fault fault : {Fault::Full, Fault::CopyRefused, Fault::MarkerStays}) {
    for (const Lifecycle& c : lifecycles()) {
      SCOPED_TRACE(std::string(c.helper) + " fault " + std::to_string(int(fault)));
      RemoteSandbox sandbox;
      sandbox.script(c.helper, c.answer);
      const fs::path dir = sandbox.exchange();
      // Opening /dev/full works but writing to it fails with "no space left", so the fault appears
      // only once the request is being written.
      if (fault == Fault::Full) fs::create_symlink("/dev/full", dir / "TEMPORAL");
      // A folder that is not empty takes the name of the copy, so no file can be written there.
      // The next line does the same to the marker, which a plain delete cannot remove.
      if (fault == Fault::CopyRefused) fs::create_directories(dir / "temporal.txt" / "in");
      if (fault == Fault::MarkerStays) fs::create_directories(dir / "END.txt" / "in");
      // Starts as true, so a call that throws before giving a result also fails the check below.
      bool ok = true;
      EXPECT_NO_THROW(ok = c.call());
      // Taken from what the helper sees in a normal run: tavrop_mlcv and tavrop-gota make no copy,
      // so a blocked temporal.txt must not disturb them.
      const bool copies = std::string(c.seenByHelper).find("temporal.txt") != std::string::npos;
      if (fault == Fault::CopyRefused && !copies) {
        EXPECT_TRUE(ok);  // this client keeps no copy
        continue;
      }
      EXPECT_FALSE(ok);
      // The fault has to be found before the start, as a helper must not work on a damaged
      // request.
      EXPECT_FALSE(sandbox.ran(c.helper));
      ASSERT_FALSE(sandbox.status.empty());
      EXPECT_EQ(sandbox.status.back().rfind(std::string("folder of ") + c.helper + ": ", 0), 0u)
          << sandbox.status.back();
      // In the full-disk case the link itself must be gone, and in the other two the finished
      // request.
      EXPECT_FALSE(fs::is_symlink(dir / "TEMPORAL"));
      EXPECT_FALSE(fs::exists(dir / "TEMPORAL"));
      EXPECT_FALSE(exchangeUnderWay());
    }
  }
}

TEST(ExchangeFolders, ThePrivateFolderIsOnlyTheUsers) {
  // An empty path drops the folder set by an earlier sandbox and brings back the private one.
  setExchangeDir({});
  const fs::path dir = exchangeDir();
  // Asking again must give the same folder, not create a new one.
  EXPECT_EQ(exchangeDir(), dir);
  struct stat info {};
  ASSERT_EQ(::stat(dir.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  // The mask keeps the nine permission bits, and 0700 leaves access to the owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  setHelperDir({});
  // With no folder set, helpers are looked for beside the running executable.
  EXPECT_EQ(helperDir(), val::executableDir());
}

}  // namespace
}  // namespace calvian::remote::test
