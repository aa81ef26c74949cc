#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace calvian::hg {

// An object's Tag. Up to 23 bytes lie in the object itself and longer texts on the heap: a
// drawing's tags are mostly short (a point's identifier and layer, a control's name), so objects
// made by the million cost no allocation for them.
class TagText {
 public:
  static constexpr std::size_t kInPlace = 23;

  TagText() noexcept { setInPlace(0); }
  TagText(std::string_view text) { take(text); }  // NOLINT(google-explicit-constructor)
  TagText(const TagText& other) { take(other.view()); }
  TagText(TagText&& other) noexcept : bytes_(other.bytes_) { other.setInPlace(0); }
  ~TagText() { release(); }

  TagText& operator=(const TagText& other) {
    if (this != &other) assign(other.view());
    return *this;
  }
  TagText& operator=(TagText&& other) noexcept {
    if (this != &other) {
      release();
      bytes_ = other.bytes_;
      other.setInPlace(0);
    }
    return *this;
  }
  TagText& operator=(std::string_view text) {
    assign(text);
    return *this;
  }

  // Reads a text that lies elsewhere and outlives this one where it lies: neither copied nor
  // freed. A copy of this one holds a copy of the text.
  void lend(std::string_view text) noexcept {
    release();
    bytes_.heap.data = const_cast<char*>(text.data());
    bytes_.heap.size = text.size();
    bytes_.inPlace[kInPlace] = static_cast<char>(kBorrowMark);
  }

  // The parts one after the other.
  void assign(std::initializer_list<std::string_view> parts);
  void assign(std::string_view text) { assign({text}); }
  void clear() noexcept {
    release();
    setInPlace(0);
  }

  std::string_view view() const noexcept {
    return onHeap() ? std::string_view(bytes_.heap.data, bytes_.heap.size)
                    : std::string_view(bytes_.inPlace, bytes_.inPlace[kInPlace]);
  }
  operator std::string_view() const noexcept { return view(); }  // NOLINT
  std::string str() const { return std::string(view()); }
  std::size_t size() const noexcept { return view().size(); }
  bool empty() const noexcept { return size() == 0; }

  friend bool operator==(const TagText& a, const TagText& b) noexcept {
    return a.view() == b.view();
  }
  friend bool operator==(const TagText& a, std::string_view b) noexcept { return a.view() == b; }
  friend std::string operator+(const char* a, const TagText& b) {
    return a + std::string(b.view());
  }

 private:
  static constexpr unsigned char kHeapMark = 0xFF, kBorrowMark = 0xFE;
  // Whether the text lies outside the object: on the heap, or borrowed.
  bool onHeap() const noexcept {
    return static_cast<unsigned char>(bytes_.inPlace[kInPlace]) >= kBorrowMark;
  }
  bool owned() const noexcept {
    return static_cast<unsigned char>(bytes_.inPlace[kInPlace]) == kHeapMark;
  }
  void setInPlace(std::size_t size) noexcept { bytes_.inPlace[kInPlace] = static_cast<char>(size); }
  void take(std::string_view text) {
    setInPlace(0);
    assign(text);
  }
  void release() noexcept;

  union Bytes {
    char inPlace[kInPlace + 1];  // the text, and in the last byte its size or a mark
    struct {
      char* data;
      std::size_t size;
    } heap;
  } bytes_;
};

static_assert(sizeof(TagText) == 24);

}  // namespace calvian::hg
