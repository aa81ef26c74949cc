/*
 * Checks a value offered for a property and returns the form to store. checkValue picks a routine
 * by the property's kind; the routine either returns a value, often normalized to a full word, an
 * RGB row or a row of doubles, or ends in fail, which throws Error with the text of
 * badValueMessage. Callers must therefore keep the returned value rather than the one they passed
 * in. Callback, handle and untyped properties pass through unchecked.
 */
#include "platform/graphics/value_check.h"

#include <cmath>

#include "platform/graphics/color.h"
#include "platform/graphics/text_compare.h"
#include "platform/value/error.h"

namespace calvian::hg {

using val::Value;

namespace {

std::string wordList(const std::vector<std::string>& words) {
  std::string out;
  for (std::size_t i = 0; i < words.size(); ++i) {
    // Three words read as 'a', 'b' or 'c'.
    if (i > 0) out += i + 1 == words.size() ? " or " : ", ";
    out += "'" + words[i] + "'";
  }
  return out;
}

[[noreturn]] void fail(Type type, const PropertyDef& def, std::string_view why) {
  throw Error(badValueMessage(type, def, why));
}

bool isTextRow(const Value& v) {
  // Zero rows are allowed so that an empty text counts as a text.
  return v.isChar() && v.rows() <= 1;
}

Value toDoubleRow(const Value& v) {
  return Value::row(v.toVector());
}

Value toDouble(const Value& v) {
  if (v.isDouble()) return v;
  Value out = Value::array(v.dims(), v.toVector());
  return out;
}

Value checkEnum(Type type, const PropertyDef& def, const Value& v) {
  if (isTextRow(v)) {
    // The list's own spelling is stored, not the user's, so later code such as unitFromWord can
    // compare words exactly.
    const std::string word = matchWord(def.allowed, v.str());
    if (!word.empty()) return Value(word);
  }
  fail(type, def, "must be " + wordList(def.allowed));
}

Value checkColor(Type type, const PropertyDef& def, const Value& v) {
  if (v.isNumeric() && v.numel() == 3) {
    // Written as a negated range test so that NaN fails too.
    for (double x : v.numbers())
      if (!(x >= 0.0 && x <= 1.0)) fail(type, def, "RGB values must lie between 0 and 1");
    return toDoubleRow(v);
  }
  if (isTextRow(v)) {
    const std::string given = v.str();
    // A colour letter is taken before a word prefix ('b' is blue, not 'background').
    if (auto rgb = colorFromName(given)) return rgbValue(*rgb);
    const std::string word = matchWord(def.allowed, given);
    if (!word.empty()) return Value(word);
  }
  std::string why = "must be an RGB triple with values between 0 and 1 or a colour name";
  if (!def.allowed.empty()) why += ", or " + wordList(def.allowed);
  fail(type, def, why);
}

void checkNumbers(Type type, const PropertyDef& def, const Value& v) {
  if (!v.isNumeric()) fail(type, def, "must be numeric");
  // NaN fails this test as well, while infinity and an empty value pass.
  if (def.flags & kPositive)
    for (double x : v.numbers())
      if (!(x > 0.0)) fail(type, def, "values must be greater than zero");
}

Value checkVector(Type type, const PropertyDef& def, const Value& v) {
  checkNumbers(type, def, v);
  std::vector<double> x = v.toVector();
  const std::size_t n = static_cast<std::size_t>(def.size);
  // A size of 0 in the definition means any length.
  if (n != 0 && x.size() != n) {
    // A scalar curvature applies to both directions; a 2-D position gets z = 0.
    if (def.id == prop::Curvature && x.size() == 1) {
      // Copied first, because assign must not be given a reference into the vector it overwrites.
      const double c = x.front();
      x.assign(2, c);
    } else if (n == 3 && x.size() == 2 && def.id == prop::Position) {
      // [3 4] becomes [3 4 0].
      x = {x.front(), x.back(), 0.0};
    } else {
      fail(type, def, "must be a vector of " + std::to_string(n) + " numbers");
    }
  }
  // A free length still rules out a matrix, but an empty value is accepted.
  if (n == 0 && !v.isEmpty() && !v.isVector()) fail(type, def, "must be a vector");
  // A box or a view direction without a place or an angle cannot be drawn.
  const bool box = n == 4 && (def.id == prop::Position || def.id == prop::OuterPosition);
  if (box || def.id == prop::View)
    for (double c : x)
      if (!std::isfinite(c)) fail(type, def, "values must be finite numbers");
  if (def.flags & kLimits) {
    // Equal limits and NaN are rejected; an infinite end such as [-Inf 5] passes.
    if (!(x[0] < x[1])) fail(type, def, "limits must be increasing, [min max] with min < max");
  }
  return Value::row(std::move(x));
}

Value checkStrings(Type type, const PropertyDef& def, const Value& v) {
  // Logical values are stored as doubles; other numbers and texts stay as given.
  if (v.isChar() || v.isNumeric()) return v.isLogical() ? toDouble(v) : v;
  if (v.isCell()) {
    // Empty entries of any type are accepted, so {'a', []} passes, and textLinesOf later turns the
    // empty one into a blank line.
    for (const Value& c : v.cells())
      if (!c.isChar() && !c.isEmpty()) fail(type, def, "a cell value must hold texts only");
    return v;
  }
  fail(type, def, "must be a text, a character matrix or a cell of texts");
}

}  // namespace

std::string badValueMessage(Type type, const PropertyDef& def, std::string_view why) {
  return "Bad value for " + std::string(typeName(type)) + " property '" + def.name +
         "': " + std::string(why);
}

std::string matchWord(const std::vector<std::string>& words, std::string_view given) {
  // Whole words are tried before prefixes, so a word that also begins a longer one can still be
  // chosen.
  for (const std::string& w : words)
    if (equalsNoCase(w, given)) return w;
  // An empty text is a prefix of every word and would otherwise select the sole word of a one-word
  // list.
  if (given.empty()) return {};
  const std::string* found = nullptr;
  for (const std::string& w : words) {
    if (startsWithNoCase(w, given)) {
      // A second hit makes the prefix ambiguous, which counts as no match: with 'cap' and
      // 'center', "c" returns an empty string and "ce" returns 'center'.
      if (found) return {};
      found = &w;
    }
  }
  return found ? *found : std::string();
}

Value checkValue(Type type, const PropertyDef& def, const Value& v) {
  switch (def.kind) {
    case PropKind::OnOff:
    case PropKind::Enum:
      return checkEnum(type, def, v);
    case PropKind::Color:
      return checkColor(type, def, v);
    case PropKind::Scalar:
      checkNumbers(type, def, v);
      // The count is tested before the first element is read. Infinity is accepted, NaN is not.
      if (v.numel() != 1) fail(type, def, "must be a single number");
      if (std::isnan(v.number(0))) fail(type, def, "must not be NaN");
      return Value(v.number(0));
    case PropKind::Vector:
      return checkVector(type, def, v);
    case PropKind::Matrix:
      checkNumbers(type, def, v);
      return toDouble(v);
    case PropKind::Text:
      // An empty double array is taken as a way to clear the text and is stored as an empty one.
      if (v.isEmpty() && (v.isChar() || v.isDouble())) return Value("");
      if (isTextRow(v)) return v;
      // fail never returns, so control cannot run on into the next case.
      fail(type, def, "must be a text");
    case PropKind::Strings:
      return checkStrings(type, def, v);
    case PropKind::Callback:
    case PropKind::Handle:
    case PropKind::Handles:
    case PropKind::Any:
      return v;
  }
  return v;
}

}  // namespace calvian::hg
