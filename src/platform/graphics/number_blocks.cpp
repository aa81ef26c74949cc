#include "platform/graphics/number_blocks.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace calvian::hg {

namespace {

std::atomic<std::size_t> copied{0};

// The numbers of a block copied by a write, counted while alive.
std::shared_ptr<double[]> copiedBlock(std::size_t n) {
  copied.fetch_add(1, std::memory_order_relaxed);
  return {new double[n], [](double* numbers) {
            delete[] numbers;
            copied.fetch_sub(1, std::memory_order_relaxed);
          }};
}

}  // namespace

std::size_t NumberBlocks::copiedBlocks() {
  return copied.load(std::memory_order_relaxed);
}

void NumberBlocks::write(std::size_t r, double v) {
  const std::size_t k = r >> kShift;
  if (blocks_[k].use_count() > 1) {
    // Another column reads this block as it is: this one takes a copy.
    const std::size_t n = blockRows(k);
    auto block = std::make_shared<Block>();
    block->own = copiedBlock(n);
    std::copy_n(bases_[k], n, block->own.get());
    bases_[k] = block->own.get();
    blocks_[k] = std::move(block);
    run_ = bases_.size() == 1 ? bases_[0] : nullptr;
    // Once no block lies in the run it was built in, the column lets go of it: a column whose
    // every block was copied (a whole survey moved while a choice held it) keeps one copy of its
    // numbers, not two. Whoever still reads the run holds it.
    if (std::all_of(blocks_.begin(), blocks_.end(), [](const auto& b) { return b->own != nullptr; }))
      store_.reset();
  }
  bases_[k][r & (kBlockRows - 1)] = v;
}

void NumberBlocks::settle() {
  const std::size_t count = (size_ + kBlockRows - 1) >> kShift;
  double* base = store_ ? store_->data() : nullptr;
  if (base != run_) blocks_.clear();  // moved: every block lies elsewhere now
  blocks_.resize(count);
  bases_.resize(count);
  for (std::size_t k = 0; k < count; ++k) {
    if (!blocks_[k]) blocks_[k] = std::make_shared<const Block>();
    bases_[k] = base + k * kBlockRows;
  }
  run_ = base;
}

void NumberBlocks::makeOwnRun() {
  if (ownRun()) return;
  std::vector<double> numbers(size_);
  for (std::size_t k = 0; k < bases_.size(); ++k)
    std::copy_n(bases_[k], blockRows(k), numbers.data() + k * kBlockRows);
  assign(std::move(numbers));
}

void NumberBlocks::assign(std::vector<double> numbers) {
  size_ = numbers.size();
  store_ = std::make_shared<std::vector<double>>(std::move(numbers));
  blocks_.clear();
  run_ = nullptr;
  settle();
}

void NumberBlocks::resize(std::size_t n) {
  makeOwnRun();
  store_->resize(n);
  size_ = n;
  settle();
}

void NumberBlocks::reserve(std::size_t n) {
  makeOwnRun();
  store_->reserve(n);
  settle();
}

void NumberBlocks::grow(double v) {
  makeOwnRun();
  store_->push_back(v);
  ++size_;
  settle();
}

void NumberBlocks::shrinkToFit() {
  if (!ownRun() || store_->size() == store_->capacity()) return;
  store_->shrink_to_fit();
  settle();
}

double* NumberBlocks::data() {
  makeOwnRun();
  return store_->data();
}

}  // namespace calvian::hg
