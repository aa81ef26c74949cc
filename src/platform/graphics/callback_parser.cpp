/*
 * Turns a callback text into a list of calls, reading from left to right, and refuses the whole
 * text at the first thing outside the accepted forms. The reading methods share one cursor: each
 * starts where the one before stopped and leaves it after what it took. parseCall chooses between
 * an argument list and plain command words, and parseArg chooses the reader of one argument from
 * its first character. Nothing is run here: names such as gcbo become kinds that are evaluated
 * later.
 */
#include "platform/graphics/callback_parser.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace calvian::hg {

using val::Value;

namespace {

class Parser {
 public:
  explicit Parser(std::string_view text) : s_(text) {}

  // An empty text, or one of separators alone such as ";;", gives an empty list, not a refusal.
  // why may be null, and is written on refusal only.
  std::optional<std::vector<CallbackCall>> parse(std::string* why) {
    std::vector<CallbackCall> calls;
    for (;;) {
      skipBlanks();
      while (peek() == ';' || peek() == ',') {
        ++i_;
        skipBlanks();
      }
      if (atEnd()) break;
      CallbackCall call;
      if (!parseCall(call)) {
        if (why)
          *why = error_.empty() ? "unexpected text at column " + std::to_string(i_ + 1) : error_;
        return std::nullopt;
      }
      calls.push_back(std::move(call));
      skipBlanks();
      // A call must be followed by a separator or the end: "f(1) g" is refused at column 6.
      if (!atEnd() && peek() != ';' && peek() != ',') {
        if (why) *why = "unexpected text at column " + std::to_string(i_ + 1);
        return std::nullopt;
      }
    }
    return calls;
  }

 private:
  std::string_view s_;
  std::size_t i_ = 0;
  std::string error_;

  bool atEnd() const { return i_ >= s_.size(); }
  // The end reads as a null character, which matches nothing the readers test for, so they may
  // peek without asking atEnd() first.
  char peek() const { return atEnd() ? '\0' : s_[i_]; }
  // Every whitespace character counts as a blank: a word that stops at one must be able to
  // step over it, or the command-form loop would never advance.
  static bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
  }
  void skipBlanks() {
    while (!atEnd() && isBlank(s_[i_])) ++i_;
  }
  // Returns false so that a reader can record its reason and refuse in one statement. A later
  // reason replaces an earlier one, as parseBrackets does with "bad number".
  bool fail(std::string why) {
    error_ = std::move(why);
    return false;
  }

  std::string identifier() {
    const std::size_t start = i_;
    if (atEnd() || !std::isalpha(static_cast<unsigned char>(peek()))) return {};
    while (!atEnd() && (std::isalnum(static_cast<unsigned char>(peek())) || peek() == '_')) ++i_;
    return std::string(s_.substr(start, i_ - start));
  }

  bool parseCall(CallbackCall& call) {
    call.name = identifier();
    if (call.name.empty()) return fail("a callback must start with a function name");
    // The bracket must touch the name: "f(1)" is a call with arguments, while "f (1)" comes to the
    // test after the blanks and is refused.
    if (peek() == '(') return parseArgList(call);
    const std::size_t afterName = i_;
    skipBlanks();
    if (atEnd() || peek() == ';' || peek() == ',') return true;
    // No blank was skipped, so the character clings to the name, as in "f+1"; command words may
    // start only after a blank.
    if (i_ == afterName) return fail("unexpected text after '" + call.name + "'");
    if (peek() == '=' || peek() == '(') return fail("assignments and expressions are refused");
    return parseCommandWords(call);
  }

  // name word word: every word is a text argument.
  bool parseCommandWords(CallbackCall& call) {
    while (!atEnd() && peek() != ';' && peek() != ',') {
      const std::size_t start = i_;
      while (!atEnd() && !isBlank(peek()) && peek() != ';' && peek() != ',') {
        const char c = peek();
        if (c == '(' || c == ')' || c == '=' || c == '\'' || c == '[' || c == ']')
          return fail("command words may not hold brackets, quotes or '='");
        ++i_;
      }
      // "f 12 on" gives the texts '12' and 'on': a word is not read as a number.
      call.args.push_back({ArgKind::Literal, Value(s_.substr(start, i_ - start))});
      skipBlanks();
    }
    return true;
  }

  bool parseArgList(CallbackCall& call) {
    ++i_;  // (
    skipBlanks();
    if (peek() == ')') {
      ++i_;
      return true;
    }
    // An argument is required after each comma, so "f(1,)" is refused by parseArg at the bracket.
    for (;;) {
      CallbackArg arg;
      skipBlanks();
      if (!parseArg(arg)) return false;
      call.args.push_back(std::move(arg));
      skipBlanks();
      if (peek() == ',') {
        ++i_;
        continue;
      }
      if (peek() == ')') {
        ++i_;
        return true;
      }
      return fail("expected ',' or ')' in the arguments of '" + call.name + "'");
    }
  }

  bool expect(std::string_view word) {
    skipBlanks();
    if (s_.substr(i_, word.size()) != word) return false;
    i_ += word.size();
    return true;
  }

  bool parseArg(CallbackArg& arg) {
    const char c = peek();
    if (c == '\'') return parseString(arg.literal);
    if (c == '[') return parseBrackets(arg.literal);
    if (c == '-' || c == '+' || c == '.' || std::isdigit(static_cast<unsigned char>(c))) {
      double x = 0;
      if (!parseNumber(x)) return false;
      arg.literal = Value(x);
      return true;
    }
    const std::string name = identifier();
    if (name == "gcbo" || name == "gcbf" || name == "gcf" || name == "gca") {
      arg.kind = name == "gcbo"   ? ArgKind::Gcbo
                 : name == "gcbf" ? ArgKind::Gcbf
                 : name == "gcf"  ? ArgKind::Gcf
                                  : ArgKind::Gca;
      return true;
    }
    if (name == "guidata") {
      if (!expect("(")) return fail("guidata needs (gcbo) or (gcbf)");
      skipBlanks();
      const std::string inner = identifier();
      if ((inner != "gcbo" && inner != "gcbf") || !expect(")"))
        return fail("guidata needs (gcbo) or (gcbf)");
      arg.kind = inner == "gcbo" ? ArgKind::GuidataGcbo : ArgKind::GuidataGcbf;
      return true;
    }
    if (name == "get") {
      // The tests run in order, each taking its piece, so blanks may stand between the pieces but
      // not inside them.
      if (expect("(") && expect("0") && expect(",") && expect("'CurrentFigure'") && expect(")")) {
        arg.kind = ArgKind::CurrentFigure;
        return true;
      }
      return fail("only get(0,'CurrentFigure') is accepted as an argument");
    }
    if (name == "Inf" || name == "NaN") {
      arg.literal = Value(name == "Inf" ? HUGE_VAL : std::nan(""));
      return true;
    }
    return fail(name.empty() ? "unexpected character in the arguments"
                             : "the argument '" + name + "' is not accepted");
  }

  bool parseString(Value& out) {
    ++i_;
    std::string text;
    for (;;) {
      if (atEnd()) return fail("unterminated text");
      const char c = s_[i_++];
      if (c == '\'') {
        // Two quotes in a row stand for one, so 'it''s' gives it's; a single one ends the text.
        if (peek() == '\'') {
          text += '\'';
          ++i_;
          continue;
        }
        break;
      }
      text += c;
    }
    out = Value(text);
    return true;
  }

  // Reads the number in place, so a long row of numbers parses in time linear in its length.
  bool parseNumber(double& x) {
    bool negative = false;
    if (peek() == '+' || peek() == '-') {
      negative = peek() == '-';
      ++i_;
    }
    if (s_.substr(i_, 3) == "Inf") {
      i_ += 3;
      x = negative ? -HUGE_VAL : HUGE_VAL;
      return true;
    }
    // The sign is taken above because from_chars accepts no '+'. It would accept a second '-',
    // though, and without this test "--3" would read as 3.
    if (peek() == '+' || peek() == '-') return fail("bad number");
    const char* first = s_.data() + i_;
    const auto [end, ec] = std::from_chars(first, s_.data() + s_.size(), x);
    // This also refuses a number too large for a double, such as 1e999.
    if (ec != std::errc()) return fail("bad number");
    i_ += static_cast<std::size_t>(end - first);
    if (negative) x = -x;
    return true;
  }

  // [] or a row of numbers.
  bool parseBrackets(Value& out) {
    ++i_;
    std::vector<double> row;
    // At the end of the text parseNumber finds no number and fails, so an unclosed bracket is
    // refused and cannot loop for ever.
    for (;;) {
      skipBlanks();
      if (peek() == ']') {
        ++i_;
        out = row.empty() ? Value() : Value::row(std::move(row));
        return true;
      }
      if (peek() == ',') {
        ++i_;
        continue;
      }
      double x = 0;
      if (!parseNumber(x)) return fail("only numbers are accepted inside brackets");
      row.push_back(x);
    }
  }
};

}  // namespace

std::optional<std::vector<CallbackCall>> parseCallbackText(std::string_view text,
                                                           std::string* why) {
  return Parser(text).parse(why);
}

}  // namespace calvian::hg
