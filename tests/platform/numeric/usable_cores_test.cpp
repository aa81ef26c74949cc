/*
 * Checks how a process's CPU quota turns into a number of usable cores, in three steps: reading
 * quota texts as a share of cores, fitting a share to the CPU count, and finding the share that
 * binds a process. The first two steps are tested with plain tables. For the third, SystemFiles
 * builds a folder that stands for the root, and cgroupCpuShare gets its path. There
 * proc/self/cgroup names the process's cgroup, proc/self/mountinfo says where the hierarchy is
 * mounted, and the quota files lie below that mount point.
 */
#include "platform/numeric/usable_cores.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <string>

#include "scratch_folder.h"

namespace calvian::num {
namespace {

// A share is quota divided by period, so "150000 100000" gives 1.5. A lone "250000" gives 2.5,
// which means a missing period counts as 100000. No limit and unreadable text both come out as
// nullopt, so callers cannot tell them apart.
TEST(UsableCores, QuotaTextsGiveTheirShare) {
  struct Case {
    const char* cpuMax;
    std::optional<double> share;
  };
  // The format is strict: one blank between the fields, plain digits, no third field and no zero
  // period. Only the newline at the end is optional.
  const Case cases[] = {
      {"max 100000\n", std::nullopt},
      {"200000 100000\n", 2.0},
      {"150000 100000", 1.5},
      {"50000 100000\n", 0.5},
      {"250000\n", 2.5},
      {"max\n", std::nullopt},
      {"", std::nullopt},
      {"abc 100000", std::nullopt},
      {"-1 100000", std::nullopt},
      {"200000 0", std::nullopt},
      {"200000 100000 7", std::nullopt},
      {"2e5 100000", std::nullopt},
      {"200000  100000", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cpuMax);
    // The comparison is exact, which works because shares such as 0.5, 1.5 and 2.5 have exact
    // double values.
    EXPECT_EQ(cpuMaxShare(c.cpuMax), c.share);
  }
  // cgroup v1 keeps quota and period in two files, and a quota of -1 stands for no limit. Anything
  // after the digits, as in "50000x", voids the text.
  struct CfsCase {
    const char *quota, *period;
    std::optional<double> share;
  };
  const CfsCase cfs[] = {
      {"-1\n", "100000\n", std::nullopt}, {"250000\n", "100000\n", 2.5},
      {"50000", "100000", 0.5},           {"50000", "0", std::nullopt},
      {"", "100000", std::nullopt},       {"50000x", "100000", std::nullopt},
  };
  for (const CfsCase& c : cfs) {
    SCOPED_TRACE(std::string(c.quota) + "/" + c.period);
    EXPECT_EQ(cfsQuotaShare(c.quota, c.period), c.share);
  }
}

// A part of a core counts as a whole one, so 1.5 on 8 CPUs gives 2. The CPU count caps the result,
// so 4.0 on 2 CPUs gives 2, and it never drops below 1, even for zero CPUs.
TEST(UsableCores, AQuotaBoundsTheMaskRoundedUp) {
  struct Case {
    std::size_t cpus;
    std::optional<double> share;
    std::size_t cores;
  };
  const Case cases[] = {{8, std::nullopt, 8}, {8, 1.5, 2},          {2, 4.0, 2}, {8, 0.2, 1},
                        {8, 3.0, 3},          {0, std::nullopt, 1}, {1, 0.01, 1}};
  for (const Case& c : cases) EXPECT_EQ(coresWithin(c.cpus, c.share), c.cores) << c.cpus;
}

// A system's files as the process sees them: the process's cgroups, the mount table and the
// quota files, under a folder standing for "/".
class SystemFiles {
 public:
  // The path must have no leading slash, since joining an absolute path would drop the root and
  // write outside the folder. The stream is a temporary, so the text is flushed and the file
  // closed before the call returns.
  void write(const std::string& path, const std::string& text) const {
    const std::filesystem::path file = root_.path() / path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  const std::filesystem::path& root() const { return root_.path(); }

 private:
  test::ScratchFolder root_;
};

// In a mountinfo line the fourth field is the mounted part of the file system, the fifth is the
// mount point, and the type follows the lone dash. Neither line here is a cgroup mount, so this
// text alone describes a system without one.
constexpr const char* kRootMount =
    "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/vda rw\n"
    "25 22 0:22 / /proc rw,nosuid,nodev,noexec,relatime shared:12 - proc proc rw\n";
constexpr const char* kV2Mount =
    "30 23 0:26 / /sys/fs/cgroup rw,nosuid,nodev,noexec,relatime shared:4 - cgroup2 cgroup2 "
    "rw,nsdelegate,memory_recursiveprot\n";
// v1's hierarchies: cpu with cpuacct, and cpuset, whose name begins as cpu's does.
constexpr const char* kV1Mounts =
    "31 23 0:27 / /sys/fs/cgroup/cpu,cpuacct rw,nosuid shared:9 - cgroup cgroup rw,cpu,cpuacct\n"
    "32 23 0:28 / /sys/fs/cgroup/cpuset rw,nosuid shared:10 - cgroup cgroup rw,cpuset\n";

// Layouts of the process's cgroups, each with the share the quotas on its way allow.
TEST(UsableCores, TheLeastQuotaOnTheCgroupsWayBindsIt) {
  struct Layout {
    const char* name;
    std::string cgroup, mountinfo;
    // Paths are relative to the root folder and use real blanks, where mountinfo writes \040.
    std::map<std::string, std::string> files;
    std::optional<double> share;
  };
  const std::string v2 = std::string(kRootMount) + kV2Mount;
  const std::string v1 = std::string(kRootMount) + kV1Mounts;
  // Some layouts plant a smaller quota off the process's way, such as 0.5 on system.slice or 0.25
  // under cpuset, so reading the wrong folder changes the result. In the container with its own
  // mount, the mounted part /docker/4f2a equals the process's path, so the two cancel out and the
  // file at the mount point counts: 0.5, not the 0.1 further down.
  const Layout layouts[] = {
      {"a service's scope under a limited slice",
       "0::/user.slice/app.scope\n",
       v2,
       {{"sys/fs/cgroup/user.slice/cpu.max", "300000 100000\n"},
        {"sys/fs/cgroup/user.slice/app.scope/cpu.max", "max 100000\n"},
        {"sys/fs/cgroup/system.slice/cpu.max", "50000 100000\n"}},
       3.0},
      {"a leaf more limited than its slice",
       "0::/user.slice/app.scope\n",
       v2,
       {{"sys/fs/cgroup/user.slice/cpu.max", "300000 100000\n"},
        {"sys/fs/cgroup/user.slice/app.scope/cpu.max", "150000 100000\n"}},
       1.5},
      {"a container in a cgroup namespace of its own",
       "0::/\n",
       v2,
       {{"sys/fs/cgroup/cpu.max", "200000 100000\n"}},
       2.0},
      {"a container whose mount shows its own cgroup, at a path with a blank",
       "0::/docker/4f2a\n",
       std::string(kRootMount) +
           "30 23 0:26 /docker/4f2a /sys/fs/cg\\040root ro shared:4 - cgroup2 cgroup2 rw\n",
       {{"sys/fs/cg root/cpu.max", "50000 100000\n"},
        {"sys/fs/cg root/docker/4f2a/cpu.max", "10000 100000\n"}},
       0.5},
      {"v1, the quota on the parent, none on the job, a smaller one on cpuset's files",
       "12:cpuset:/grp/job\n4:memory:/grp/job\n3:cpu,cpuacct:/grp/job\n",
       v1,
       {{"sys/fs/cgroup/cpu,cpuacct/cpu.cfs_quota_us", "-1\n"},
        {"sys/fs/cgroup/cpu,cpuacct/cpu.cfs_period_us", "100000\n"},
        {"sys/fs/cgroup/cpu,cpuacct/grp/cpu.cfs_quota_us", "150000\n"},
        {"sys/fs/cgroup/cpu,cpuacct/grp/cpu.cfs_period_us", "100000\n"},
        {"sys/fs/cgroup/cpu,cpuacct/grp/job/cpu.cfs_quota_us", "-1\n"},
        {"sys/fs/cgroup/cpu,cpuacct/grp/job/cpu.cfs_period_us", "100000\n"},
        {"sys/fs/cgroup/cpuset/grp/job/cpu.cfs_quota_us", "25000\n"},
        {"sys/fs/cgroup/cpuset/grp/job/cpu.cfs_period_us", "100000\n"}},
       1.5},
      {"v1 with no quota anywhere",
       "3:cpu,cpuacct:/\n",
       v1,
       {{"sys/fs/cgroup/cpu,cpuacct/cpu.cfs_quota_us", "-1\n"},
        {"sys/fs/cgroup/cpu,cpuacct/cpu.cfs_period_us", "100000\n"}},
       std::nullopt},
      {"a quota file that cannot be read as one",
       "0::/a\n",
       v2,
       {{"sys/fs/cgroup/a/cpu.max", "lots\n"}},
       std::nullopt},
      {"no cgroup file system mounted",
       "0::/a\n",
       kRootMount,
       {{"sys/fs/cgroup/a/cpu.max", "100000 100000\n"}},
       std::nullopt},
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.name);
    const SystemFiles system;
    system.write("proc/self/cgroup", layout.cgroup);
    system.write("proc/self/mountinfo", layout.mountinfo);
    for (const auto& [path, text] : layout.files) system.write(path, text);
    EXPECT_EQ(cgroupCpuShare(system.root()), layout.share);
  }
  // With nothing written, even proc/self/cgroup is absent, and that too must read as no limit.
  const SystemFiles nothing;
  EXPECT_EQ(cgroupCpuShare(nothing.root()), std::nullopt);
}

// Hierarchies of random depth, v2 or v1, with a quota or none at each level and quotas beside the
// process's way: the share is the least on the way.
TEST(UsableCores, RandomHierarchiesGiveTheLeastShareOnTheWay) {
  // The fixed seed makes failures repeatable. The standard fixes this engine's output, and taking
  // remainders avoids the distributions, whose results differ between libraries.
  std::mt19937 random(20261217);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    const bool v1 = random() % 2 == 1;
    const std::string top = v1 ? "sys/fs/cgroup/cpu,cpuacct" : "sys/fs/cgroup";
    const SystemFiles system;
    // Both grow by the same name at each level, so folder is always top followed by path.
    std::string folder = top, path;
    std::optional<double> least;
    // Level 0 is the hierarchy's root, so a depth of 0 to 4 gives one to five levels.
    const int depth = int(random() % 5);
    for (int level = 0; level <= depth; ++level) {
      if (level > 0) {
        const std::string name = "g" + std::to_string(random() % 100);
        path += "/" + name;
        // A neighbour with a small quota of its own, which does not bind the process.
        const std::string beside = folder + "/n" + name;
        // The neighbour's share is 1000 / 100000 = 0.01. Its name starts with "n" and those on the
        // way with "g", so the two never meet.
        if (v1) {
          system.write(beside + "/cpu.cfs_quota_us", "1000\n");
          system.write(beside + "/cpu.cfs_period_us", "100000\n");
        } else {
          system.write(beside + "/cpu.max", "1000 100000\n");
        }
        folder += "/" + name;
      }
      // This skip must come after folder and path have moved on, or the deeper levels would hang
      // from the wrong parent.
      if (random() % 3 == 0) continue;  // no quota file at this level
      const long long period = 1000 + static_cast<long long>(random() % 1000000);
      const bool limited = random() % 2 == 0;
      const long long quota = 1000 + static_cast<long long>(random() % 2000000);
      // The huge fallback lets the first limit win, and least stays empty if no level has one. The
      // check below is exact, so the expected share is formed by a single double division.
      if (limited) least = std::min(least.value_or(1e300), double(quota) / double(period));
      if (v1) {
        system.write(folder + "/cpu.cfs_quota_us", (limited ? std::to_string(quota) : "-1") + "\n");
        system.write(folder + "/cpu.cfs_period_us", std::to_string(period) + "\n");
      } else {
        system.write(folder + "/cpu.max", (limited ? std::to_string(quota) : std::string("max")) +
                                              " " + std::to_string(period) + "\n");
      }
    }
    // At depth 0 no name was added, and the root cgroup is written as "/".
    if (path.empty()) path = "/";
    // The v1 text also lists a named hierarchy without the cpu controller, at "/". Following that
    // line instead would miss the quotas below the root.
    system.write("proc/self/cgroup",
                 v1 ? "2:cpu,cpuacct:" + path + "\n1:name=systemd:/\n" : "0::" + path + "\n");
    system.write("proc/self/mountinfo", std::string(kRootMount) + (v1 ? kV1Mounts : kV2Mount));
    EXPECT_EQ(cgroupCpuShare(system.root()), least) << path;
  }
}

}  // namespace
}  // namespace calvian::num
