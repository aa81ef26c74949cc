/*
 * Reorders the recent-file list as plain strings and moves it in and out of the preferences. A
 * save as reads the list and its length, calls moveToFront and stores the result with
 * setRecentFiles.
 */
#include "app/recent_files.h"

#include "state/program_state.h"

namespace calvian {

std::vector<std::string> moveToFront(std::vector<std::string> list, const std::string& path,
                                     std::size_t n) {
  // Padding first lets the loop below read index n - 1 even when the stored list is short.
  if (list.size() < n) list.resize(n, "1");
  list.insert(list.begin(), path);
  // With n = 4, (a b c d) and path c, the insert gives (c a b c d); the match at index 3 is
  // erased, giving (c a b d), and the last slot becomes "1".
  for (std::size_t i = n; i >= 2; --i) {
    if (list[i - 1] != path) continue;
    list.erase(list.begin() + static_cast<long>(i - 1));
    list[n - 1] = "1";
  }
  list.resize(n);
  return list;
}

std::vector<std::string> markInPlace(std::vector<std::string> list, const std::string& path,
                                     std::size_t n) {
  list.insert(list.begin(), path);
  // Nothing was padded beforehand, hence the size check; resize fills or cuts the list afterwards.
  for (std::size_t i = n + 1; i >= 2; --i)
    if (i - 1 < list.size() && list[i - 1] == path) list[i - 1] = "1";
  list.resize(n, "1");
  return list;
}

std::vector<std::string> recentFiles() {
  const val::Value* list = programState().valoresPorDefecto.findField("UltimosArchivos");
  std::vector<std::string> out;
  if (list && list->isCell())
    for (const val::Value& v : list->cells()) out.push_back(v.isChar() ? v.str() : "1");
  return out;
}

std::size_t recentFileCount() {
  const val::Value* n = programState().valoresPorDefecto.findField("NumeroUltimosArchivos");
  // A missing, non-scalar, negative or NaN setting falls through to 10; a fraction is cut off.
  if (n && n->isNumeric() && n->numel() == 1 && n->number(0) >= 0)
    return static_cast<std::size_t>(n->number(0));
  return 10;
}

void setRecentFiles(const std::vector<std::string>& list) {
  std::vector<val::Value> cells;
  for (const std::string& p : list) cells.emplace_back(p);
  programState().valoresPorDefecto.setField("UltimosArchivos",
                                            val::Value::cellRow(std::move(cells)));
}

}  // namespace calvian
