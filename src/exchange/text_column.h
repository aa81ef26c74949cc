#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace calvian::exchange {

// Short texts kept one after another in one buffer, each found by where it ends: the
// identifiers and tags of a survey's points. As strings of their own they would take a string
// each per point, made one by one, where this takes the characters and one end per text.
class TextColumn {
 public:
  std::size_t size() const { return ends_.size(); }
  bool empty() const { return ends_.empty(); }
  // The characters of all the texts.
  std::size_t characters() const { return chars_.size(); }

  std::string_view operator[](std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : std::size_t(ends_[i - 1]);
    return std::string_view(chars_).substr(begin, std::size_t(ends_[i]) - begin);
  }

  void push_back(std::string_view text) {
    chars_.append(text);
    ends_.push_back(chars_.size());
  }

  // Room for `texts` more texts of `chars` characters in all.
  void reserve(std::size_t texts, std::size_t chars) {
    ends_.reserve(ends_.size() + texts);
    chars_.reserve(chars_.size() + chars);
  }

  // The texts of `other` after these.
  void append(const TextColumn& other) {
    const std::uint64_t shift = chars_.size();
    chars_.append(other.chars_);
    for (std::uint64_t end : other.ends_) ends_.push_back(shift + end);
  }

  // Each text as a string of its own, in order.
  std::vector<std::string> strings() const {
    std::vector<std::string> out;
    out.reserve(size());
    for (std::size_t i = 0; i < size(); ++i) out.emplace_back((*this)[i]);
    return out;
  }

  friend bool operator==(const TextColumn& a, const TextColumn& b) {
    return a.ends_ == b.ends_ && a.chars_ == b.chars_;
  }

 private:
  std::string chars_;
  std::vector<std::uint64_t> ends_;
};

}  // namespace calvian::exchange
