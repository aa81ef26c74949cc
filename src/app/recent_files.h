#pragma once

#include <string>
#include <vector>

// The recent-file list of the preferences (UltimosArchivos): full paths, newest first, "1"
// marking an empty slot, NumeroUltimosArchivos entries long.
namespace calvian {

// Saving as, or reopening, a path: it goes in front; an equal entry among the next N - 1 is
// removed and the last slot becomes "1"; the list keeps N entries. With N = 4 and (a b c d):
// e gives (e a b c), c gives (c a b "1").
std::vector<std::string> moveToFront(std::vector<std::string> list, const std::string& path,
                                     std::size_t n);

// Opening a path from the file dialog: it goes in front and every later equal entry becomes
// "1" in place; the list keeps N entries. With N = 4 and (a b c d): c gives (c a b "1").
std::vector<std::string> markInPlace(std::vector<std::string> list, const std::string& path,
                                     std::size_t n);

// The list and its length as the preferences hold them, and storing a new list.
std::vector<std::string> recentFiles();
std::size_t recentFileCount();
void setRecentFiles(const std::vector<std::string>& list);

}  // namespace calvian
