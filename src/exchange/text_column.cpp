#include "exchange/text_column.h"

#include <algorithm>

#include "platform/numeric/parallel_for.h"

namespace calvian::exchange {

TextColumn TextColumn::joined(std::span<const TextColumn* const> parts) {
  // Where each part's characters and texts begin in the whole.
  std::vector<std::size_t> charsAt(parts.size() + 1, 0), textsAt(parts.size() + 1, 0);
  bool ended = false;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    charsAt[k + 1] = charsAt[k] + parts[k]->chars_.size();
    textsAt[k + 1] = textsAt[k] + parts[k]->count_;
    ended = ended || parts[k]->ended_;
  }
  TextColumn out;
  out.count_ = textsAt.back();
  if (!ended) return out;
  out.ended_ = true;
  num::resizeReady(out.chars_, charsAt.back());
  num::resizeReady(out.ends_, out.count_);
  num::parallelFor(parts.size(), [&](std::size_t k) {
    const TextColumn& part = *parts[k];
    std::copy(part.chars_.begin(), part.chars_.end(), out.chars_.begin() + charsAt[k]);
    std::uint64_t* ends = out.ends_.data() + textsAt[k];
    // A part of empty texts only keeps no ends: each of its texts ends where the part begins.
    if (!part.ended_) {
      std::fill(ends, ends + part.count_, charsAt[k]);
      return;
    }
    for (std::size_t i = 0; i < part.count_; ++i) ends[i] = charsAt[k] + part.ends_[i];
  });
  return out;
}

}  // namespace calvian::exchange
