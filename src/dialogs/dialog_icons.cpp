#include "dialogs/dialog_icons.h"

#include <array>
#include <cmath>
#include <string>

#include "platform/value/error.h"

namespace calvian::dialogs {

using val::Value;

namespace {

constexpr int kSize = 32;

// Table rows of the colours the pictures use (the background row depends on the kind).
enum Ink { kBlack = 1, kWhite = 2, kRed = 3, kYellow = 4, kBlue = 5, kGrey = 6 };

// 5 x 7 glyphs of the marks drawn inside the icons.
using Glyph = std::array<const char*, 7>;
constexpr Glyph kExclamation = {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."};
constexpr Glyph kLetterI = {"..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."};
constexpr Glyph kQuestion = {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."};

Value colorTable() {
  // Every row grey, then the inks.
  std::vector<double> m(256 * 3, 0.75);
  auto setRow = [&](int row, double r, double g, double b) {
    m[static_cast<std::size_t>(row - 1)] = r;
    m[static_cast<std::size_t>(row - 1) + 256] = g;
    m[static_cast<std::size_t>(row - 1) + 512] = b;
  };
  setRow(kBlack, 0, 0, 0);
  setRow(kWhite, 1, 1, 1);
  setRow(kRed, 0.8, 0.1, 0.1);
  setRow(kYellow, 1.0, 0.85, 0.1);
  setRow(kBlue, 0.15, 0.3, 0.8);
  setRow(kGrey, 0.5, 0.5, 0.5);
  return Value::matrix(256, 3, std::move(m));
}

bool inGlyph(const Glyph& g, double u, double v) {
  // u, v in [0, 1) over the glyph box.
  const int col = static_cast<int>(u * 5), row = static_cast<int>(v * 7);
  if (col < 0 || col >= 5 || row < 0 || row >= 7) return false;
  return g[static_cast<std::size_t>(row)][col] == '#';
}

// The ink of pixel (x, y) of a kind's picture, x right and y down in [-1, 1].
int inkAt(std::string_view kind, double x, double y, int background) {
  const double r = std::hypot(x, y);
  // The glyph box: 0.7 wide and 0.98 high, centred.
  const double u = (x + 0.35) / 0.7, v = (y + 0.49) / 0.98;
  if (kind == "warn") {
    // A triangle standing on its base, with a dark rim.
    const double top = -0.9, base = 0.85;
    if (y < top || y > base) return background;
    const double half = (y - top) / (base - top) * 0.95;
    if (std::fabs(x) > half) return background;
    if (std::fabs(x) > half - 0.12 || y > base - 0.1) return kBlack;
    const double gu = (x + 0.25) / 0.5, gv = (y + 0.35) / 0.95;
    return inGlyph(kExclamation, gu, gv) ? kBlack : kYellow;
  }
  if (r > 0.95) return background;
  if (r > 0.87) return kGrey;
  if (kind == "error") {
    const bool cross = std::fabs(std::fabs(x) - std::fabs(y)) < 0.18 && r < 0.55;
    return cross ? kWhite : kRed;
  }
  const Glyph& glyph = kind == "info" ? kLetterI : kQuestion;
  return inGlyph(glyph, u, v) ? kWhite : kBlue;
}

}  // namespace

int backgroundRow(std::string_view kind) {
  return kind == "error" || kind == "info" ? 146 : 256;
}

DialogIcon standardDialogIcon(std::string_view kind) {
  if (kind != "error" && kind != "warn" && kind != "help" && kind != "info" && kind != "quest")
    throw Error("There is no dialog icon '" + std::string(kind) + "'");
  const int background = backgroundRow(kind);
  std::vector<double> pixels(kSize * kSize);
  for (int col = 0; col < kSize; ++col) {
    for (int row = 0; row < kSize; ++row) {
      const double x = (col + 0.5) / kSize * 2 - 1, y = (row + 0.5) / kSize * 2 - 1;
      pixels[static_cast<std::size_t>(col * kSize + row)] = inkAt(kind, x, y, background);
    }
  }
  return {Value::matrix(kSize, kSize, std::move(pixels)), colorTable()};
}

}  // namespace calvian::dialogs
