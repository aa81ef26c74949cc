#include "platform/graphics/tag_text.h"

#include <cstring>

namespace calvian::hg {

void TagText::assign(std::initializer_list<std::string_view> parts) {
  std::size_t size = 0;
  for (std::string_view p : parts) size += p.size();
  // A part may be a view of this very text: the new text is made before the old one goes.
  char inPlace[kInPlace];
  char* const made = size <= kInPlace ? inPlace : new char[size];
  char* at = made;
  for (std::string_view p : parts) {
    if (!p.empty()) std::memcpy(at, p.data(), p.size());
    at += p.size();
  }
  release();
  if (made == inPlace) {
    if (size != 0) std::memcpy(bytes_.inPlace, inPlace, size);
    setInPlace(size);
    return;
  }
  bytes_.heap.data = made;
  bytes_.heap.size = size;
  bytes_.inPlace[kInPlace] = static_cast<char>(kHeapMark);
}

void TagText::release() noexcept {
  if (owned()) delete[] bytes_.heap.data;
}

}  // namespace calvian::hg
