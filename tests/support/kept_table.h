#pragma once

// A table kept beside a test: one row a line, "what was done | what it left", lines starting with
// '#' are its heading. The test compares what each route did with its row; when a change of
// behaviour is meant, CALVIAN_REWRITE_TABLES=1 makes the test write the table again from what it
// saw (the diff is then reviewed like code).
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace calvian::test {

using KeptTable = std::map<std::string, std::string>;  // what was done -> what it left

// Whether the tests write their kept tables instead of comparing with them.
inline bool rewritingTables() {
  return std::getenv("CALVIAN_REWRITE_TABLES") != nullptr;
}

// The rows of a kept table; an absent file is an empty table.
inline KeptTable readKeptTable(const std::filesystem::path& p) {
  KeptTable t;
  std::ifstream in(p);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const auto bar = line.find(" | ");
    if (bar != std::string::npos) t[line.substr(0, bar)] = line.substr(bar + 3);
  }
  return t;
}

// Writes the table, its heading first; `heading` holds whole lines, each starting with "# ".
inline void writeKeptTable(const std::filesystem::path& p, const std::string& heading,
                           const KeptTable& t) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p);
  out << heading;
  for (const auto& [key, row] : t) out << key << " | " << row << "\n";
}

}  // namespace calvian::test
