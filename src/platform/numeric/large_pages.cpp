#include "platform/numeric/large_pages.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace calvian::num {

std::string withAllocatorSettings(std::string_view inherited, bool growInLargeSteps) {
  std::vector<std::string_view> wanted = {"glibc.malloc.hugetlb=1"};
  if (growInLargeSteps) {
    wanted.insert(wanted.end(),
                  {"glibc.malloc.mmap_threshold=33554432", "glibc.malloc.trim_threshold=1073741824",
                   "glibc.malloc.top_pad=67108864"});
  }
  const auto nameOf = [](std::string_view item) { return item.substr(0, item.find('=')); };
  // Each wanted item takes the place of the inherited item of its name, or goes at the end.
  std::vector<std::string_view> items;
  for (std::size_t start = 0; start <= inherited.size();) {
    const std::size_t end = std::min(inherited.find(':', start), inherited.size());
    if (end > start) items.push_back(inherited.substr(start, end - start));
    start = end + 1;
  }
  for (std::string_view w : wanted) {
    bool placed = false;
    for (std::string_view& item : items) {
      if (nameOf(item) != nameOf(w)) continue;
      item = placed ? std::string_view() : w;
      placed = true;
    }
    if (!placed) items.push_back(w);
  }
  std::string result;
  for (std::string_view item : items) {
    if (item.empty()) continue;
    if (!result.empty()) result.push_back(':');
    result.append(item);
  }
  return result;
}

void restartWithLargePages(bool growInLargeSteps) {
  // A helper started by the program inherits the program's setting, which lacks the large heap
  // steps: compare the whole setting, not the mere presence of large pages.
  const char* tunables = std::getenv("GLIBC_TUNABLES");
  const std::string inherited = tunables ? tunables : "";
  const std::string setting = withAllocatorSettings(inherited, growInLargeSteps);
  if (setting == inherited) return;
  std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
  std::vector<std::string> words;
  for (std::string word; std::getline(cmdline, word, '\0');) words.push_back(word);
  if (words.empty()) return;
  if (::setenv("GLIBC_TUNABLES", setting.c_str(), 1) != 0) return;
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  ::execv("/proc/self/exe", argv.data());
  // Still here: the program runs with small pages; the setting stays so no restart is tried again.
}

}  // namespace calvian::num
