/*
 * Turns an icon list and a toolbar source into the variables of one data file, after checking that
 * the two agree. buttonsFile reads the icon list first, since the row checks look pictures up in
 * it, then the toolbars, and draws only once the checks have passed, so a bad row is reported
 * before rendering starts. Code after a file.fail relies on that call not returning.
 */
#include "mkdata/buttons_file.h"

#include <string>
#include <vector>

#include "mkdata/section_rows.h"
#include "mkdata/source_file.h"
#include "platform/value/error.h"

namespace calvian::mkdata {

namespace {

constexpr int kToolbars = 6;
constexpr int kCornerToolbar = 3;  // its rows carry the button they belong to
constexpr int kHostToolbar = 2;

std::string toolbarName(int i) {
  return "botonera" + std::to_string(i);
}

std::size_t toolbarColumns(int i) {
  return i == kCornerToolbar ? 4 : 3;
}

std::vector<Section> parseToolbars(const SourceFile& file) {
  std::vector<SectionShape> allowed;
  for (int i = 1; i <= kToolbars; ++i) allowed.push_back({toolbarName(i), toolbarColumns(i)});
  std::vector<Section> sections = parseSections(file, allowed);
  // Presence is settled here, so checkRows and buttonsFile can dereference the result of
  // findSection for the six names without testing it for null.
  for (const SectionShape& shape : allowed)
    if (findSection(sections, shape.name) == nullptr)
      file.fail("section [" + shape.name + "] is missing (it may have no rows)");
  return sections;
}

void checkRows(const std::vector<Section>& toolbars, const IconList& icons,
               const SourceFile& file) {
  const Section& hosts = *findSection(toolbars, toolbarName(kHostToolbar));
  for (const Section& toolbar : toolbars) {
    for (const SectionRow& row : toolbar.rows) {
      // Empty fields are refused first, so a corner row without an owner key is reported as
      // unfilled and not as a wrong owner count.
      for (const std::string& field : row.fields)
        if (field.empty()) file.fail(row.line, "every field of a toolbar row must be filled");
      const IconEntry* icon = icons.find(row.fields[0]);
      if (icon == nullptr)
        file.fail(row.line,
                  "picture " + row.fields[0] + " is not in " + icons.source.generic_string());
      if (icon->height < icons.height || icon->width < icons.width)
        file.fail(row.line, "picture " + row.fields[0] + " is smaller than a button");
      if (toolbar.name != toolbarName(kCornerToolbar)) continue;
      // Counts every match instead of stopping at the first: 0 means the key names no button, 2
      // means two rows share the tooltip key and the owner is ambiguous.
      int owners = 0;
      for (const SectionRow& host : hosts.rows) owners += host.fields[2] == row.fields[3] ? 1 : 0;
      if (owners != 1)
        file.fail(row.line, "a [botonera3] button belongs to exactly one [botonera2] button; " +
                                std::to_string(owners) + " have the tooltip key " + row.fields[3]);
    }
  }
}

val::Value pictures(const IconList& icons, const IconRenderer& render) {
  val::Value record = val::Value::structure();
  // A picture cannot overwrite this field, because parseIconList takes a line named size as the
  // button size and never as a picture.
  record.setField("size", val::Value::row({static_cast<double>(icons.height),
                                           static_cast<double>(icons.width)}));
  for (const IconEntry& icon : icons.icons) {
    val::Value picture = render(icon, icons);
    if (picture.dims() != val::Dims{icon.height, icon.width, 3})
      throw Error(icon.file.generic_string() + ": rendered to the wrong size");
    record.setField(icon.name, std::move(picture));
  }
  return record;
}

}  // namespace

val::MatVariables buttonsFile(const std::filesystem::path& iconList,
                              const std::filesystem::path& toolbars, const IconRenderer& render) {
  const IconList icons = parseIconList(iconList);
  for (const char* required : {"LogoMorvela", "encendida", "apagada"})
    if (icons.find(required) == nullptr)
      throw Error(iconList.generic_string() + ": the picture " + required + " is missing");

  const SourceFile file(toolbars);
  const std::vector<Section> sections = parseToolbars(file);
  checkRows(sections, icons, file);

  val::MatVariables variables;
  // Has to come first: the last variable is taken from variables.front().
  variables.emplace_back("IMAGENES", pictures(icons, render));
  for (int i = 1; i <= kToolbars; ++i)
    variables.emplace_back(toolbarName(i),
                           sectionCell(*findSection(sections, toolbarName(i)), toolbarColumns(i)));
  variables.emplace_back("tamanio", variables.front().second.field("size"));
  return variables;
}

}  // namespace calvian::mkdata
