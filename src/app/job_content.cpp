#include "app/job_content.h"

#include <bit>
#include <string>

#include "app/job_file.h"

namespace calvian {
namespace {

using val::Value;

// A 64-bit hash fed word by word (each word mixed as splitmix64 mixes its state).
class Fingerprint {
 public:
  void add(std::uint64_t word) {
    std::uint64_t z = (h_ ^ word) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    h_ = z ^ (z >> 31);
  }
  void add(const std::string& text) {
    add(static_cast<std::uint64_t>(text.size()));
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      word = (word << 8) | static_cast<unsigned char>(text[i]);
      if (i % 8 == 7) add(word), word = 0;
    }
    add(word);
  }
  void add(const Value& v) {
    add(static_cast<std::uint64_t>(v.kind()));
    add(static_cast<std::uint64_t>(v.dims().size()));
    for (std::size_t d : v.dims()) add(static_cast<std::uint64_t>(d));
    if (v.isStruct()) {
      for (const std::string& name : v.fieldNames()) {
        add(name);
        for (std::size_t i = 0; i < v.numel(); ++i) add(v.field(name, i));
      }
    } else if (v.isCell()) {
      for (const Value& item : v.cells()) add(item);
    } else if (v.isChar()) {
      for (char16_t c : v.utf16()) add(static_cast<std::uint64_t>(c));
    } else {
      for (double x : v.numbers()) add(std::bit_cast<std::uint64_t>(x));
    }
  }
  std::uint64_t value() const { return h_; }

 private:
  std::uint64_t h_ = 0x243F6A8885A308D3ull;
};

}  // namespace

std::uint64_t fingerprintOf(const Value& v) {
  Fingerprint f;
  f.add(v);
  return f.value();
}

std::uint64_t jobContentFingerprint() {
  return fingerprintOf(jobContent());
}

}  // namespace calvian
