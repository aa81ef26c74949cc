#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "mkdata/source_file.h"
#include "platform/value/value.h"

namespace calvian::mkdata {

// A "[name]" section of a table source (menus, toolbars): rows of '|'-separated fields.
struct SectionRow {
  int line = 0;
  std::vector<std::string> fields;
};

struct Section {
  std::string name;
  int line = 0;  // of the header
  std::vector<SectionRow> rows;
};

// The name of a section a source may hold and the number of fields of its rows.
struct SectionShape {
  std::string name;
  std::size_t columns = 0;
};

// The sections of a table source in file order. A header must name one of the allowed
// sections, each at most once, and every row must have that section's number of fields; a
// row before the first header is refused.
std::vector<Section> parseSections(const SourceFile& file,
                                   const std::vector<SectionShape>& allowed);

// The section of that name, or nullptr.
const Section* findSection(const std::vector<Section>& sections, std::string_view name);

// The rows of a section as a cell array, one row per table row, each field a text.
val::Value sectionCell(const Section& section, std::size_t columns);

}  // namespace calvian::mkdata
