/*
 * Reads 'name = value' lines into an IconList and stops at the first line that breaks a rule. The
 * names size and background set values for the whole list, and other names each add one picture.
 * parseIcon leaves the size open when a line gives none, and parseIconList fills it in after the
 * last line, so the size line may stand anywhere in the source.
 */
#include "mkdata/icon_list.h"

#include <cmath>
#include <optional>

#include "mkdata/source_file.h"
#include "mkdata/text_field.h"

namespace calvian::mkdata {

namespace {

constexpr double kLargestSide = 4096;

std::pair<std::size_t, std::size_t> parseSize(std::string_view raw, const SourceFile& file,
                                              int line) {
  const std::vector<double> numbers = parseNumbers(raw, file, line);
  if (numbers.size() != 2) file.fail(line, "a size is two numbers: height width");
  // Runs before the casts, since converting a double outside the range of size_t is undefined.
  // 4096 passes; 0, 32.5 and 4097 fail, and so does NaN, which differs from its own floor.
  for (double x : numbers)
    if (x != std::floor(x) || x < 1 || x > kLargestSide)
      file.fail(line, "a size is whole pixels from 1 to 4096");
  return {static_cast<std::size_t>(numbers[0]), static_cast<std::size_t>(numbers[1])};
}

std::array<double, 3> parseColour(std::string_view raw, const SourceFile& file, int line) {
  const std::vector<double> numbers = parseNumbers(raw, file, line);
  if (numbers.size() != 3) file.fail(line, "a colour is three numbers: red green blue");
  // The negated form also refuses NaN, which x < 0 || x > 1 would let through.
  for (double x : numbers)
    if (!(x >= 0 && x <= 1)) file.fail(line, "colour components lie from 0 to 1");
  return {numbers[0], numbers[1], numbers[2]};
}

IconEntry parseIcon(std::string_view name, std::string_view raw, const SourceFile& file, int line) {
  raw = trimmed(raw);
  // The file name ends at the first blank, so it cannot hold one. 'a.svg 32 48' splits into
  // 'a.svg' and ' 32 48'; without a blank, substr takes the whole text.
  const std::size_t blank = raw.find_first_of(" \t");
  const std::string_view fileName = raw.substr(0, blank);
  if (!fileName.ends_with(".svg")) file.fail(line, "expected 'name = file.svg [height width]'");
  // A size of 0 x 0 marks a picture without its own size; parseSize never returns 0, so the mark
  // is unambiguous.
  IconEntry icon{std::string(name), file.path().parent_path() / fileName, 0, 0, line};
  if (!std::filesystem::is_regular_file(icon.file))
    file.fail(line, "no file " + icon.file.generic_string());
  if (blank != std::string_view::npos) {
    std::tie(icon.height, icon.width) = parseSize(raw.substr(blank), file, line);
  }
  return icon;
}

}  // namespace

// Returns a pointer into icons, which may stop being valid when the vector grows, or null when no
// name matches exactly.
const IconEntry* IconList::find(std::string_view name) const {
  for (const IconEntry& icon : icons)
    if (icon.name == name) return &icon;
  return nullptr;
}

IconList parseIconList(const std::filesystem::path& source) {
  const SourceFile file(source);
  IconList list;
  list.source = source;
  std::optional<int> sizeLine;
  std::optional<int> backgroundLine;
  for (const SourceFile::Line& line : file.lines()) {
    const std::size_t equals = line.text.find('=');
    if (equals == std::string::npos) file.fail(line.number, "expected 'name = file.svg'");
    const std::string_view name = trimmed(std::string_view(line.text).substr(0, equals));
    const std::string_view rest = std::string_view(line.text).substr(equals + 1);
    if (!isIdentifier(name)) file.fail(line.number, inQuotes(name) + " is not a name");
    if (name == "size" || name == "background") {
      std::optional<int>& seen = name == "size" ? sizeLine : backgroundLine;
      if (seen)
        file.fail(line.number, std::string(name) + " is given twice (first at line " +
                                   std::to_string(*seen) + ")");
      seen = line.number;
      if (name == "size")
        std::tie(list.height, list.width) = parseSize(rest, file, line.number);
      else
        list.background = parseColour(rest, file, line.number);
      continue;
    }
    if (const IconEntry* earlier = list.find(name))
      file.fail(line.number, "picture " + std::string(name) + " is named twice (first at line " +
                                 std::to_string(earlier->line) + ")");
    list.icons.push_back(parseIcon(name, rest, file, line.number));
  }
  if (!sizeLine) file.fail("the line 'size = height width' is missing");
  if (!backgroundLine) file.fail("the line 'background = red green blue' is missing");
  // Height alone is enough to test, as parseIcon sets both sides or neither.
  for (IconEntry& icon : list.icons) {
    if (icon.height == 0) icon.height = list.height, icon.width = list.width;
  }
  return list;
}

}  // namespace calvian::mkdata
