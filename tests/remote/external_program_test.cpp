// Starting external programs without a shell.
#include "platform/graphics/external_program.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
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

TEST(ExternalProgram, WhatCannotBeStartedThrows) {
  EXPECT_THROW(startProgram({"sh", {}, {}}), Error);
  EXPECT_THROW(startProgram({"/nonexistent/program", {}, {}}), Error);
  EXPECT_THROW(startProgram({"/bin/sh", {}, "/nonexistent/folder"}), Error);
  EXPECT_THROW(startProgram({"/etc/passwd", {}, {}}), Error);
}

}  // namespace
}  // namespace calvian::hg
