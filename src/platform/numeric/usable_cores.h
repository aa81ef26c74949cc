#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>

namespace calvian::num {

// How many CPUs the process may keep busy: the CPUs of the calling thread's affinity mask (what
// `taskset` or a container's CPU set leaves), no more than the CPU time its cgroups' quotas allow
// (a container's CPU limit), rounded up; every hardware thread when the mask cannot be read. At
// least one. The pool of the parallel loops takes its size from it, so a pinned or limited run
// starts no more threads than it can keep running. The quota is read once, when first asked; the
// mask at every call.
std::size_t usableCores();

// The CPUs of a mask of `cpus` under a quota of `share` CPUs' worth of time (none: no quota).
std::size_t coresWithin(std::size_t cpus, std::optional<double> share);

// The CPUs' worth of time a cgroup's quota allows, quota / period: from the text of a cgroup v2
// `cpu.max` ("200000 100000"; "max 100000" is no quota), and from the texts of a cgroup v1's
// `cpu.cfs_quota_us` (-1 is no quota) and `cpu.cfs_period_us`. Nothing for no quota, and for a
// text that is not one.
std::optional<double> cpuMaxShare(std::string_view cpuMax);
std::optional<double> cfsQuotaShare(std::string_view quotaUs, std::string_view periodUs);

// The least share of the quotas on the process's cgroup and on the cgroups above it, which all
// bind it, as the files under `root` tell: proc/self/cgroup, proc/self/mountinfo, and the quota
// files of the cgroup file systems (v2, or v1's cpu controller) mounted there. Nothing when no
// cgroup of the process has a quota or none can be read.
std::optional<double> cgroupCpuShare(const std::filesystem::path& root = "/");

}  // namespace calvian::num
