#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace calvian::hg {

// A column of numbers, one a row, kept in blocks of kBlockRows rows held by shared pointers: a
// copy of the column shares every block, and a row written afterwards copies only its own block
// when another column still holds it. A column is built as one run of numbers (filled, grown,
// given whole), which its blocks then lie in one after another: while no block has been copied,
// run() gives the whole column as one array, and readers of many rows keep a tight loop.
class NumberBlocks {
 public:
  static constexpr std::size_t kShift = 16;
  static constexpr std::size_t kBlockRows = std::size_t{1} << kShift;

  NumberBlocks() = default;
  explicit NumberBlocks(std::vector<double> numbers) { assign(std::move(numbers)); }
  // Shares every block (and the run they were built in).
  NumberBlocks(const NumberBlocks&) = default;
  NumberBlocks& operator=(const NumberBlocks&) = default;
  NumberBlocks(NumberBlocks&&) noexcept = default;
  NumberBlocks& operator=(NumberBlocks&&) noexcept = default;
  ~NumberBlocks() = default;

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  double operator[](std::size_t r) const {
    return run_ ? run_[r] : bases_[r >> kShift][r & (kBlockRows - 1)];
  }
  // Where row r lies.
  const double* place(std::size_t r) const {
    return run_ ? run_ + r : bases_[r >> kShift] + (r & (kBlockRows - 1));
  }
  // The whole column as one array, while its blocks lie one after another; nullptr otherwise.
  const double* run() const { return run_; }
  std::size_t blocks() const { return bases_.size(); }
  // Block k: rows [k * kBlockRows, k * kBlockRows + blockRows(k)).
  const double* block(std::size_t k) const { return bases_[k]; }
  // Where every block lies, block k at [k]; unchanged until the column is written.
  const double* const* blockList() const { return bases_.data(); }
  std::size_t blockRows(std::size_t k) const {
    return k + 1 < bases_.size() ? kBlockRows : size_ - k * kBlockRows;
  }

  // Row r given `v`: in place when no other column holds its block, else in a copy of the block.
  void write(std::size_t r, double v);

  // Keeps the numbers of block k where they lie (the whole run while run() gives it, with
  // k = 0), for a reader that reads them after its walk. The reader does not hold the column as
  // it is: a row written later may be written there in place, or the block copied and the
  // column let go of it, but never the reader (a drawing told of each write reads that row
  // again, and the rows beside it still hold what they held).
  std::shared_ptr<const void> keep(std::size_t k) const {
    return blocks_[k]->own ? std::shared_ptr<const void>(blocks_[k]->own) : store_;
  }
  // How many blocks copied by writes are alive, in every column and reader.
  static std::size_t copiedBlocks();

  // Building: the column made one run of its own first (copied when it is not), then changed
  // as a list of numbers is.
  void assign(std::vector<double> numbers);
  void resize(std::size_t n);
  void reserve(std::size_t n);
  void push_back(double v) {
    if (!ownRun() || store_->size() == store_->capacity() || (size_ & (kBlockRows - 1)) == 0) {
      grow(v);
      return;
    }
    store_->push_back(v);
    ++size_;
  }
  void shrinkToFit();
  std::size_t capacity() const { return store_ ? store_->capacity() : 0; }
  // The run to fill, on any core and in any order of rows: only while no copy shares it.
  double* data();

 private:
  // The columns sharing a block count its Block; the readers keeping its numbers count `own`
  // (or the run) apart, so that a write copies the block only for another column.
  struct Block {
    std::shared_ptr<double[]> own;  // none while the block lies in the run
  };
  // The run the column was built in, which its blocks lie in until a write copies them; none
  // once every block has been copied.
  std::shared_ptr<std::vector<double>> store_;
  std::vector<std::shared_ptr<const Block>> blocks_;
  std::vector<double*> bases_;
  const double* run_ = nullptr;
  std::size_t size_ = 0;

  bool ownRun() const { return store_ && run_ == store_->data() && store_.use_count() == 1; }
  void makeOwnRun();  // the column copied into a run of its own, unless it is one
  void settle();      // the blocks laid over the run as it is now
  void grow(double v);
};

}  // namespace calvian::hg
