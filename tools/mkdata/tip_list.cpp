/*
 * Builds the tips variable from a source file, one checked text per kept line.
 */
#include "mkdata/tip_list.h"

#include <string>
#include <vector>

#include "mkdata/source_file.h"
#include "mkdata/text_field.h"

namespace calvian::mkdata {

val::MatVariables tipsFile(const std::filesystem::path& source) {
  const SourceFile file(source);
  std::vector<std::string> tips;
  for (const SourceFile::Line& line : file.lines()) {
    tips.push_back(parseTextField(line.text, file, line.number));
    // Blank lines are already dropped, so only a quoted text with nothing inside is empty here.
    if (tips.back().empty()) file.fail(line.number, "a tip cannot be empty");
  }
  if (tips.empty()) file.fail("holds no tip");
  return {{"tips", val::Value::cellOfTexts(tips)}};
}

}  // namespace calvian::mkdata
