#include "platform/numeric/large_pages.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace calvian::num {

void restartWithLargePages(bool growInLargeSteps) {
  const char* kSetting =
      growInLargeSteps ? "glibc.malloc.hugetlb=1:glibc.malloc.mmap_threshold=33554432:"
                         "glibc.malloc.trim_threshold=1073741824:glibc.malloc.top_pad=67108864"
                       : "glibc.malloc.hugetlb=1";
  const char* tunables = std::getenv("GLIBC_TUNABLES");
  if (tunables && std::strstr(tunables, "glibc.malloc.hugetlb")) return;
  std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
  std::vector<std::string> words;
  for (std::string word; std::getline(cmdline, word, '\0');) words.push_back(word);
  if (words.empty()) return;
  const std::string setting =
      tunables && *tunables ? std::string(tunables) + ":" + kSetting : std::string(kSetting);
  if (::setenv("GLIBC_TUNABLES", setting.c_str(), 1) != 0) return;
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  ::execv("/proc/self/exe", argv.data());
  // Still here: the program runs with small pages; the setting stays so no restart is tried again.
}

}  // namespace calvian::num
