/*
 * Collects the callback texts of one object tree into a set, then checks a tree against it,
 * erasing entries whose exact type, property and text are not in the set.
 */
#include "platform/graphics/foreign_callbacks.h"

#include <algorithm>

#include "platform/graphics/find_objects.h"
#include "platform/graphics/model.h"

namespace calvian::hg {

void CallbackTexts::add(Type type, PropId property, std::string text) {
  texts_.emplace(type, property, std::move(text));
}

void CallbackTexts::addFrom(Handle top) {
  DressedRow row;
  for (Handle h : findall(top)) {
    const Object* o = world().see(h, row);
    if (!o) continue;
    // Empty texts and bound functions are skipped because clearForeignCallbacks never looks them
    // up.
    for (const auto& [id, callback] : o->rare())
      if (callback.isText() && !callback.isEmpty()) add(o->type, id, callback.text());
  }
}

bool CallbackTexts::contains(Type type, PropId property, const std::string& text) const {
  return texts_.count({type, property, text}) != 0;
}

std::size_t clearForeignCallbacks(Handle top, const CallbackTexts& known) {
  std::size_t cleared = 0;
  for (Handle h : findall(top)) {
    Object* o = world().findWhole(h);  // a row of a batch has no callbacks
    if (!o || o->rare().empty()) continue;
    RareMembers& callbacks = o->rareMade();
    const auto kept = std::remove_if(callbacks.begin(), callbacks.end(), [&](const auto& entry) {
      const Callback& callback = entry.second;
      return callback.isText() && !callback.isEmpty() &&
             !known.contains(o->type, entry.first, callback.text());
    });
    // Counted before erase shrinks the container: with five entries, two of them unknown, kept
    // stands at index 3 and 2 is added.
    cleared += static_cast<std::size_t>(callbacks.end() - kept);
    callbacks.erase(kept, callbacks.end());
  }
  return cleared;
}

}  // namespace calvian::hg
