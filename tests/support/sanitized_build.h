#pragma once

// Whether this test program is built under AddressSanitizer or ThreadSanitizer
// (scripts/sanitize): their runtimes own operator new and delete, and reserve terabytes of
// address space for their shadow memory, so a test that replaces the one or caps the other
// cannot run there. CALVIAN_SANITIZED is defined in such a build.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define CALVIAN_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define CALVIAN_SANITIZED 1
#endif
#endif

namespace calvian::test {

#ifdef CALVIAN_SANITIZED
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif

}  // namespace calvian::test
