#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/graphics/handle.h"
#include "platform/value/value.h"

namespace calvian::hg {

// What a running callback knows: the object whose callback runs (gcbo), its figure (gcbf) and
// the event data of the event, if any.
struct CallContext {
  Handle object = kRoot;
  Handle figure = kRoot;
  val::Value eventData;
};

// A callback property value, kept as it was given: a text (persisted in saved files, compared
// by callers) or a bound C++ function. A bound function may carry a label that get() returns
// in place of a text.
class Callback {
 public:
  using Function = std::function<void(const CallContext&)>;

  Callback() = default;
  static Callback text(std::string text);
  static Callback bound(Function function, std::string label = {});

  bool isEmpty() const { return !function_ && text_.empty(); }
  bool isText() const { return !function_; }
  bool isBound() const { return static_cast<bool>(function_); }
  // The callback text, or the label of a bound function.
  const std::string& text() const { return text_; }
  const Function& function() const { return *function_; }

 private:
  std::string text_;
  std::shared_ptr<Function> function_;
};

}  // namespace calvian::hg
