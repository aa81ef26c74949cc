#pragma once

#include <cstddef>

namespace calvian::num {

// Working memory that can be given back from its front while the rest is still in use: a large
// block is mapped from the system on its own, with large pages, so that its pages, once behind
// the work, leave the process at once; a small one comes from the heap and goes back whole.
class ReleasableMemory {
 public:
  explicit ReleasableMemory(std::size_t bytes);
  ~ReleasableMemory();
  ReleasableMemory(const ReleasableMemory&) = delete;
  ReleasableMemory& operator=(const ReleasableMemory&) = delete;

  std::byte* begin() const { return begin_; }
  std::size_t size() const { return size_; }

  // Gives back the large pages wholly before `to` that are not given back yet, once they make an
  // eighth of the whole or `to` is its end; nothing may be read or written there afterwards. A
  // small block is kept whole. Few and large steps: each one holds up the process's other
  // threads that take new pages meanwhile.
  void releaseBefore(const void* to) { releaseBefore(to, size_ / 8); }
  // The same, once they make at least `least` bytes (0: any large page).
  void releaseBefore(const void* to, std::size_t least);
  // The bytes given back so far, from the front.
  std::size_t released() const { return std::size_t(kept_ - begin_); }
  // Gives back the large pages wholly after `from`; nothing may be read or written there
  // afterwards. A small block is kept whole.
  void releaseAfter(const void* from);

 private:
  std::byte* begin_ = nullptr;
  std::byte* kept_ = nullptr;     // the first byte not given back
  std::byte* keptEnd_ = nullptr;  // the end of the bytes not given back
  std::size_t size_ = 0;
  bool mapped_ = false;
};

// The least size of a block mapped on its own (32 MiB, what the heap's allocator maps on its own
// anyway as the helpers set it: below it the heap's memory freed earlier serves better). The
// tests make it small, so that small sets take that path.
void setReleasableMappingBytes(std::size_t bytes);

}  // namespace calvian::num
