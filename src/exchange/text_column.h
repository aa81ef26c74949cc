#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace calvian::exchange {

// Short texts kept one after another in one buffer, each found by where it ends: the
// identifiers and tags of a survey's points. As strings of their own they would take a string
// each per point, made one by one, where this takes the characters and one end per text. A
// column of empty texts only, as the tags of a file without them, keeps their count alone.
class TextColumn {
 public:
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  // The characters of all the texts.
  std::size_t characters() const { return chars_.size(); }

  std::string_view operator[](std::size_t i) const {
    if (!ended_) return {};
    const std::size_t begin = i == 0 ? 0 : std::size_t(ends_[i - 1]);
    return std::string_view(chars_).substr(begin, std::size_t(ends_[i]) - begin);
  }

  void push_back(std::string_view text) {
    if (!text.empty() && !ended_) keepEnds();
    ++count_;
    if (!ended_) return;
    chars_.append(text);
    ends_.push_back(chars_.size());
  }

  // Room for `texts` more texts of `chars` characters in all; no room for ends while every text
  // is empty.
  void reserve(std::size_t texts, std::size_t chars) {
    if (chars == 0) return;
    ends_.reserve(count_ + texts);
    chars_.reserve(chars_.size() + chars);
  }

  // The texts of `other` after these.
  void append(const TextColumn& other) {
    if (!other.ended_) {
      if (ended_) ends_.resize(count_ + other.count_, chars_.size());
      count_ += other.count_;
      return;
    }
    if (!ended_) keepEnds();
    const std::uint64_t shift = chars_.size();
    chars_.append(other.chars_);
    for (std::uint64_t end : other.ends_) ends_.push_back(shift + end);
    count_ += other.count_;
  }

  // The texts of `parts` one after the other, as appending each in turn would give them; the
  // parts are copied on several cores into room made ready on every core.
  static TextColumn joined(std::span<const TextColumn* const> parts);

  // Each text as a string of its own, in order.
  std::vector<std::string> strings() const {
    std::vector<std::string> out;
    out.reserve(size());
    for (std::size_t i = 0; i < size(); ++i) out.emplace_back((*this)[i]);
    return out;
  }

  friend bool operator==(const TextColumn& a, const TextColumn& b) {
    if (a.count_ != b.count_ || a.chars_ != b.chars_) return false;
    for (std::size_t i = 0; i < a.count_; ++i)
      if (a[i] != b[i]) return false;
    return true;
  }

 private:
  // From the first text that is not empty on: the ends of the empty ones before it.
  void keepEnds() {
    ends_.assign(count_, 0);
    ended_ = true;
  }

  std::size_t count_ = 0;
  std::string chars_;
  // Where each text ends in chars_, kept only once a text is not empty.
  bool ended_ = false;
  std::vector<std::uint64_t> ends_;
};

}  // namespace calvian::exchange
