#include "mkdata/menu_definitions.h"

#include <charconv>
#include <string>
#include <vector>

#include "mkdata/section_rows.h"

namespace calvian::mkdata {

namespace {

constexpr std::size_t kMenuColumns = 3;

const std::vector<std::string> kStandardMenus = {
    "file_menu", "edit_menu", "ver_menu", "dibu_menu", "calc_menu", "layers_menu", "ayuda_menu"};

// n of a source named <code>menu<n>.txt, or 0 when the name has another form.
int menuNumber(const std::filesystem::path& source) {
  const std::string stem = source.stem().string();
  const std::size_t at = stem.rfind("menu");
  if (at == std::string::npos || at == 0) return 0;
  int n = 0;
  const char* begin = stem.data() + at + 4;
  const char* end = stem.data() + stem.size();
  const auto [ptr, ec] = std::from_chars(begin, end, n);
  return ec == std::errc() && ptr == end && begin != end && n >= 1 ? n : 0;
}

// The menu builder nests rows by their leading '>' and needs a label under them; a row may go
// at most one level deeper than the row before it, and the first row is a menu title.
void checkLabels(const Section& menu, const SourceFile& file) {
  std::size_t previous = 0;
  for (const SectionRow& row : menu.rows) {
    const std::string& label = row.fields[0];
    const std::size_t level = label.find_first_not_of('>');
    if (level == std::string::npos)
      file.fail(row.line, "a menu label needs a character other than '>'");
    if (&row == &menu.rows.front() && level != 0)
      file.fail(row.line, "the first row of a menu is its title, a label without '>'");
    if (level > previous + 1)
      file.fail(row.line, "this label goes " + std::to_string(level - previous) +
                              " levels deeper than the row before it; one at most");
    previous = level;
  }
}

}  // namespace

val::MatVariables menuFile(const std::filesystem::path& source) {
  const SourceFile file(source);
  const int number = menuNumber(source);
  if (number == 0) file.fail("a menu source is named <code>menu<n>.txt, n from 1");

  std::vector<SectionShape> allowed;
  if (number == 1) {
    for (const std::string& name : kStandardMenus) allowed.push_back({name, kMenuColumns});
    allowed.push_back({"opc_menu", kMenuColumns});
  } else {
    allowed.push_back({"newmenu", kMenuColumns});
  }
  const std::vector<Section> sections = parseSections(file, allowed);

  val::MatVariables variables;
  for (const SectionShape& shape : allowed) {
    const Section* menu = findSection(sections, shape.name);
    if (menu == nullptr) {
      if (shape.name == "opc_menu") continue;
      file.fail("section [" + shape.name + "] is missing");
    }
    checkLabels(*menu, file);
    if (number > 1 && menu->rows.empty()) file.fail(menu->line, "[newmenu] has no row");
    variables.emplace_back(shape.name, sectionCell(*menu, kMenuColumns));
  }
  return variables;
}

}  // namespace calvian::mkdata
