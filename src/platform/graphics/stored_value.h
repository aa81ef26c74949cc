#pragma once

#include <optional>

#include "platform/value/value.h"

// Lets clang warn where a reference taken from a temporary would outlive it.
#if defined(__clang__)
#define CALVIAN_LIFETIMEBOUND [[clang::lifetimebound]]
#else
#define CALVIAN_LIFETIMEBOUND
#endif

namespace calvian::hg {

// A property's stored value as read: where the value lies, or a single number held here when
// the object keeps it in a column of numbers of its store's table (a million points keep their
// coordinates as bare numbers). A reference to the value, or a view of its numbers, lasts as
// long as the StoredValue does: keep one named where the value is used past its statement.
class StoredValue {
 public:
  StoredValue() = default;                         // no value
  StoredValue(const val::Value& at) : at_(&at) {}  // NOLINT(google-explicit-constructor)
  StoredValue(val::Value&&) = delete;
  explicit StoredValue(double number) : number_(std::in_place, number) {}

  explicit operator bool() const { return at_ != nullptr || number_.has_value(); }
  const val::Value& operator*() const CALVIAN_LIFETIMEBOUND { return at_ ? *at_ : *number_; }
  const val::Value* operator->() const CALVIAN_LIFETIMEBOUND { return at_ ? at_ : &*number_; }
  // Only a named one converts: binding a reference to a temporary would leave it dangling.
  operator const val::Value&() const& { return **this; }  // NOLINT(google-explicit-constructor)
  operator const val::Value&() const&& = delete;
  // Where the value lies in the drawing, or null for a number read from a column.
  const val::Value* address() const { return at_; }

 private:
  const val::Value* at_ = nullptr;
  std::optional<val::Value> number_;
};

}  // namespace calvian::hg
