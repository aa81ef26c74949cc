#pragma once

#include <map>
#include <string>
#include <vector>

#include "exchange/dxf_groups.h"

namespace calvian::exchange::test {

// One record of a DXF file read back: its type (the value of its code 0) and its groups in
// order, values without blanks around them.
struct Record {
  std::string type;
  std::vector<std::pair<int, std::string>> groups;

  // The values of a code, in order.
  std::vector<std::string> all(int code) const {
    std::vector<std::string> out;
    for (const auto& [c, v] : groups)
      if (c == code) out.push_back(v);
    return out;
  }
  std::string first(int code) const {
    const auto v = all(code);
    return v.empty() ? std::string("<none>") : v.front();
  }
  double number(int code) const { return std::stod(first(code)); }
  std::vector<double> numbers(int code) const {
    std::vector<double> out;
    for (const std::string& v : all(code)) out.push_back(std::stod(v));
    return out;
  }
  bool has(int code) const { return !all(code).empty(); }
};

// A DXF text as sections of records: "HEADER" ... "OBJECTS"; records of the header are the
// variables (type = the variable name).
struct DxfFile {
  std::map<std::string, std::vector<Record>> sections;
  std::vector<std::pair<int, std::string>> groups;  // every pair in order
  bool endsWithEof = false;

  const std::vector<Record>& entities() const { return sections.at("ENTITIES"); }
  std::vector<Record> entities(const std::string& type) const {
    std::vector<Record> out;
    for (const Record& r : entities())
      if (r.type == type) out.push_back(r);
    return out;
  }
  // The records of one table of the TABLES section.
  std::vector<Record> table(const std::string& name) const {
    std::vector<Record> out;
    for (const Record& r : sections.at("TABLES"))
      if (r.type == name) out.push_back(r);
    return out;
  }
  const Record* headerVariable(const std::string& name) const {
    for (const Record& r : sections.at("HEADER"))
      if (r.type == name) return &r;
    return nullptr;
  }
};

inline DxfFile parseDxf(const std::string& text) {
  DxfFile file;
  DxfGroupReader reader(text);
  std::string section;
  bool expectName = false;
  while (auto g = reader.next()) {
    const std::string value(dxfTrimmed(g->value));
    file.groups.push_back({g->code, value});
    if (g->code == 0 && value == "SECTION") {
      expectName = true;
      continue;
    }
    if (expectName && g->code == 2) {
      section = value;
      file.sections[section];
      expectName = false;
      continue;
    }
    if (g->code == 0 && value == "ENDSEC") {
      section.clear();
      continue;
    }
    if (g->code == 0 && value == "EOF") {
      file.endsWithEof = true;
      continue;
    }
    if (section.empty()) continue;
    std::vector<Record>& records = file.sections[section];
    if ((section == "HEADER" && g->code == 9) || (section != "HEADER" && g->code == 0)) {
      records.push_back({value, {}});
      continue;
    }
    if (!records.empty()) records.back().groups.push_back({g->code, value});
  }
  return file;
}

}  // namespace calvian::exchange::test
