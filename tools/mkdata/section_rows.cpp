/*
 * Turns the lines of a SourceFile into named sections of split rows, and a finished section into a
 * cell array. parseSections walks the lines once: a header opens a section and sets the field
 * count that the rows after it are checked against. Faults end the parse through SourceFile::fail,
 * which throws, so a caller never gets a half-checked list.
 */
#include "mkdata/section_rows.h"

#include "mkdata/text_field.h"

namespace calvian::mkdata {

namespace {

const SectionShape& allowedSection(std::string_view name, const std::vector<SectionShape>& allowed,
                                   const SourceFile& file, int line) {
  for (const SectionShape& shape : allowed)
    if (shape.name == name) return shape;
  std::string names;
  for (const SectionShape& shape : allowed)
    names += (names.empty() ? "[" : ", [") + shape.name + "]";
  file.fail(line, "unknown section [" + std::string(name) + "]; this file holds " + names);
}

}  // namespace

std::vector<Section> parseSections(const SourceFile& file,
                                   const std::vector<SectionShape>& allowed) {
  std::vector<Section> sections;
  std::size_t columns = 0;
  for (const SourceFile::Line& line : file.lines()) {
    const std::string_view text = trimmed(line.text);
    if (text.starts_with('[')) {
      const std::string_view name = sectionName(text);
      // sectionName gives an empty view for a line such as "[menu", and isIdentifier refuses an
      // empty name, so an unclosed bracket is reported here too.
      if (!isIdentifier(name)) file.fail(line.number, "a section header is '[name]'");
      columns = allowedSection(name, allowed, file, line.number).columns;
      if (const Section* earlier = findSection(sections, name))
        file.fail(line.number, "section [" + std::string(name) + "] appears twice (first at line " +
                                   std::to_string(earlier->line) + ")");
      sections.push_back({std::string(name), line.number, {}});
      continue;
    }
    if (sections.empty()) file.fail(line.number, "a row before the first [section] header");
    // Empty fields count: "a||b" gives three fields, the middle one empty.
    std::vector<std::string> fields = splitFields(line.text, file, line.number);
    if (fields.size() != columns)
      file.fail(line.number,
                "a row of [" + sections.back().name + "] has " + std::to_string(columns) +
                    " fields separated by '|', this one has " + std::to_string(fields.size()));
    sections.back().rows.push_back({line.number, std::move(fields)});
  }
  return sections;
}

// The pointer refers into the vector, so adding a section can invalidate it.
const Section* findSection(const std::vector<Section>& sections, std::string_view name) {
  for (const Section& s : sections)
    if (s.name == name) return &s;
  return nullptr;
}

// Reads fields[c] unchecked, so columns must not exceed the number of fields in any row.
val::Value sectionCell(const Section& section, std::size_t columns) {
  val::Value cell = val::Value::cell(section.rows.size(), columns);
  for (std::size_t r = 0; r < section.rows.size(); ++r)
    for (std::size_t c = 0; c < columns; ++c)
      cell.cellAt(r, c) = val::Value(section.rows[r].fields[c]);
  return cell;
}

}  // namespace calvian::mkdata
