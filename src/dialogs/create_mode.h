#pragma once

#include <optional>
#include <string>

#include "platform/value/value.h"

namespace calvian::dialogs {

// How a message box is created: a mode word, or a record of a window style and a text
// interpreter.
//   "non-modal"  a new window at every call (the default)
//   "modal"      modal window; an open box with the same title is reused
//   "replace"    normal window; an open box with the same title is reused
// A word is taken only when it is exactly one of the three (case-sensitive); any other word means
// "non-modal". The record's window style is compared in lower case.
struct CreateMode {
  std::string windowStyle = "non-modal";
  std::string interpreter = "none";
  bool isRecord = false;

  CreateMode() = default;
  CreateMode(const char* word) : windowStyle(word) {}
  CreateMode(std::string word) : windowStyle(std::move(word)) {}
  static CreateMode record(std::string windowStyle, std::string interpreter = "none");

  // The mode this stands for: "non-modal", "modal" or "replace". A word that is not a mode gives
  // "non-modal" silently; a record whose style is none of them gives "non-modal" too, and
  // *invalid is set so the caller can warn.
  std::string resolved(bool* invalid = nullptr) const;
};

// True for "non-modal", "modal" and "replace" exactly.
bool isCreateModeWord(const std::string& word);

// The create-mode test of the message box on a value: a text that is exactly a mode word, or a
// record with the fields WindowStyle and Interpreter (a one-element cell is replaced by its
// content first). nullopt when the value is no create mode. A record that lacks one of the two
// fields throws Error.
std::optional<CreateMode> createModeOf(const val::Value& v);

}  // namespace calvian::dialogs
