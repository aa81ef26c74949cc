/*
 * Looks colour words up in a fixed table and converts between stored numeric values and RGB
 * triples.
 */
#include "platform/graphics/color.h"

#include "platform/graphics/text_compare.h"

namespace calvian::hg {

namespace {

struct Named {
  const char* letter;
  const char* name;
  Rgb rgb;
};

constexpr Named kColors[] = {
    {"y", "yellow", {1, 1, 0}}, {"m", "magenta", {1, 0, 1}}, {"c", "cyan", {0, 1, 1}},
    {"r", "red", {1, 0, 0}},    {"g", "green", {0, 1, 0}},   {"b", "blue", {0, 0, 1}},
    {"w", "white", {1, 1, 1}},  {"k", "black", {0, 0, 0}},
};

}  // namespace

std::optional<Rgb> colorFromName(std::string_view name) {
  // The first match wins, each entry's letter tried before its name, so "K" and "Black" both give
  // {0, 0, 0}.
  for (const Named& c : kColors)
    if (equalsNoCase(name, c.letter) || equalsNoCase(name, c.name)) return c.rgb;
  return std::nullopt;
}

std::optional<Rgb> rgbOf(const val::Value& stored) {
  // Only the count matters: a row or a column of three passes, with its numbers returned as
  // stored.
  if (!stored.isNumeric() || stored.numel() != 3) return std::nullopt;
  return Rgb{stored.number(0), stored.number(1), stored.number(2)};
}

val::Value rgbValue(const Rgb& rgb) {
  return val::Value::row({rgb[0], rgb[1], rgb[2]});
}

}  // namespace calvian::hg
