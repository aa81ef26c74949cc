/*
 * Turns whole numbers into base-26 letters and back, and finds numbers that are still free.
 * codesInUse runs letterTexts and codesOf over the live axes, and its list is what freeCodes
 * expects as the codes to avoid.
 */
#include "profiles/letter_codes.h"

#include <algorithm>
#include <set>

#include "mainwin/base_conversion.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/value/error.h"

namespace calvian::profiles {

using val::Value;

std::string letterCode(double code) {
  return dec2baseMORVELA(Value(code), 26).str();
}

std::vector<double> codesOf(const Value& string) {
  if (string.isEmpty()) return {};
  try {
    const Value codes = base2decMORVELA(string, 26);
    return {codes.numbers().begin(), codes.numbers().end()};
  } catch (const Error&) {
    // A text with a foreign character counts as having no codes, so one such text does not stop
    // the scan in codesInUse.
    return {};
  }
}

// Axis labels and title are text objects too, so their handles are collected first and left out of
// the result.
hg::Handles letterTexts(hg::Handle axes) {
  hg::Handles labels;
  for (const char* which : {"XLabel", "YLabel", "ZLabel", "Title"})
    labels.push_back(static_cast<hg::Handle>(hg::get(axes, which).number(0)));
  hg::Handles texts;
  for (hg::Handle t : hg::findall(axes, hg::Query().type(hg::Type::Text).depth(1)))
    if (std::find(labels.begin(), labels.end(), t) == labels.end()) texts.push_back(t);
  return texts;
}

std::vector<double> codesInUse(const hg::Handles& profileAxes) {
  std::vector<double> codes;
  for (hg::Handle axes : profileAxes) {
    if (!hg::ishandle(axes)) continue;
    for (hg::Handle t : letterTexts(axes)) {
      const std::vector<double> c = codesOf(hg::get(t, "String"));
      codes.insert(codes.end(), c.begin(), c.end());
    }
  }
  return codes;
}

std::vector<double> freeCodes(const std::vector<double>& inUse, std::size_t n) {
  // With 0, 1 and 3 in use and n = 3 the result is 2, 4, 5. The set also absorbs codes that occur
  // in several axes.
  const std::set<double> used(inUse.begin(), inUse.end());
  std::vector<double> codes;
  for (double c = 0; codes.size() < n; ++c)
    if (!used.count(c)) codes.push_back(c);
  return codes;
}

}  // namespace calvian::profiles
