#pragma once

#include <memory>
#include <utility>

namespace calvian::num {

// An allocator whose elements are left as they come when a vector grows without a value: for
// arrays every element of which is written straight after the size is set, so that their memory is
// touched once, by the loops that fill it, and not zeroed first.
template <typename T>
struct UnfilledAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UnfilledAllocator<U>;
  };
  UnfilledAllocator() = default;
  template <typename U>
  UnfilledAllocator(const UnfilledAllocator<U>&) noexcept {}
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

}  // namespace calvian::num
