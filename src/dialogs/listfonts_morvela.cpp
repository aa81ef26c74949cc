/*
 * Returns font names sorted and without duplicates, ignoring case: the installed families, a fixed
 * set of PostScript names and, if asked, the font of one object. The first two are kept between
 * calls until clearFontListCache empties them, after which the next call reads the families again.
 */
#include "dialogs/listfonts_morvela.h"

#include <algorithm>

#include "platform/graphics/object_api.h"
#include "platform/graphics/standard_dialogs.h"
#include "platform/graphics/text_compare.h"

namespace calvian::dialogs {

namespace {

constexpr const char* kPostScriptNames[] = {
    "AvantGarde", "Bookman", "Courier", "Helvetica",    "Helvetica-Narrow", "NewCenturySchoolBook",
    "Palatino",   "Symbol",  "Times",   "ZapfChancery", "ZapfDingbats"};

// The installed families and the PostScript names, read at the first call of the run.
std::vector<std::string>& systemfonts() {
  // Handed out by reference, so that listed can fill it and clearFontListCache can empty it.
  static std::vector<std::string> fonts;
  return fonts;
}

std::vector<std::string> listed(const std::string& current) {
  std::vector<std::string>& fonts = systemfonts();
  // Empty means "not read yet"; once filled it holds at least the PostScript names.
  if (fonts.empty()) {
    for (std::string& family : hg::standardDialogs().fontFamilies())
      if (!family.empty()) fonts.push_back(std::move(family));
    fonts.insert(fonts.end(), std::begin(kPostScriptNames), std::end(kPostScriptNames));
  }
  // Works on a copy, so an object's font does not stay in the cache.
  std::vector<std::string> list = fonts;
  if (!current.empty()) list.push_back(current);
  std::vector<std::pair<std::string, std::string>> keyed;
  for (std::string& name : list) keyed.emplace_back(hg::lowerAscii(name), std::move(name));
  // Equal keys keep their order, so the first spelling survives: an installed "courier" wins over
  // the PostScript "Courier", and the object's own font comes last.
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  keyed.erase(std::unique(keyed.begin(), keyed.end(),
                          [](const auto& a, const auto& b) { return a.first == b.first; }),
              keyed.end());
  std::vector<std::string> out;
  for (auto& [key, name] : keyed) out.push_back(std::move(name));
  return out;
}

}  // namespace

std::vector<std::string> listfontsMORVELA() {
  return listed("");
}

std::vector<std::string> listfontsMORVELA(hg::Handle handle) {
  std::string current;
  // An object whose font cannot be read gives the plain list instead of an error.
  try {
    current = hg::get(handle, "FontName").str();
  } catch (const std::exception&) {
    current.clear();
  }
  return listed(current);
}

void clearFontListCache() {
  systemfonts().clear();
}

}  // namespace calvian::dialogs
