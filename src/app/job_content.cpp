#include "app/job_content.h"

#include <array>
#include <bit>
#include <string>

#include "app/job_file.h"
#include "state/drawing_state.h"

namespace calvian {
namespace {

using val::Value;

// One word mixed into a state, as splitmix64 mixes its own.
std::uint64_t mix(std::uint64_t h, std::uint64_t word) {
  std::uint64_t z = (h ^ word) + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// A 64-bit hash fed word by word.
class Fingerprint {
 public:
  void add(std::uint64_t word) { h_ = mix(h_, word); }
  void add(const std::string& text) {
    add(static_cast<std::uint64_t>(text.size()));
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      word = (word << 8) | static_cast<unsigned char>(text[i]);
      if (i % 8 == 7) add(word), word = 0;
    }
    add(word);
  }
  void addShape(val::Kind kind, const val::Dims& dims) {
    add(static_cast<std::uint64_t>(kind));
    add(static_cast<std::uint64_t>(dims.size()));
    for (std::size_t d : dims) add(static_cast<std::uint64_t>(d));
  }
  void add(const Value& v) {
    addShape(v.kind(), v.dims());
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
      Numbers n(*this);
      for (double x : v.numbers()) n.add(x);
    }
  }
  // The chosen data points as the N x 4 matrix the job file holds them in (nothing chosen: []),
  // read in place, column after column.
  void add(const DataRows& rows) {
    if (rows.empty()) return add(Value());
    addShape(val::Kind::Double, {rows.size(), 4});
    Numbers n(*this);
    for (std::size_t k = 0; k < 3; ++k)
      for (double x : rows.column(k)) n.add(x);
    for (hg::Handle owner : rows.owners()) n.add(owner);
  }
  std::uint64_t value() const { return h_; }

 private:
  // The numbers of one array in four lanes, each number mixed into the lane of its place, so that
  // the mixing of one number need not wait for the one before; the lanes join the hash at the end.
  class Numbers {
   public:
    explicit Numbers(Fingerprint& f) : f_(f) {}
    ~Numbers() {
      for (std::uint64_t lane : lanes_) f_.add(lane);
      f_.add(count_);
    }
    Numbers(const Numbers&) = delete;
    Numbers& operator=(const Numbers&) = delete;
    void add(double x) {
      std::uint64_t& lane = lanes_[count_ % 4];
      lane = mix(lane, std::bit_cast<std::uint64_t>(x));
      ++count_;
    }

   private:
    Fingerprint& f_;
    std::array<std::uint64_t, 4> lanes_{1, 2, 3, 4};
    std::uint64_t count_ = 0;
  };

  std::uint64_t h_ = 0x243F6A8885A308D3ull;
};

}  // namespace

std::uint64_t fingerprintOf(const Value& v) {
  Fingerprint f;
  f.add(v);
  return f.value();
}

std::uint64_t jobContentFingerprint() {
  // The record without the chosen data points, which are read where they are kept: a million of
  // them are not copied for each question.
  const Value content = jobContent(false);
  if (!content.isStruct()) return fingerprintOf(content);
  Fingerprint f;
  f.addShape(content.kind(), content.dims());
  for (const std::string& name : content.fieldNames()) {
    f.add(name);
    if (name == "seleccionados") {
      f.add(drawingState().seleccionados);
    } else {
      f.add(content.field(name));
    }
  }
  return f.value();
}

}  // namespace calvian
