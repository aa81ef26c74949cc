/*
 * Fills the fields of one name after another, in list order, in its own copy of the text.
 */
#include "exchange/text_fields.h"

namespace calvian::exchange {

std::string fillFields(std::string text,
                       const std::vector<std::pair<std::string, std::string>>& values) {
  for (const auto& [name, value] : values) {
    const std::string field = "{" + name + "}";
    // The search resumes behind the inserted value, so a value containing its own field is not
    // filled again.
    for (std::size_t at = text.find(field); at != std::string::npos;
         at = text.find(field, at + value.size()))
      text.replace(at, field.size(), value);
  }
  return text;
}

}  // namespace calvian::exchange
