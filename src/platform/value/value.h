#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace calvian::val {

// The kinds a dynamic array value can hold. An empty value of any kind has numel() == 0.
enum class Kind : std::uint8_t { Double, Logical, Char, Cell, Struct };

const char* kindName(Kind kind);

// Array dimensions: at least two entries (rows, columns), trailing singleton dimensions trimmed.
// A small vector: the two entries of a matrix are kept in place, more go to the heap, since
// drawings keep millions of values and nearly all of them are matrices.
class Dims {
 public:
  using value_type = std::size_t;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using reference = std::size_t&;
  using const_reference = const std::size_t&;
  using pointer = std::size_t*;
  using const_pointer = const std::size_t*;
  using iterator = std::size_t*;
  using const_iterator = const std::size_t*;

  Dims() = default;
  Dims(std::initializer_list<std::size_t> dims) { assign(dims.begin(), dims.size()); }
  template <std::input_iterator It>
  Dims(It first, It last) {
    for (; first != last; ++first) push_back(static_cast<std::size_t>(*first));
  }
  Dims(const Dims& other) { assign(other.data(), other.size_); }
  Dims(Dims&& other) noexcept : store_(other.store_), size_(other.size_) { other.size_ = 0; }
  Dims& operator=(const Dims& other);
  Dims& operator=(Dims&& other) noexcept;
  ~Dims() { release(); }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const std::size_t* data() const { return onHeap() ? store_.heap : store_.local; }
  std::size_t* data() { return onHeap() ? store_.heap : store_.local; }
  const std::size_t& operator[](std::size_t i) const { return data()[i]; }
  std::size_t& operator[](std::size_t i) { return data()[i]; }
  const std::size_t* begin() const { return data(); }
  const std::size_t* end() const { return data() + size_; }
  std::size_t* begin() { return data(); }
  std::size_t* end() { return data() + size_; }
  const std::size_t& front() const { return data()[0]; }
  const std::size_t& back() const { return data()[size_ - 1]; }
  void push_back(std::size_t d);
  void pop_back();
  void clear() { assign(nullptr, 0); }

  friend bool operator==(const Dims& a, const Dims& b);

 private:
  static constexpr std::size_t kLocal = 2;
  union Store {
    std::size_t local[kLocal];
    std::size_t* heap;  // size_ entries when size_ > kLocal
  } store_{};
  std::uint32_t size_ = 0;  // a value's kind fits in the room left after it

  bool onHeap() const { return size_ > kLocal; }
  void release();
  void assign(const std::size_t* dims, std::size_t n);
};

// The dynamic array value used where the program stores untyped data: object properties,
// user and application data, the preferences record, language texts, .mat files and callback
// arguments. Elements are stored column-major. Characters are UTF-16 code units. A struct array
// holds, for each element, one value per field in field order.
class Value {
 public:
  Value();  // [] : a 0x0 double matrix
  Value(double scalar);
  Value(int scalar) : Value(static_cast<double>(scalar)) {}
  Value(std::string_view utf8);
  Value(const char* utf8);
  Value(const std::string& utf8);
  Value(const Value& other);
  Value(Value&& other) noexcept;
  Value& operator=(const Value& other);
  Value& operator=(Value&& other) noexcept;
  ~Value();

  // Numbers.
  static Value scalar(double x) { return Value(x); }
  static Value zeros(std::size_t rows, std::size_t cols);
  // Numbers the caller writes, every one, before any is read: nothing is written here, so that
  // the pages of columns of millions of numbers are first touched where they are filled (on
  // several threads, when they are filled in parallel).
  static Value unfilled(std::size_t rows, std::size_t cols);
  // The numbers are copied once, straight into the value's own storage.
  static Value matrix(std::size_t rows, std::size_t cols, std::span<const double> columnMajor);
  static Value matrix(std::size_t rows, std::size_t cols,
                      std::initializer_list<double> columnMajor);
  static Value array(Dims dims, std::span<const double> columnMajor);
  static Value array(Dims dims, std::initializer_list<double> columnMajor);
  static Value row(std::span<const double> values);
  static Value row(std::initializer_list<double> values);
  static Value column(std::span<const double> values);
  static Value column(std::initializer_list<double> values);
  static Value empty(Kind kind = Kind::Double);  // 0x0 of the given kind

  // Logicals (stored as 0/1 doubles).
  static Value logical(bool b);
  static Value logicalMatrix(std::size_t rows, std::size_t cols, std::vector<double> columnMajor);

  // Characters.
  static Value text(std::string_view utf8) { return Value(utf8); }
  static Value fromUtf16(std::u16string units);  // a row
  // A char matrix with one row per text, padded with blanks to the longest (like char(...)).
  static Value textRows(const std::vector<std::string>& rows);
  static Value chars(Dims dims, std::u16string columnMajor);

  // Cell arrays.
  static Value cell(std::size_t rows, std::size_t cols);
  static Value cellRow(std::vector<Value> items);
  static Value cellColumn(std::vector<Value> items);
  static Value cellOfTexts(const std::vector<std::string>& texts);  // a column, as the lists are

  // Structs: a 1x1 struct with no fields, or an array of the given shape and fields.
  static Value structure();
  static Value structArray(std::size_t rows, std::size_t cols, std::vector<std::string> fields);

  // Shape.
  Kind kind() const { return kind_; }
  const Dims& dims() const { return dims_; }
  std::size_t rows() const { return dims_[0]; }
  std::size_t cols() const;  // all dimensions past the first, as size(x,2) of a reshaped 2-D view
  std::size_t numel() const;
  bool isEmpty() const { return numel() == 0; }
  bool isScalar() const { return numel() == 1; }
  bool isVector() const;  // 1xN or Nx1 (a scalar included)
  bool isDouble() const { return kind_ == Kind::Double; }
  bool isLogical() const { return kind_ == Kind::Logical; }
  bool isNumeric() const { return kind_ == Kind::Double || kind_ == Kind::Logical; }
  bool isChar() const { return kind_ == Kind::Char; }
  bool isCell() const { return kind_ == Kind::Cell; }
  bool isStruct() const { return kind_ == Kind::Struct; }
  // Changes the dimensions, keeping the elements in column-major order.
  void reshape(Dims dims);

  // Numbers and logicals.
  std::span<const double> numbers() const;
  std::span<double> numbers();
  std::vector<double> toVector() const;  // numbers in column-major order
  double number(std::size_t i) const;
  double number(std::size_t r, std::size_t c) const;
  void setNumber(std::size_t i, double x);
  // The first element of a numeric value; throws when the value is empty or not numeric.
  double scalarValue() const;
  bool isTrue() const;  // all elements non-zero and not empty, as an `if` test

  // Characters.
  const std::u16string& utf16() const;
  // A char row as UTF-8 (a matrix gives its rows joined by '\n'); an empty non-char gives "".
  std::string str() const;
  // Each row of a char matrix as UTF-8, trailing blanks kept.
  std::vector<std::string> textLines() const;
  bool isText(std::string_view utf8) const;  // a char row equal to the given text

  // Cells.
  const Value& cellAt(std::size_t i) const;
  Value& cellAt(std::size_t i);
  const Value& cellAt(std::size_t r, std::size_t c) const;
  Value& cellAt(std::size_t r, std::size_t c);
  std::span<const Value> cells() const;
  std::span<Value> cells();
  void appendCell(Value v);  // grows a row (or an empty) cell array by one element
  // The texts of a cell array of char rows (cellstr); non-char cells throw.
  std::vector<std::string> cellTexts() const;

  // Struct fields, in creation order; element index i counts column-major.
  const std::vector<std::string>& fieldNames() const;
  bool hasField(std::string_view name) const;
  const Value& field(std::string_view name, std::size_t i = 0) const;  // throws when missing
  const Value* findField(std::string_view name, std::size_t i = 0) const;
  // Sets a field of element i, adding the field (empty in every element) when it is new.
  void setField(std::string_view name, Value v, std::size_t i = 0);
  Value& fieldRef(std::string_view name, std::size_t i = 0);  // adds the field when new
  void removeField(std::string_view name);
  Value element(std::size_t i) const;          // element i of a struct array as a 1x1 struct
  void appendElement(const Value& oneStruct);  // grows a struct row by one element

  // isequal: same kind class, shape and contents (NaN differs from NaN; numeric kinds compare by
  // value, so a logical equals the same double).
  friend bool operator==(const Value& a, const Value& b);
  // Bit-for-bit identity, kinds included (NaN equals the same NaN, -0 differs from 0).
  bool identical(const Value& other) const;

 private:
  // What cells and structs hold, apart: most values are numbers, and drawings keep millions of
  // them.
  struct Rest {
    std::vector<Value> items;         // Cell: numel items; Struct: numel * fields, element-major
    std::vector<std::string> fields;  // Struct
  };

  [[no_unique_address]] Dims dims_{0, 0};
  Kind kind_ = Kind::Double;
  // Double, Logical: numel() numbers, one of them kept in place, more on the heap.
  // Char: the characters (column-major) on the heap, none for an empty text.
  // Cell, Struct: the items and fields, made when first needed.
  union Numbers {
    double one;
    double* many;
    std::u16string* text;
    Rest* rest;
  } numbers_{};

  const std::u16string& chars() const;  // an empty text for values of other kinds

  std::size_t numberCount() const { return isNumeric() ? numel() : 0; }
  const double* numberData() const { return numberCount() > 1 ? numbers_.many : &numbers_.one; }
  double* numberData() { return numberCount() > 1 ? numbers_.many : &numbers_.one; }
  void setNumbers(std::span<const double> numbers);  // after dims_ and kind_ are set
  void releaseNumbers();  // numbers, characters or items, before dims_ or kind_ change
  bool holdsRest() const { return kind_ == Kind::Cell || kind_ == Kind::Struct; }

  Rest& rest();              // made when first needed
  const Rest& rest() const;  // an empty one when there is none

  std::size_t fieldIndex(std::string_view name) const;  // npos when missing
  std::size_t addField(std::string_view name);          // empty in every element
  void requireKind(Kind kind, const char* what) const;
};

// Product of the dimensions.
std::size_t numelOf(const Dims& dims);
// Removes trailing singleton dimensions past the second.
Dims normalisedDims(Dims dims);

// UTF-8 <-> UTF-16 conversions; invalid input bytes become U+FFFD.
std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);

}  // namespace calvian::val
