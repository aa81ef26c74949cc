#pragma once

#include <optional>
#include <string>
#include <variant>

// The print formats of the number-format dialog: built from its fields (type, width, decimals,
// unit) and read back from a stored format, so that a quantity's format can be edited again.
namespace calvian::settings {

// The format types the dialog builds: 1 fixed point "%<w>.<d>f<unit>", 2 scientific
// "%#<w>.<d>E" (no unit).
inline constexpr int kFixedPoint = 1;
inline constexpr int kScientific = 2;

// The dialog's fields, as typed.
struct FormatFields {
  int type = kFixedPoint;
  std::string width = "5";
  std::string decimals = "2";
  bool unitOn = false;
  std::string unit;
};

// Joins the fields into a format exactly as typed. Throws Error "unimplemented yet" for a type
// other than the two the dialog builds.
std::string joinFormat(const FormatFields& fields);

// A format that can be applied: the rounding multiplier 10^decimals and the format text.
struct AppliedFormat {
  double multiplier = 100;
  std::string format;
};

// What applying the fields gives: the format, or why it is refused. Width and decimals must be
// whole numbers with 0 <= decimals <= width <= 31, and the whole format (the unit included) one
// that safeFormat accepts, so a literal "%" in a unit must be written "%%".
enum class FormatProblem { NotWhole, OutOfRange, BadUnit };
std::variant<AppliedFormat, FormatProblem> checkFormat(const FormatFields& fields);

// A field's text as a whole number (blanks around it allowed); nullopt otherwise.
std::optional<int> wholeNumber(const std::string& text);

// A stored quantity loaded into the fields. The decimals come from the multiplier (log10),
// the type from the first conversion letter ("f" fixed, "E" scientific, "F" or "e" leave
// `currentType`), the unit from what follows that letter, the width from the text between "%"
// (or "%#") and the first ".".
FormatFields loadFormat(double multiplier, const std::string& format, int currentType);

}  // namespace calvian::settings
