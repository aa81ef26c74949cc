/*
 * Builds callback values from a text or a function; an empty function leaves only its label, which
 * then counts as text.
 */
#include "platform/graphics/callback.h"

namespace calvian::hg {

Callback Callback::text(std::string text) {
  Callback c;
  c.text_ = std::move(text);
  return c;
}

Callback Callback::bound(Function function, std::string label) {
  Callback c;
  c.text_ = std::move(label);
  if (function) c.function_ = std::make_shared<Function>(std::move(function));
  return c;
}

}  // namespace calvian::hg
