// Starting external programs without a shell.
#include "platform/graphics/external_program.h"

#include <gtest/gtest.h>

#include <chrono>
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

TEST(ExternalProgram, WhatCannotBeStartedThrows) {
  EXPECT_THROW(startProgram({"sh", {}, {}}), Error);
  EXPECT_THROW(startProgram({"/nonexistent/program", {}, {}}), Error);
  EXPECT_THROW(startProgram({"/bin/sh", {}, "/nonexistent/folder"}), Error);
  EXPECT_THROW(startProgram({"/etc/passwd", {}, {}}), Error);
}

}  // namespace
}  // namespace calvian::hg
