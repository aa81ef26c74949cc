// Starting external programs without a shell.
#include "platform/graphics/external_program.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "platform/value/error.h"
#include "remote_test_support.h"

namespace calvian::hg {
namespace {

// Polls until the program ends; gives up (failing the test) after ten seconds.
void waitForEnd(ExternalProgram& program) {
  for (int k = 0; k < 2000 && !program.finished(); ++k)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(program.finished());
}

std::unique_ptr<ExternalProgram> shell(const std::string& script,
                                       std::vector<std::string> extra = {},
                                       std::filesystem::path dir = {}) {
  std::vector<std::string> args{"-c", script, "sh"};
  args.insert(args.end(), extra.begin(), extra.end());
  return startProgram({"/bin/sh", args, dir});
}

TEST(ExternalProgram, ExitStatusAndErrorStreamAreKept) {
  auto p = shell("echo first >&2; echo second >&2; exit 4");
  waitForEnd(*p);
  EXPECT_EQ(p->exitStatus().code, 4);
  EXPECT_EQ(p->exitStatus().signal, 0);
  EXPECT_TRUE(p->exitStatus().failed());
  EXPECT_EQ(p->exitStatus().describe(), "exit status 4");
  EXPECT_EQ(p->errorOutput(), "first\nsecond\n");

  auto killed = shell("kill -TERM $$");
  waitForEnd(*killed);
  EXPECT_EQ(killed->exitStatus().signal, 15);
  EXPECT_EQ(killed->exitStatus().describe(), "signal 15");
}

TEST(ExternalProgram, ArgumentsArriveAsGivenWithoutAShell) {
  auto p = shell("printf '%s|' \"$@\" >&2", {"a b", "$HOME;rm -rf x", "*", ""});
  waitForEnd(*p);
  EXPECT_EQ(p->exitStatus().code, 0);
  EXPECT_EQ(p->errorOutput(), "a b|$HOME;rm -rf x|*||");
}

TEST(ExternalProgram, RunsInItsWorkingFolder) {
  remote::test::RemoteSandbox sandbox;
  auto p = shell("pwd -P >&2", {}, sandbox.exchange());
  waitForEnd(*p);
  EXPECT_EQ(p->errorOutput(), std::filesystem::canonical(sandbox.exchange()).string() + "\n");
}

TEST(ExternalProgram, AChattyProgramDoesNotBlockOnItsErrorStream) {
  auto p = shell("head -c 300000 /dev/zero | tr '\\0' x >&2; exit 0");
  for (int k = 0; k < 2000 && !p->finished(); ++k)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(p->finished());
  EXPECT_EQ(p->errorOutput().size(), 64u * 1024u);
}

// Whether the process named in the file has ended (gone, or a zombie left to the system).
bool ended(const std::filesystem::path& pidFile) {
  std::ifstream in(pidFile);
  int pid = 0;
  in >> pid;
  if (pid <= 0) return false;
  for (int k = 0; k < 200; ++k) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const std::size_t close = line.rfind(')');
    if (close != std::string::npos && line.substr(close + 2, 1) == "Z") return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Waits (at most ten seconds) until the file exists.
bool appears(const std::filesystem::path& file) {
  for (int k = 0; k < 2000 && !std::filesystem::exists(file); ++k)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return std::filesystem::exists(file);
}

TEST(ExternalProgram, StoppingEndsTheProgramAndWhatItStarted) {
  remote::test::RemoteSandbox sandbox;
  const std::filesystem::path dir = sandbox.exchange();
  auto p = shell("sleep 600 & echo $! > child.tmp; mv child.tmp child; wait", {}, dir);
  ASSERT_TRUE(appears(dir / "child"));
  EXPECT_FALSE(p->finished());
  p->stop();
  EXPECT_TRUE(p->finished());
  EXPECT_TRUE(p->stopped());
  EXPECT_EQ(p->exitStatus().signal, 15);
  EXPECT_TRUE(ended(dir / "child"));

  // A program that ended by itself is not stopped.
  auto quick = shell("exit 0");
  waitForEnd(*quick);
  quick->stop();
  EXPECT_FALSE(quick->stopped());
  EXPECT_EQ(quick->exitStatus().code, 0);
}

TEST(ExternalProgram, StoppingAllEndsEveryProgramStillRunningLetGoOrNot) {
  remote::test::RemoteSandbox sandbox;
  const std::filesystem::path dir = sandbox.exchange();
  auto kept = shell("echo $$ > kept.tmp; mv kept.tmp kept; sleep 600", {}, dir);
  auto letGo = shell("echo $$ > gone.tmp; mv gone.tmp gone; exec sleep 600", {}, dir);
  ASSERT_TRUE(appears(dir / "kept"));
  ASSERT_TRUE(appears(dir / "gone"));
  letGo.reset();  // dropped while it runs
  stopAllPrograms();
  EXPECT_TRUE(kept->finished());
  EXPECT_TRUE(kept->stopped());
  EXPECT_TRUE(ended(dir / "kept"));
  EXPECT_TRUE(ended(dir / "gone"));
}

// The starter's choices, each seen from inside the started program. Three routes once built their
// starts by hand and chose differently; what each did, and what every start does now:
//
//   choice                 helpers, converter  help opener        tests' X tools     now, for all
//   signal mask            inherited           emptied            inherited          emptied
//   broken pipe            inherited           ends it            inherited          ends it
//   process group          its own             this program's     this program's     its own, or
//                                                                                    this one's
//   standard input         /dev/null           /dev/null          /dev/null          /dev/null
//   output, errors         null, captured      null, null         captured, null     as asked
//   stopped at exit        yes                 no                 yes                as asked
//   found on PATH          no                  no (Qt found it)   yes                findProgram
struct StarterRow {
  const char* what;
  std::function<void(ProgramStart&)> choose;
  const char* script;  // for sh -c, or a program and its arguments, a line each, from "/"
  std::function<std::string(const std::filesystem::path&folder)> output, errors;
};

std::string text(const char* t) {
  return t;
}

TEST(ExternalProgram, TheStartersChoicesAreSeenInsideTheProgram) {
  remote::test::RemoteSandbox sandbox;
  const std::filesystem::path dir = sandbox.exchange();
  const auto none = [](ProgramStart&) {};
  const auto captured = [](ProgramStart& s) { s.output = StreamTo::captured(); };
  // Field 3 after the command's name in /proc/PID/stat is the process group.
  const char* group = "set -- $(sed 's/.*) //' /proc/$$/stat); echo $3";
  const StarterRow rows[] = {
      // Asked of sed itself: a shell may unblock signals when it starts.
      {"no signal blocked, whatever the caller blocks",
       captured,
       "/bin/sed\n-n\ns/^SigBlk:\t//p\n/proc/self/status",
       [](auto&) { return text("0000000000000000\n"); },
       {}},
      {"a broken pipe ends it, whatever the caller ignores",
       captured,
       "m=0x$(sed -n 's/^SigIgn:\t//p' /proc/self/status); echo $(( (m >> 12) & 1 ))",
       [](auto&) { return text("0\n"); },
       {}},
      {"a process group of its own",
       captured,
       "set -- $(sed 's/.*) //' /proc/$$/stat); [ \"$3\" = $$ ] && echo own || echo shared",
       [](auto&) { return text("own\n"); },
       {}},
      {"this program's process group when asked",
       [](ProgramStart& s) {
         s.output = StreamTo::captured();
         s.ownGroup = false;
       },
       group,
       [](auto&) { return std::to_string(::getpgrp()) + "\n"; },
       {}},
      {"its environment: this one's with the given variables in place",
       [](ProgramStart& s) {
         s.output = StreamTo::captured();
         s.environment = {"HOME=/survey/elsewhere", "CALVIAN_STARTER_ROW=a b=c"};
       },
       "echo \"$HOME|$CALVIAN_STARTER_ROW|${PATH:+path}\"",
       [](auto&) { return text("/survey/elsewhere|a b=c|path\n"); },
       {}},
      {"its folder",
       captured,
       "pwd -P",
       [](auto& d) { return std::filesystem::canonical(d).string() + "\n"; },
       {}},
      {"input and output on /dev/null unless asked", none,
       "x=$(readlink /proc/$$/fd/0 /proc/$$/fd/1); echo \"$x\" >&2", [](auto&) { return text(""); },
       [](auto&) { return text("/dev/null\n/dev/null\n"); }},
      {"output and errors captured apart", captured, "echo out; echo err >&2; echo out2",
       [](auto&) { return text("out\nout2\n"); }, [](auto&) { return text("err\n"); }},
      {"errors on /dev/null when asked",
       [](ProgramStart& s) {
         s.output = StreamTo::captured();
         s.errors = StreamTo::nothing();
       },
       "echo err >&2; readlink /proc/$$/fd/2", [](auto&) { return text("/dev/null\n"); },
       [](auto&) { return text(""); }},
      {"output to a file named in its folder",
       [](ProgramStart& s) { s.output = StreamTo::toFile("written.txt"); },
       "echo into the file; cat written.txt >&2", [](auto&) { return text(""); },
       [](auto&) { return text("into the file\n"); }},
  };
  // The caller blocks one signal and ignores broken pipes, as a program's threads may.
  sigset_t blocked, before;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGUSR1);
  ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &blocked, &before), 0);
  const auto pipeBefore = std::signal(SIGPIPE, SIG_IGN);
  for (const StarterRow& row : rows) {
    SCOPED_TRACE(row.what);
    ProgramStart start{"/bin/sh", {"-c", row.script}, dir};
    if (row.script[0] == '/') {
      std::vector<std::string> words;
      std::istringstream lines(row.script);
      for (std::string w; std::getline(lines, w);) words.push_back(w);
      start.program = words.front();
      start.arguments.assign(words.begin() + 1, words.end());
    }
    row.choose(start);
    const std::unique_ptr<ExternalProgram> p = startPosixProgram(start);
    EXPECT_TRUE(p->waitFor(std::chrono::seconds(30)));
    EXPECT_EQ(p->exitStatus().describe(), "exit status 0") << p->errorOutput();
    EXPECT_EQ(p->output(), row.output(dir));
    if (row.errors) {
      EXPECT_EQ(p->errorOutput(), row.errors(dir));
    }
  }
  std::signal(SIGPIPE, pipeBefore);
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

// Arguments a seeded generator makes of the characters a shell would take apart (quotes, spaces,
// "$", globs, new lines, accents) arrive one each, as they were.
TEST(ExternalProgram, GeneratedArgumentsArriveAsTheyWere) {
  std::mt19937 random(9901);
  const std::string alphabet = "ab 'z\"$*?;|&\\\n\t()<>`~#=%ñº-";
  for (int round = 0; round < 40; ++round) {
    std::vector<std::string> args{"-c", "printf '%s\\0' \"$@\"", "sh"};
    std::string expected;
    const int count = 1 + int(random() % 5);
    for (int k = 0; k < count; ++k) {
      std::string a;
      for (int n = int(random() % 12); n > 0; --n) {
        const std::size_t at = random() % alphabet.size();
        // Keep the two bytes of "ñ" and "º" together.
        if ((alphabet[at] & 0xC0) == 0x80) {
          a += alphabet.substr(at - 1, 2);
        } else if ((alphabet[at] & 0xC0) == 0xC0) {
          a += alphabet.substr(at, 2);
        } else {
          a += alphabet[at];
        }
      }
      args.push_back(a);
      expected += a + '\0';
    }
    ProgramStart start{"/bin/sh", args, {}};
    start.output = StreamTo::captured();
    const std::unique_ptr<ExternalProgram> p = startPosixProgram(start);
    ASSERT_TRUE(p->waitFor(std::chrono::seconds(30)));
    EXPECT_EQ(p->output(), expected) << "round " << round;
  }
}

// A program that cannot be started is refused with a message naming it and saying why; a name
// without a folder is found as a shell finds it.
TEST(ExternalProgram, AMissingProgramIsNamedInTheRefusal) {
  const struct {
    ProgramStart start;
    const char* why;
  } refused[] = {
      {{"/nonexistent/tavrop", {}, {}}, "No such file or directory"},
      {{"tavrop", {}, {}}, "its path is not absolute"},
      {{"/etc/passwd", {}, {}}, "Permission denied"},
      {{"/bin/sh", {}, "/nonexistent/folder"}, "the working folder /nonexistent/folder"},
      {{"/bin/sh", {}, {}, {}, StreamTo::toFile("/nonexistent/folder/out.txt")},
       "No such file or directory"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.start.program.string());
    try {
      startPosixProgram(r.start);
      ADD_FAILURE() << "started";
    } catch (const Error& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("The program " + r.start.program.string() + " cannot be started"),
                std::string::npos)
          << message;
      EXPECT_NE(message.find(r.why), std::string::npos) << message;
    }
  }
  EXPECT_EQ(findProgram("sh").value_or("").filename(), "sh");
  EXPECT_TRUE(findProgram("sh").value_or("").is_absolute());
  EXPECT_FALSE(findProgram("calvian-no-such-program"));
  EXPECT_EQ(findProgram("/bin/sh"), std::filesystem::path("/bin/sh"));
}

TEST(ExternalProgram, WhatCannotBeStartedThrows) {
  EXPECT_THROW(startProgram({"sh", {}, {}}), Error);
  EXPECT_THROW(startProgram({"/nonexistent/program", {}, {}}), Error);
  EXPECT_THROW(startProgram({"/bin/sh", {}, "/nonexistent/folder"}), Error);
  EXPECT_THROW(startProgram({"/etc/passwd", {}, {}}), Error);
}

}  // namespace
}  // namespace calvian::hg
