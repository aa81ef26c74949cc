/*
 * Exercises the Value type that holds numbers, logicals, text, cells and structs. The tests build
 * values through the factory functions, change them through setters or mutable references, and
 * then look at shape, order and contents. Two comparisons serve throughout: == for equal contents
 * and identical() for the strict match, which also tells apart kinds, signed zeros and field
 * order. Copies must never share later changes, at any depth of nesting.
 */
#include "platform/value/value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/value/error.h"

namespace calvian::val {
namespace {

// Names are listed in the order they were first set, not sorted. Setting "zeta" again changes its
// value only, and reading a removed field throws.
TEST(Value, StructFieldsKeepCreationOrderAndRemovalKeepsTheRest) {
  Value s = Value::structure();
  s.setField("zeta", Value(1.0));
  s.setField("alfa", Value(2.0));
  s.setField("media", Value(3.0));
  s.setField("zeta", Value(4.0));  // an existing field keeps its place
  EXPECT_EQ(s.fieldNames(), (std::vector<std::string>{"zeta", "alfa", "media"}));
  s.removeField("alfa");
  EXPECT_EQ(s.fieldNames(), (std::vector<std::string>{"zeta", "media"}));
  EXPECT_EQ(s.field("zeta"), Value(4.0));
  EXPECT_EQ(s.field("media"), Value(3.0));
  EXPECT_THROW(s.field("alfa"), Error);
}

// A default Value is empty and becomes a struct array with the first append. All elements share
// one list of fields, so appending {y} to {x} adds an empty y to element 0 and an empty x to
// element 1.
TEST(Value, StructArrayAppendFillsMissingFieldsWithEmpty) {
  Value a;
  Value first = Value::structure();
  first.setField("x", Value(1.0));
  a.appendElement(first);
  Value second = Value::structure();
  second.setField("y", Value("b"));
  a.appendElement(second);

  EXPECT_EQ(a.dims(), (Dims{1, 2}));
  EXPECT_EQ(a.fieldNames(), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(a.field("x", 0), Value(1.0));
  EXPECT_TRUE(a.field("y", 0).isEmpty());
  EXPECT_TRUE(a.field("x", 1).isEmpty());
  EXPECT_TRUE(a.field("y", 1).isText("b"));
  EXPECT_TRUE(a.element(1).field("y").isText("b"));
  // Indices start at 0, so with two elements 2 is the first one out of range.
  EXPECT_THROW(a.field("x", 2), Error);
}

// An empty value grows into a row and an existing column grows downwards.
TEST(Value, CellAppendGrowsRowsAndColumns) {
  Value row;
  row.appendCell(Value(1.0));
  row.appendCell(Value("dos"));
  EXPECT_EQ(row.dims(), (Dims{1, 2}));
  EXPECT_TRUE(row.cellAt(1).isText("dos"));

  Value column = Value::cellOfTexts({"a", "b"});
  column.appendCell(Value("c"));
  EXPECT_EQ(column.dims(), (Dims{3, 1}));
  EXPECT_EQ(column.cellTexts(), (std::vector<std::string>{"a", "b", "c"}));

  // A 2x2 block has no single direction to grow in without leaving a gap, so appending throws.
  Value block = Value::cell(2, 2);
  EXPECT_THROW(block.appendCell(Value(1.0)), Error);
}

// Width is counted in characters and not in UTF-8 bytes: "ñandú" takes 7 bytes but sets a width of
// 5. The padding stays in textLines() and in str(), which joins the rows with line breaks.
TEST(Value, TextRowsArePaddedWithBlanksToTheLongestRow) {
  const Value block = Value::textRows({"ab", "ñandú", ""});
  EXPECT_EQ(block.dims(), (Dims{3, 5}));
  EXPECT_EQ(block.textLines(), (std::vector<std::string>{"ab   ", "ñandú", "     "}));
  EXPECT_EQ(block.str(), "ab   \nñandú\n     ");
  EXPECT_EQ(Value::textRows({}).dims(), (Dims{0, 0}));
}

TEST(Value, Utf8AndUtf16RoundTrip) {
  const struct {
    std::string utf8;
    std::u16string utf16;
  } cases[] = {
      {"ñº€", u"ñº€"},
      {"a𝄞b", u"a\U0001D11Eb"},  // a character outside the 16-bit range takes two units
      {"", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16);
    EXPECT_EQ(utf16ToUtf8(c.utf16), c.utf8);
    EXPECT_EQ(Value(c.utf8).str(), c.utf8);
  }
  // The count is in 16-bit units: one for "a", two for the clef and one for "b".
  EXPECT_EQ(Value("a𝄞b").numel(), 4u);
}

TEST(Value, InvalidUtf8BecomesReplacementCharacters) {
  // A malformed sequence is replaced as a whole, so the three bytes of an encoded surrogate give
  // one U+FFFD and not three. The first literal is split because a hex escape takes in all hex
  // digits that follow, and "b" is one.
  const struct {
    std::string bytes;
    std::u16string units;
  } cases[] = {
      {"a\xFF"
       "b",
       u"a\uFFFDb"},                    // a byte that never starts a character
      {"\xC3", u"\uFFFD"},              // a cut sequence
      {"\xC0\xAF", u"\uFFFD"},          // an overlong "/"
      {"\xED\xA0\x80", u"\uFFFD"},      // an encoded surrogate
      {"\xF7\xBF\xBF\xBF", u"\uFFFD"},  // past U+10FFFF
  };
  for (const auto& c : cases) EXPECT_EQ(utf8ToUtf16(c.bytes), c.units);
  EXPECT_EQ(utf16ToUtf8(u"\xD800x"), "\xEF\xBF\xBDx");  // a lone surrogate
}

// Copies of texts, cells and structs are whole values of their own; a moved-from value takes a
// new value.
TEST(Value, CopiesAreIndependentAndMovedFromValuesAreReusable) {
  Value nested = Value::structure();
  nested.setField("nombre", Value("Cañada"));
  nested.setField("lista", Value::cellRow({Value("a"), Value(2.5)}));
  // One value of each storage kind that matters for copying: a number, a text, a cell, a struct
  // that contains a cell, and an empty value.
  const Value cases[] = {Value(4.5), Value("Cota 812,35 ºN"), Value::cellOfTexts({"x", "yy"}),
                         nested, Value()};
  for (const Value& original : cases) {
    Value copy = original;
    EXPECT_TRUE(copy.identical(original));
    Value assigned(7.0);
    assigned = original;
    const Value& itself = assigned;
    // Self-assignment must leave the contents whole, which fails if the old storage is released
    // before it is read.
    assigned = itself;
    EXPECT_TRUE(assigned.identical(original));
    // Replacing the copy, here with another kind of value, must not reach the original.
    copy = Value::cellRow({Value("otro")});
    EXPECT_FALSE(copy.identical(original));
    Value moved = std::move(assigned);
    EXPECT_TRUE(moved.identical(original));
    assigned = Value("nuevo");
    EXPECT_EQ(assigned.str(), "nuevo");
  }
  Value changed = nested;
  changed.setField("nombre", Value("Loma"));
  // This write goes two levels down, through the field and into the cell. It shows that copying
  // the struct also made its nested list independent, since the "a" in the first struct survives.
  changed.fieldRef("lista").cells()[0] = Value("b");
  EXPECT_EQ(nested.field("nombre").str(), "Cañada");
  EXPECT_EQ(nested.field("lista").cells()[0].str(), "a");
  EXPECT_EQ(changed.field("lista").cells()[0].str(), "b");
}

// NaN equals nothing under ==, not even itself, but is identical to itself. For zeros it is the
// other way round. A logical equals the double of the same value, whereas text never equals its
// character code: "A" is not 65.
TEST(Value, IsequalComparesValuesWhileIdenticalComparesBits) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* what;
    Value a, b;
    bool isequal, identical;
  } cases[] = {
      {"same numbers", Value::row({1, 2}), Value::row({1, 2}), true, true},
      {"NaN", Value(nan), Value(nan), false, true},
      {"minus zero", Value(-0.0), Value(0.0), true, false},
      {"logical and double", Value::logical(true), Value(1.0), true, false},
      {"shape", Value::row({1, 2}), Value::column({1, 2}), false, false},
      {"text and codes", Value("A"), Value(65.0), false, false},
      {"cells", Value::cellRow({Value("a")}), Value::cellRow({Value("a")}), true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.a == c.b, c.isequal);
    EXPECT_EQ(c.a.identical(c.b), c.identical);
  }

  // isequal ignores the field order of structs, identical does not.
  Value ab = Value::structure(), ba = Value::structure();
  ab.setField("a", Value(1.0));
  ab.setField("b", Value(2.0));
  ba.setField("b", Value(2.0));
  ba.setField("a", Value(1.0));
  EXPECT_TRUE(ab == ba);
  EXPECT_FALSE(ab.identical(ba));
}

// Zeros of every shape are the numbers written out: cleared where they lie, a scalar in place.
TEST(Value, UnfilledNumbersOnceWrittenAreTheMatrixOfTheirShape) {
  const std::pair<std::size_t, std::size_t> shapes[] = {{0, 0}, {0, 3}, {1, 1}, {1, 5}, {4, 3}};
  for (const auto& [rows, cols] : shapes) {
    Value u = Value::unfilled(rows, cols);
    std::vector<double> numbers(rows * cols);
    // The values are all different, so a misplaced element would show. They are multiples of 0.25
    // and exact in binary.
    for (std::size_t k = 0; k < numbers.size(); ++k) numbers[k] = 2601505.25 - 3.5 * double(k);
    // The size has to match before the copy below, which would otherwise write past the end of the
    // storage.
    ASSERT_EQ(u.numbers().size(), numbers.size()) << rows << "x" << cols;
    std::copy(numbers.begin(), numbers.end(), u.numbers().begin());
    EXPECT_TRUE(u.identical(Value::matrix(rows, cols, numbers))) << rows << "x" << cols;
  }
}

TEST(Value, ZerosAreTheMatrixOfZerosOfTheirShape) {
  // Covers both kinds of empty shape, the scalar, and a column long enough to need a large block
  // of storage.
  const std::pair<std::size_t, std::size_t> shapes[] = {{0, 0}, {0, 3}, {3, 0},     {1, 1},
                                                        {1, 2}, {2, 3}, {100000, 1}};
  for (const auto& [rows, cols] : shapes) {
    const Value z = Value::zeros(rows, cols);
    EXPECT_TRUE(z.identical(Value::matrix(rows, cols, std::vector<double>(rows * cols, 0.0))))
        << rows << "x" << cols;
    EXPECT_TRUE(z.isDouble());
    Value copy = z;
    // Writing to the copy must leave z all zeros, which the next line checks. Empty shapes are
    // skipped because they have no first element.
    if (!copy.isEmpty()) copy.numbers()[0] = 1;
    EXPECT_TRUE(z.identical(Value::matrix(rows, cols, std::vector<double>(rows * cols, 0.0))));
  }
}

}  // namespace
}  // namespace calvian::val
