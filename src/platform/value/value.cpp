/*
 * Implements a dynamically typed array value: its shape, storage, element access, comparison and
 * text conversion. Kind and dimensions together decide which member of the storage union is live,
 * so storage is released before a change that would select another member, and filled once the
 * dimensions are known. The array and text factories normalise the dimensions and check them
 * against the data; accessors check kind and range, then compute a column-major index. Cells and
 * structs share one lazily made block of nested values, so copying, comparing and destroying them
 * recurses. Text comes in and goes out as UTF-8 but is held as UTF-16.
 */
#include "platform/value/value.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/value/error.h"

namespace calvian::val {

namespace {

// What fieldIndex returns for an unknown name; the largest size_t cannot be a real field position.
constexpr std::size_t kNpos = static_cast<std::size_t>(-1);

// One shared [] that can be handed out by reference; appendElement uses it for fields the appended
// struct lacks, so both arms of its conditional are references and no temporary is built.
const Value& emptyValue() {
  static const Value empty;
  return empty;
}

}  // namespace

const char* kindName(Kind kind) {
  switch (kind) {
    case Kind::Double:
      return "double";
    case Kind::Logical:
      return "logical";
    case Kind::Char:
      return "char";
    case Kind::Cell:
      return "cell";
    case Kind::Struct:
      return "struct";
  }
  // Reached only when kind holds a number outside the enumerators.
  return "?";
}

Dims& Dims::operator=(const Dims& other) {
  if (this != &other) {
    // The copy allocates before anything here is released, so a failed allocation leaves this
    // object as it was.
    Dims copy(other);
    *this = std::move(copy);
  }
  return *this;
}

// Takes over the heap pointer or the in-place entries by copying the union. Setting the other size
// to 0 makes its onHeap() false, so its destructor does not free the block that now belongs here.
Dims& Dims::operator=(Dims&& other) noexcept {
  if (this != &other) {
    release();
    size_ = other.size_;
    store_ = other.store_;
    other.size_ = 0;
  }
  return *this;
}

void Dims::release() {
  if (onHeap()) delete[] store_.heap;
  size_ = 0;
}

// Replaces the contents with n entries, in place for up to two and on the heap beyond that. The
// new block is allocated and filled before the old one is released, so a throwing new changes
// nothing. In the in-place case the copy runs after release(), so dims must not point into this
// object's own heap block; push_back and pop_back pass a separate vector for that reason.
void Dims::assign(const std::size_t* dims, std::size_t n) {
  std::size_t* heap = n > kLocal ? new std::size_t[n] : nullptr;
  if (heap) std::copy(dims, dims + n, heap);
  release();
  size_ = static_cast<std::uint32_t>(n);
  if (heap) {
    store_.heap = heap;
  } else {
    std::copy(dims, dims + n, store_.local);
  }
}

void Dims::push_back(std::size_t d) {
  std::vector<std::size_t> grown(begin(), end());
  grown.push_back(d);
  assign(grown.data(), grown.size());
}

// Needs at least one entry, since end() - 1 is taken unchecked. Going from three entries to two
// moves the list from the heap back into place.
void Dims::pop_back() {
  std::vector<std::size_t> shrunk(begin(), end() - 1);
  assign(shrunk.data(), shrunk.size());
}

bool operator==(const Dims& a, const Dims& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

// A single zero dimension makes the product 0, while a list without entries gives 1. Value
// therefore keeps at least two dimensions, even after being moved from.
std::size_t numelOf(const Dims& dims) {
  std::size_t n = 1;
  for (std::size_t d : dims) n *= d;
  return n;
}

// Pads short lists and trims trailing ones: {5} becomes 5x1 and {2,3,1,1} becomes 2x3, but {2,1,3}
// stays because its 1 is not last. One shape thus has one spelling, which the entry-by-entry
// comparison of Dims relies on.
Dims normalisedDims(Dims dims) {
  while (dims.size() < 2) dims.push_back(dims.empty() ? 0 : 1);
  while (dims.size() > 2 && dims.back() == 1) dims.pop_back();
  return dims;
}

// ---- construction -------------------------------------------------------------------------

Value::Value() = default;

Value::Value(double scalar) : dims_{1, 1} {
  numbers_.one = scalar;
}

Value::Value(std::string_view utf8) : kind_(Kind::Char) {
  std::u16string chars = utf8ToUtf16(utf8);
  // Empty text is 0x0 with a null text pointer; chars() turns that null into an empty string.
  dims_ = chars.empty() ? Dims{0, 0} : Dims{1, chars.size()};
  if (!chars.empty()) numbers_.text = new std::u16string(std::move(chars));
}

Value::Value(const char* utf8) : Value(std::string_view(utf8)) {}

Value::Value(const std::string& utf8) : Value(std::string_view(utf8)) {}

// Deep copy. dims_ and kind_ are initialised first because holdsRest() and the element count,
// which pick the union member to copy, depend on them. Copying a Rest copies its nested values
// through this same constructor.
Value::Value(const Value& other) : dims_(other.dims_), kind_(other.kind_) {
  if (holdsRest()) {
    numbers_.rest = other.numbers_.rest ? new Rest(*other.numbers_.rest) : nullptr;
  } else if (kind_ == Kind::Char) {
    numbers_.text = other.numbers_.text ? new std::u16string(*other.numbers_.text) : nullptr;
  } else {
    setNumbers({other.numberData(), other.numberCount()});
  }
}

Value::Value(Value&& other) noexcept
    : dims_(std::move(other.dims_)), kind_(other.kind_), numbers_(other.numbers_) {
  // The numbers now belong here: the moved-from value becomes [].
  other.kind_ = Kind::Double;
  // Moving dims_ out left it with no entries, for which numel() would be 1 and rows() would read
  // an entry that is not there; 0x0 restores a proper empty value.
  other.dims_ = Dims{0, 0};
  other.numbers_.one = 0.0;
}

Value& Value::operator=(const Value& other) {
  if (this == &other) return *this;
  // Copying before releasing also covers assigning a value from one of its own items, as in v =
  // v.cellAt(0): the item is duplicated before its owner's storage goes away.
  Value copy(other);
  *this = std::move(copy);
  return *this;
}

Value& Value::operator=(Value&& other) noexcept {
  if (this == &other) return *this;
  // Must come before kind_ and dims_ are overwritten, as they tell which pointer is held and
  // whether there is one to free.
  releaseNumbers();
  kind_ = other.kind_;
  dims_ = std::move(other.dims_);
  numbers_ = other.numbers_;
  other.kind_ = Kind::Double;
  other.dims_ = Dims{0, 0};
  other.numbers_.one = 0.0;
  return *this;
}

Value::~Value() {
  releaseNumbers();
}

// The span must hold exactly numel() numbers: numberData() later chooses between the heap pointer
// and the in-place number by the dimensions, not by what was stored here. The previous contents
// are not freed.
void Value::setNumbers(std::span<const double> numbers) {
  if (numbers.size() > 1) {
    numbers_.many = new double[numbers.size()];
    std::copy(numbers.begin(), numbers.end(), numbers_.many);
  } else {
    numbers_.one = numbers.empty() ? 0.0 : numbers[0];
  }
}

// Frees whatever the current kind and dimensions say is held. Deleting a null rest or text pointer
// does nothing, which covers empty texts and cells whose block was not made yet.
void Value::releaseNumbers() {
  if (holdsRest()) {
    delete numbers_.rest;
    numbers_.rest = nullptr;
    return;
  }
  if (kind_ == Kind::Char) {
    delete numbers_.text;
    numbers_.text = nullptr;
    return;
  }
  // One number or none lives inside the union itself, so only larger counts have an array to
  // delete.
  if (numberCount() > 1) delete[] numbers_.many;
  numbers_.one = 0.0;
}

const std::u16string& Value::chars() const {
  static const std::u16string none;
  return kind_ == Kind::Char && numbers_.text ? *numbers_.text : none;
}

// Creates the block on first use, so even a read through this overload may allocate on a cell or
// struct that had none. Other kinds throw, since their union holds something else.
Value::Rest& Value::rest() {
  if (!holdsRest()) throw Error("Value: items of a value that is no cell or struct");
  if (!numbers_.rest) numbers_.rest = new Rest();
  return *numbers_.rest;
}

// Unlike the non-const overload this neither allocates nor throws: a missing block, or a value of
// another kind, reads as no items and no fields.
const Value::Rest& Value::rest() const {
  static const Rest none;
  return holdsRest() && numbers_.rest ? *numbers_.rest : none;
}

Value Value::zeros(std::size_t rows, std::size_t cols) {
  // Cleared where they lie, not copied from a cleared list: columns of a million numbers.
  Value v = unfilled(rows, cols);
  std::ranges::fill(v.numbers(), 0.0);
  return v;
}

Value Value::unfilled(std::size_t rows, std::size_t cols) {
  Value v;
  v.dims_ = normalisedDims({rows, cols});
  const std::size_t n = numelOf(v.dims_);
  // new double[n] leaves the numbers uninitialised. With n of 0 or 1 nothing is allocated and the
  // in-place number keeps its initial 0.
  if (n > 1) v.numbers_.many = new double[n];
  return v;
}

Value Value::matrix(std::size_t rows, std::size_t cols, std::span<const double> columnMajor) {
  return array({rows, cols}, columnMajor);
}

Value Value::matrix(std::size_t rows, std::size_t cols, std::initializer_list<double> columnMajor) {
  return matrix(rows, cols, std::span<const double>(columnMajor.begin(), columnMajor.size()));
}

Value Value::array(Dims dims, std::span<const double> columnMajor) {
  dims = normalisedDims(std::move(dims));
  // Checked before anything is stored: a mismatch would make later reads, which trust the
  // dimensions, run past the data.
  if (numelOf(dims) != columnMajor.size()) throw Error("Value: data size does not match dims");
  Value v;
  v.dims_ = std::move(dims);
  v.setNumbers(columnMajor);
  return v;
}

Value Value::array(Dims dims, std::initializer_list<double> columnMajor) {
  return array(std::move(dims), std::span<const double>(columnMajor.begin(), columnMajor.size()));
}

Value Value::row(std::span<const double> values) {
  const std::size_t n = values.size();
  // No values give 0x0, not 1x0, so the result has the same shape as a default value.
  return matrix(n == 0 ? 0 : 1, n, values);
}

Value Value::row(std::initializer_list<double> values) {
  return row(std::span<const double>(values.begin(), values.size()));
}

Value Value::column(std::span<const double> values) {
  const std::size_t n = values.size();
  return matrix(n, n == 0 ? 0 : 1, values);
}

Value Value::column(std::initializer_list<double> values) {
  return column(std::span<const double>(values.begin(), values.size()));
}

Value Value::empty(Kind kind) {
  Value v;
  v.kind_ = kind;
  return v;
}

// Built as a double and relabelled, which works because both kinds use the same storage.
Value Value::logical(bool b) {
  Value v(b ? 1.0 : 0.0);
  v.kind_ = Kind::Logical;
  return v;
}

Value Value::logicalMatrix(std::size_t rows, std::size_t cols, std::vector<double> columnMajor) {
  // Anything but zero becomes 1, NaN included, since NaN != 0.0 is true.
  for (double& x : columnMajor) x = (x != 0.0) ? 1.0 : 0.0;
  Value v = matrix(rows, cols, columnMajor);
  v.kind_ = Kind::Logical;
  return v;
}

Value Value::fromUtf16(std::u16string units) {
  // The length is read before units is moved into the call.
  const std::size_t n = units.size();
  return chars({n == 0 ? 0u : 1u, n}, std::move(units));
}

// Width is counted in UTF-16 units, so a character outside the basic plane takes two columns.
// Texts that are all empty give a height x 0 array, and no texts give 0x0.
Value Value::textRows(const std::vector<std::string>& rows) {
  std::vector<std::u16string> wide;
  std::size_t width = 0;
  for (const std::string& r : rows) {
    wide.push_back(utf8ToUtf16(r));
    width = std::max(width, wide.back().size());
  }
  const std::size_t height = wide.size();
  std::u16string data(height * width, u' ');
  // Column-major placement: "ab" and "c" give height 2 and width 2, stored as a, c, b, blank.
  for (std::size_t r = 0; r < height; ++r)
    for (std::size_t c = 0; c < wide[r].size(); ++c) data[c * height + r] = wide[r][c];
  if (width == 0) return chars({height == 0 ? 0u : height, 0}, {});
  return chars({height, width}, std::move(data));
}

Value Value::chars(Dims dims, std::u16string columnMajor) {
  dims = normalisedDims(std::move(dims));
  if (numelOf(dims) != columnMajor.size()) throw Error("Value: text size does not match dims");
  Value v;
  v.kind_ = Kind::Char;
  v.dims_ = std::move(dims);
  if (!columnMajor.empty()) v.numbers_.text = new std::u16string(std::move(columnMajor));
  return v;
}

Value Value::cell(std::size_t rows, std::size_t cols) {
  Value v;
  v.kind_ = Kind::Cell;
  v.dims_ = {rows, cols};
  // Each new cell starts out as a 0x0 double.
  v.rest().items.resize(rows * cols);
  return v;
}

// The items replace the defaults made by cell(); their count already matches the shape, as the
// shape was taken from it before the move.
Value Value::cellRow(std::vector<Value> items) {
  Value v = cell(items.empty() ? 0 : 1, items.size());
  v.rest().items = std::move(items);
  return v;
}

Value Value::cellColumn(std::vector<Value> items) {
  Value v = cell(items.size(), items.empty() ? 0 : 1);
  v.rest().items = std::move(items);
  return v;
}

Value Value::cellOfTexts(const std::vector<std::string>& texts) {
  std::vector<Value> items;
  items.reserve(texts.size());
  for (const std::string& t : texts) items.emplace_back(t);
  return cellColumn(std::move(items));
}

Value Value::structure() {
  return structArray(1, 1, {});
}

Value Value::structArray(std::size_t rows, std::size_t cols, std::vector<std::string> fields) {
  Value v;
  v.kind_ = Kind::Struct;
  v.dims_ = {rows, cols};
  v.rest().fields = std::move(fields);
  // Items lie element by element: a 1x2 array with three fields has six items, and field f of
  // element e is item e * 3 + f.
  v.rest().items.resize(rows * cols * v.rest().fields.size());
  return v;
}

// ---- shape --------------------------------------------------------------------------------

std::size_t Value::cols() const {
  // A 2x3x4 array reports 12 columns, so rows() * cols() equals numel() and row/column indexing
  // reaches each element.
  std::size_t n = 1;
  for (std::size_t i = 1; i < dims_.size(); ++i) n *= dims_[i];
  return n;
}

std::size_t Value::numel() const {
  return numelOf(dims_);
}

bool Value::isVector() const {
  return dims_.size() == 2 && (dims_[0] == 1 || dims_[1] == 1) && numel() > 0;
}

void Value::reshape(Dims dims) {
  dims = normalisedDims(std::move(dims));
  // An equal count also keeps the storage valid, because the choice between in-place and heap
  // numbers depends on it.
  if (numelOf(dims) != numel()) throw Error("reshape: the number of elements must not change");
  dims_ = std::move(dims);
}

// The allowance goes one way: a logical passes where a double is wanted, but a double does not
// pass as a logical.
void Value::requireKind(Kind kind, const char* what) const {
  const bool ok = kind == kind_ || (kind == Kind::Double && kind_ == Kind::Logical);
  if (!ok)
    throw Error(std::string(what) + ": expected a " + kindName(kind) + " value, got " +
                kindName(kind_));
}

// ---- numbers ------------------------------------------------------------------------------

std::span<const double> Value::numbers() const {
  if (!isNumeric()) {
    if (isEmpty()) return {};
    requireKind(Kind::Double, "numbers");
  }
  return {numberData(), numberCount()};
}

std::span<double> Value::numbers() {
  if (!isNumeric()) {
    if (isEmpty()) return {};
    requireKind(Kind::Double, "numbers");
  }
  return {numberData(), numberCount()};
}

std::vector<double> Value::toVector() const {
  auto s = numbers();
  return {s.begin(), s.end()};
}

double Value::number(std::size_t i) const {
  requireKind(Kind::Double, "number");
  if (i >= numberCount()) throw Error("Index exceeds matrix dimensions.");
  return numberData()[i];
}

double Value::number(std::size_t r, std::size_t c) const {
  // Each index is checked on its own, because the linear check alone would let a row past the end
  // land in the next column. In a 2x3 matrix (1,2) maps to 2 * 2 + 1 = 5, the last number.
  if (r >= rows() || c >= cols()) throw Error("Index exceeds matrix dimensions.");
  return number(c * rows() + r);
}

void Value::setNumber(std::size_t i, double x) {
  requireKind(Kind::Double, "setNumber");
  if (i >= numberCount()) throw Error("Index exceeds matrix dimensions.");
  // Keeps a logical at 0 or 1 whatever is written to it, NaN becoming 1.
  numberData()[i] = (kind_ == Kind::Logical) ? (x != 0.0 ? 1.0 : 0.0) : x;
}

double Value::scalarValue() const {
  if (!isNumeric()) requireKind(Kind::Double, "scalar");
  if (numberCount() == 0) throw Error("expected a number, got an empty value");
  return numberData()[0];
}

// NaN counts as false, and a char array is true when it contains no zero unit. A non-empty cell or
// struct throws from numbers().
bool Value::isTrue() const {
  if (isEmpty()) return false;
  if (isChar())
    return std::all_of(chars().begin(), chars().end(), [](char16_t c) { return c != 0; });
  auto s = numbers();
  return std::all_of(s.begin(), s.end(), [](double x) { return x != 0.0 && !std::isnan(x); });
}

// ---- characters ---------------------------------------------------------------------------

const std::u16string& Value::utf16() const {
  static const std::u16string none;
  if (!isChar()) {
    if (isEmpty()) return none;
    requireKind(Kind::Char, "text");
  }
  return chars();
}

std::string Value::str() const {
  if (!isChar()) {
    if (isEmpty()) return {};
    requireKind(Kind::Char, "text");
  }
  // With at most one row the stored order is already the reading order; a taller matrix has its
  // rows interleaved and goes through textLines().
  if (rows() <= 1) return utf16ToUtf8(chars());
  std::string out;
  const auto lines = textLines();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) out += '\n';
    out += lines[i];
  }
  return out;
}

std::vector<std::string> Value::textLines() const {
  if (!isChar()) {
    if (isEmpty()) return {};
    requireKind(Kind::Char, "text");
  }
  // A character array without characters has no lines, however many rows it declares.
  if (numel() == 0) return {};
  std::vector<std::string> lines;
  const std::size_t h = rows(), w = cols();
  lines.reserve(h);
  for (std::size_t r = 0; r < h; ++r) {
    std::u16string line(w, u' ');
    // Gathers row r by stepping h units at a time. The row is converted as a whole, so the two
    // halves of a surrogate pair in neighbouring columns meet again before becoming UTF-8.
    for (std::size_t c = 0; c < w; ++c) line[c] = chars()[c * h + r];
    lines.push_back(utf16ToUtf8(line));
  }
  return lines;
}

bool Value::isText(std::string_view utf8) const {
  // Compares UTF-16 units, so the length must match too: trailing blanks count, and an empty char
  // value equals "".
  return isChar() && rows() <= 1 && chars() == utf8ToUtf16(utf8);
}

// ---- cells --------------------------------------------------------------------------------

const Value& Value::cellAt(std::size_t i) const {
  requireKind(Kind::Cell, "cell index");
  if (i >= rest().items.size()) throw Error("Index exceeds matrix dimensions.");
  return rest().items[i];
}

Value& Value::cellAt(std::size_t i) {
  requireKind(Kind::Cell, "cell index");
  // The bound is the item count, which matches numel() for a cell array. The returned reference
  // points into the item vector and goes stale when appendCell makes that vector reallocate.
  if (i >= rest().items.size()) throw Error("Index exceeds matrix dimensions.");
  return rest().items[i];
}

const Value& Value::cellAt(std::size_t r, std::size_t c) const {
  if (r >= rows() || c >= cols()) throw Error("Index exceeds matrix dimensions.");
  return cellAt(c * rows() + r);
}

Value& Value::cellAt(std::size_t r, std::size_t c) {
  if (r >= rows() || c >= cols()) throw Error("Index exceeds matrix dimensions.");
  return cellAt(c * rows() + r);
}

std::span<const Value> Value::cells() const {
  // Lets callers loop over [] or an empty text as if it were an empty cell array.
  if (isEmpty() && !isCell()) return {};
  requireKind(Kind::Cell, "cells");
  return rest().items;
}

std::span<Value> Value::cells() {
  if (isEmpty() && !isCell()) return {};
  requireKind(Kind::Cell, "cells");
  return rest().items;
}

void Value::appendCell(Value v) {
  // Any empty value, whatever its kind, becomes a fresh 0x0 cell array, so appending can start
  // from [].
  if (isEmpty()) *this = cell(0, 0);
  requireKind(Kind::Cell, "appendCell");
  // Only a column of two or more cells grows downwards. A 1x1 cell falls to the next branch and
  // becomes 1x2.
  if (rows() > 1 && cols() == 1) {
    rest().items.push_back(std::move(v));
    dims_ = {rest().items.size(), 1};
  } else if (rows() <= 1) {
    rest().items.push_back(std::move(v));
    dims_ = {1, rest().items.size()};
  } else {
    throw Error("appendCell: the cell array is not a vector");
  }
}

std::vector<std::string> Value::cellTexts() const {
  std::vector<std::string> out;
  for (const Value& v : cells()) {
    // Empty values of any kind pass as "", since str() gives an empty string for them.
    if (!v.isChar() && !v.isEmpty()) throw Error("Cell array must contain only strings.");
    out.push_back(v.str());
  }
  return out;
}

// ---- structs ------------------------------------------------------------------------------

const std::vector<std::string>& Value::fieldNames() const {
  static const std::vector<std::string> none;
  if (!isStruct()) return none;
  return rest().fields;
}

// Linear search in creation order. It reads through the const rest(), so a value without fields
// simply gives kNpos.
std::size_t Value::fieldIndex(std::string_view name) const {
  for (std::size_t i = 0; i < rest().fields.size(); ++i)
    if (rest().fields[i] == name) return i;
  return kNpos;
}

bool Value::hasField(std::string_view name) const {
  return isStruct() && fieldIndex(name) != kNpos;
}

// Returns null for a non-struct, an unknown name or an element out of range. The pointer leads
// into the item vector, so adding or removing a field, or appending an element, can leave it
// dangling.
const Value* Value::findField(std::string_view name, std::size_t i) const {
  if (!isStruct()) return nullptr;
  const std::size_t f = fieldIndex(name);
  if (f == kNpos || i >= numel()) return nullptr;
  return &rest().items[i * rest().fields.size() + f];
}

const Value& Value::field(std::string_view name, std::size_t i) const {
  requireKind(Kind::Struct, "field");
  const Value* v = findField(name, i);
  if (!v) {
    // findField gives null for either cause, so the index is tested again to choose the message.
    if (i >= numel()) throw Error("Index exceeds matrix dimensions.");
    throw Error("Reference to non-existent field '" + std::string(name) + "'.");
  }
  return *v;
}

// Rebuilds the item list because items are grouped by element: a0 b0 a1 b1 becomes a0 b0 [] a1 b1
// []. Returns the new field's position, which is the old field count. The caller must have checked
// that the name is new, and references to earlier items go stale.
std::size_t Value::addField(std::string_view name) {
  // Insert the new field's slot at the end of every element.
  const std::size_t nf = rest().fields.size(), n = numel();
  std::vector<Value> grown;
  grown.reserve(n * (nf + 1));
  for (std::size_t e = 0; e < n; ++e) {
    for (std::size_t k = 0; k < nf; ++k) grown.push_back(std::move(rest().items[e * nf + k]));
    grown.emplace_back();
  }
  rest().items = std::move(grown);
  rest().fields.emplace_back(name);
  return nf;
}

Value& Value::fieldRef(std::string_view name, std::size_t i) {
  // An empty non-struct turns into a 1x1 struct, so a field can be set directly on []. An empty
  // struct array stays as it is and fails the range check below.
  if (isEmpty() && !isStruct()) *this = structure();
  requireKind(Kind::Struct, "field");
  // Tested before addField, so a bad index does not leave a new field behind.
  if (i >= numel()) throw Error("Index exceeds matrix dimensions.");
  std::size_t f = fieldIndex(name);
  if (f == kNpos) f = addField(name);
  // The field count is read again here because addField may just have raised it, changing the
  // stride between elements.
  return rest().items[i * rest().fields.size() + f];
}

// v is taken by value, so it stays intact when fieldRef rebuilds the items, even if the caller
// passed another field of this same struct.
void Value::setField(std::string_view name, Value v, std::size_t i) {
  fieldRef(name, i) = std::move(v);
}

void Value::removeField(std::string_view name) {
  requireKind(Kind::Struct, "rmfield");
  const std::size_t f = fieldIndex(name);
  // Removing an unknown field does nothing. Past this point there is at least one field, so nf - 1
  // below cannot wrap.
  if (f == kNpos) return;
  const std::size_t nf = rest().fields.size(), n = numel();
  std::vector<Value> kept;
  kept.reserve(n * (nf - 1));
  for (std::size_t e = 0; e < n; ++e)
    for (std::size_t k = 0; k < nf; ++k)
      if (k != f) kept.push_back(std::move(rest().items[e * nf + k]));
  rest().items = std::move(kept);
  rest().fields.erase(rest().fields.begin() + static_cast<std::ptrdiff_t>(f));
}

// Copies the element's items, so changes to the result do not reach this array.
Value Value::element(std::size_t i) const {
  requireKind(Kind::Struct, "struct element");
  if (i >= numel()) throw Error("Index exceeds matrix dimensions.");
  Value one = structArray(1, 1, rest().fields);
  const std::size_t nf = rest().fields.size();
  for (std::size_t k = 0; k < nf; ++k) one.rest().items[k] = rest().items[i * nf + k];
  return one;
}

// Merges by name: fields new to this array are first added to its existing elements, and fields
// the appended struct lacks are filled with []. Appending {b,c} to an array with {a,b} gives the
// fields a, b, c and a last element of [], b, c.
void Value::appendElement(const Value& oneStruct) {
  if (!oneStruct.isStruct() || oneStruct.numel() != 1)
    throw Error("struct append: expected a 1x1 struct");
  if (!isStruct()) {
    if (!isEmpty()) throw Error("struct append: the value is not a struct");
    *this = structArray(0, 0, {});
  }
  if (rows() > 1) throw Error("struct append: the struct array is not a row");
  for (const std::string& name : oneStruct.rest().fields)
    if (fieldIndex(name) == kNpos) addField(name);
  // Follows this array's field order, which may differ from that of oneStruct, so each item lands
  // in its own slot.
  for (const std::string& name : rest().fields) {
    const Value* v = oneStruct.findField(name);
    rest().items.push_back(v ? *v : emptyValue());
  }
  // Set last, because addField uses numel() to walk the existing items and must see the old count.
  // For structs without fields this is the only record that an element was added.
  dims_ = {1, numel() + 1};
}

// ---- comparison ---------------------------------------------------------------------------

bool operator==(const Value& a, const Value& b) {
  if (a.isNumeric() != b.isNumeric()) return false;
  // Empties of different kinds differ as well: a 0x0 char does not equal a 0x0 double.
  if (!a.isNumeric() && a.kind_ != b.kind_) return false;
  if (a.dims_ != b.dims_) return false;
  switch (a.kind_) {
    case Kind::Double:
    case Kind::Logical:
      return std::ranges::equal(a.numbers(), b.numbers());
    case Kind::Char:
      return a.chars() == b.chars();
    case Kind::Cell:
      return a.rest().items == b.rest().items;
    case Kind::Struct: {
      if (a.rest().fields.size() != b.rest().fields.size()) return false;
      for (std::size_t e = 0; e < a.numel(); ++e)
        for (const std::string& f : a.rest().fields) {
          // Looked up by name, so two structs with the same fields in a different order can be
          // equal.
          const Value* bv = b.findField(f, e);
          if (!bv || !(*a.findField(f, e) == *bv)) return false;
        }
      return true;
    }
  }
  return false;
}

bool Value::identical(const Value& other) const {
  if (kind_ != other.kind_ || dims_ != other.dims_) return false;
  switch (kind_) {
    case Kind::Double:
    case Kind::Logical:
      for (std::size_t i = 0; i < numberCount(); ++i)
        if (std::bit_cast<std::uint64_t>(numberData()[i]) !=
            std::bit_cast<std::uint64_t>(other.numberData()[i]))
          return false;
      return true;
    case Kind::Char:
      return chars() == other.chars();
    case Kind::Cell:
    case Kind::Struct:
      // Names must match in order, unlike in operator==. With equal dimensions and fields the item
      // lists are equally long, so one index serves both.
      if (rest().fields != other.rest().fields) return false;
      for (std::size_t i = 0; i < rest().items.size(); ++i)
        if (!rest().items[i].identical(other.rest().items[i])) return false;
      return true;
  }
  return false;
}

// ---- UTF conversions ----------------------------------------------------------------------

std::u16string utf8ToUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The default covers bytes that cannot start a character, such as a stray continuation byte:
    // one U+FFFD, then on to the next byte.
    char32_t cp = 0xFFFD;
    std::size_t len = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c >> 5) == 0x6) {
      len = 2;
    } else if ((c >> 4) == 0xE) {
      len = 3;
    } else if ((c >> 3) == 0x1E) {
      len = 4;
    }
    if (len > 1) {
      // A sequence cut off by the end of the text fails here, before any byte past the end is
      // read.
      bool ok = i + len <= s.size();
      // Keeps the payload bits of the lead byte: the mask is 0x1F, 0x0F or 0x07 for two, three or
      // four bytes. For E2 82 AC, v goes 0x2, 0x82, 0x20AC.
      char32_t v = c & (0xFF >> (len + 1));
      for (std::size_t k = 1; ok && k < len; ++k) {
        const auto cc = static_cast<unsigned char>(s[i + k]);
        if ((cc >> 6) != 0x2) ok = false;
        v = (v << 6) | (cc & 0x3F);
      }
      // Overlong forms, surrogates and values past U+10FFFF are not characters.
      static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
      const bool valid = v >= kSmallest[len] && v <= 0x10FFFF && (v < 0xD800 || v > 0xDFFF);
      // A broken sequence uses up only its lead byte, so C3 41 gives U+FFFD and then keeps the A.
      // A well-formed but disallowed one, such as C0 80, is skipped whole and gives a single
      // U+FFFD.
      if (!ok)
        len = 1;
      else if (valid)
        cp = v;
    }
    if (cp >= 0x10000) {
      // Splits the 20 bits left after the subtraction into two halves of 10: U+1F600 leaves
      // 0xF600, giving D83D and DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += len;
  }
  return out;
}

std::string utf16ToUtf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    char32_t cp = s[i];
    // A high surrogate counts only with a low one right after it: D83D DE00 gives 0x10000 + 0xF400
    // + 0x200 = 0x1F600. The extra ++i steps over the low half; a surrogate without its partner
    // becomes U+FFFD.
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
        s[i + 1] < 0xE000) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp < 0xE000) {
      cp = 0xFFFD;
    }
    // The value picks a length of one to four bytes, with six bits in each byte after the first:
    // U+20AC becomes E2 82 AC.
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

}  // namespace calvian::val
