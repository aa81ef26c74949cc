#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "platform/value/value.h"

namespace calvian::dialogs {

// A text or a list of texts, as the dialogs take messages, questions and prompts; one text is a
// list of one.
//   errordlgMorvela("One line");
//   errordlgMorvela({"First line", "Second line"});
class TextList {
 public:
  TextList() = default;
  TextList(const char* text) : texts_{text} {}
  TextList(std::string text) : texts_{std::move(text)} {}
  TextList(std::vector<std::string> texts) : texts_(std::move(texts)) {}
  TextList(std::initializer_list<std::string> texts) : texts_(texts) {}

  const std::vector<std::string>& texts() const { return texts_; }
  bool empty() const { return texts_.empty(); }
  std::size_t size() const { return texts_.size(); }
  const std::string& operator[](std::size_t i) const { return texts_[i]; }

 private:
  std::vector<std::string> texts_;
};

// The texts of a value as the dialogs accept it: a char row or matrix gives one text per row
// (trailing blanks dropped, as cellstr does; '' gives one empty text), a cell of char arrays one
// text per element in linear order. Anything else (numbers, structs, a cell holding a number)
// gives nullopt.
std::optional<std::vector<std::string>> textsOf(const val::Value& v);

// A cell row of the texts.
val::Value cellRowOf(const std::vector<std::string>& texts);

}  // namespace calvian::dialogs
