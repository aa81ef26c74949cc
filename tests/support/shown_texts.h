#pragma once

#include <string>

#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/text_extent.h"

namespace calvian::test {

// Every text shown in the open windows, one line each: the text objects first, then the
// controls.
inline std::string shownTexts() {
  std::string shown;
  for (hg::Type type : {hg::Type::Text, hg::Type::Uicontrol})
    for (hg::Handle t : hg::findall(hg::kRoot, hg::Query().type(type)))
      for (const std::string& line : hg::textLinesOf(hg::get(t, "String"))) shown += line + "\n";
  return shown;
}

}  // namespace calvian::test
