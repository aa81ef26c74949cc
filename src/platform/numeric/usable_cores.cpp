#include "platform/numeric/usable_cores.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace calvian::num {

namespace {

namespace fs = std::filesystem;

std::string_view trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::optional<long long> wholeNumber(std::string_view text) {
  text = trimmed(text);
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<double> shareOf(long long quota, long long period) {
  if (quota <= 0 || period <= 0) return std::nullopt;
  return double(quota) / double(period);
}

std::vector<std::string_view> split(std::string_view text, char at) {
  std::vector<std::string_view> parts;
  for (std::size_t from = 0;;) {
    const std::size_t to = text.find(at, from);
    parts.push_back(text.substr(from, to - from));
    if (to == std::string_view::npos) return parts;
    from = to + 1;
  }
}

std::optional<std::string> fileText(const fs::path& file) {
  std::ifstream in(file);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return std::move(text).str();
}

std::optional<double> least(std::optional<double> a, std::optional<double> b) {
  if (!a) return b;
  if (!b) return a;
  return std::min(*a, *b);
}

// A path as the mount table writes it: blanks, newlines and backslashes as three octal digits.
std::string unescaped(std::string_view field) {
  std::string path;
  for (std::size_t k = 0; k < field.size(); ++k) {
    if (field[k] == '\\' && k + 3 < field.size()) {
      const std::string_view digits = field.substr(k + 1, 3);
      if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '7'; })) {
        path += char((digits[0] - '0') * 64 + (digits[1] - '0') * 8 + (digits[2] - '0'));
        k += 3;
        continue;
      }
    }
    path += field[k];
  }
  return path;
}

struct Mount {
  std::string root;   // the cgroup shown at the mount point
  std::string point;  // where it is mounted
};

// The mounts of file systems of `type` whose super options hold `option` (any when empty).
std::vector<Mount> mountsOf(std::string_view mountinfo, std::string_view type,
                            std::string_view option) {
  std::vector<Mount> found;
  for (const std::string_view line : split(mountinfo, '\n')) {
    const std::vector<std::string_view> f = split(line, ' ');
    // The optional fields end with a lone "-"; the type, source and super options follow.
    const auto dash = std::find(f.begin(), f.end(), "-");
    if (f.size() < 5 || dash < f.begin() + 5 || f.end() - dash < 4 || dash[1] != type) continue;
    const std::vector<std::string_view> options = split(dash[3], ',');
    if (!option.empty() && std::find(options.begin(), options.end(), option) == options.end())
      continue;
    found.push_back({unescaped(f[3]), unescaped(f[4])});
  }
  return found;
}

using QuotaReader = std::optional<double> (*)(const fs::path& folder);

std::optional<double> v2Share(const fs::path& folder) {
  const auto text = fileText(folder / "cpu.max");
  return text ? cpuMaxShare(*text) : std::nullopt;
}

std::optional<double> v1Share(const fs::path& folder) {
  const auto quota = fileText(folder / "cpu.cfs_quota_us");
  const auto period = fileText(folder / "cpu.cfs_period_us");
  return quota && period ? cfsQuotaShare(*quota, *period) : std::nullopt;
}

// The least share on the way from the mount's top down to the cgroup at `cgroup` (a path as
// proc/self/cgroup gives it). A mount whose root is a cgroup below the hierarchy's top (a
// container's view) shows that cgroup at its mount point; a cgroup outside the mount's root is
// beyond what the mount shows, and only the mount's top is read.
std::optional<double> shareAlong(const fs::path& root, const Mount& mount, std::string_view cgroup,
                                 QuotaReader read) {
  std::string_view below = cgroup;
  if (mount.root != "/") {
    const bool inside = cgroup.substr(0, mount.root.size()) == mount.root &&
                        (cgroup.size() == mount.root.size() || cgroup[mount.root.size()] == '/');
    below = inside ? cgroup.substr(mount.root.size()) : std::string_view();
  }
  fs::path folder = root / fs::path(mount.point).relative_path();
  std::optional<double> share = read(folder);
  for (const std::string_view name : split(below, '/')) {
    if (name.empty() || name == "." || name == "..") continue;
    folder /= std::string(name);
    share = least(share, read(folder));
  }
  return share;
}

}  // namespace

std::optional<double> cpuMaxShare(std::string_view cpuMax) {
  const std::vector<std::string_view> parts = split(trimmed(cpuMax), ' ');
  if (parts.empty() || parts.size() > 2) return std::nullopt;
  if (parts[0] == "max") return std::nullopt;
  // The period is 100 ms when the file gives none.
  const std::optional<long long> quota = wholeNumber(parts[0]);
  const std::optional<long long> period = parts.size() == 2 ? wholeNumber(parts[1]) : 100000;
  return quota && period ? shareOf(*quota, *period) : std::nullopt;
}

std::optional<double> cfsQuotaShare(std::string_view quotaUs, std::string_view periodUs) {
  const std::optional<long long> quota = wholeNumber(quotaUs), period = wholeNumber(periodUs);
  return quota && period ? shareOf(*quota, *period) : std::nullopt;
}

std::optional<double> cgroupCpuShare(const std::filesystem::path& root) {
  const auto cgroups = fileText(root / "proc/self/cgroup");
  const auto mountinfo = fileText(root / "proc/self/mountinfo");
  if (!cgroups || !mountinfo) return std::nullopt;
  std::optional<double> share;
  for (const std::string_view line : split(*cgroups, '\n')) {
    // "hierarchy:controllers:path"; the path may hold colons of its own.
    const std::size_t first = line.find(':');
    const std::size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
    if (second == std::string_view::npos) continue;
    const std::string_view hierarchy = line.substr(0, first);
    const std::string_view controllers = line.substr(first + 1, second - first - 1);
    const std::string_view path = line.substr(second + 1);
    if (hierarchy == "0" && controllers.empty()) {
      for (const Mount& m : mountsOf(*mountinfo, "cgroup2", ""))
        share = least(share, shareAlong(root, m, path, v2Share));
    } else {
      const std::vector<std::string_view> names = split(controllers, ',');
      if (std::find(names.begin(), names.end(), "cpu") == names.end()) continue;
      for (const Mount& m : mountsOf(*mountinfo, "cgroup", "cpu"))
        share = least(share, shareAlong(root, m, path, v1Share));
    }
  }
  return share;
}

std::size_t coresWithin(std::size_t cpus, std::optional<double> share) {
  cpus = std::max<std::size_t>(cpus, 1);
  if (!share) return cpus;
  return std::clamp<std::size_t>(std::size_t(std::ceil(*share)), 1, cpus);
}

std::size_t usableCores() {
  static const std::optional<double> quota = cgroupCpuShare();
  cpu_set_t mask;
  CPU_ZERO(&mask);
  std::size_t cpus = std::thread::hardware_concurrency();
  if (sched_getaffinity(0, sizeof mask, &mask) == 0 && CPU_COUNT(&mask) > 0)
    cpus = std::size_t(CPU_COUNT(&mask));
  return coresWithin(cpus, quota);
}

}  // namespace calvian::num
