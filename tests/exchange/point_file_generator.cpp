#include "point_file_generator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <variant>

#include "exchange/point_file.h"

namespace calvian::exchange::testing {
namespace {

using Rng = std::mt19937_64;

std::size_t pick(Rng& rng, std::size_t n) {
  return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
}
bool chance(Rng& rng, double p) {
  return std::uniform_real_distribution<double>(0, 1)(rng) < p;
}
double uniform(Rng& rng, double lo, double hi) {
  return std::uniform_real_distribution<double>(lo, hi)(rng);
}

using Writer = FileWriter;
using Fault = FileFault;

enum class Codes { None, Text, Numeric, Mixed };

struct Number {
  double value = 0;
  std::string text;  // with a decimal point
};

// A value rounded to `decimals`, as written: every decimal, or without the zeros at the end (a
// whole value then has no decimal point).
Number written(double raw, int decimals, bool trimZeros) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, raw);
  std::string s = text;
  if (trimZeros && s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
  return {std::strtod(s.c_str(), nullptr), s};
}

std::string textCode(Rng& rng, bool latin) {
  static const char* const letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  static const char* const inner =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_- ";
  const std::size_t length = 1 + pick(rng, 15);
  std::string code(1, letters[pick(rng, 52)]);
  while (code.size() < length) {
    if (latin && chance(rng, 0.1)) {
      code += "\xC3\xB1";  // ñ, in UTF-8 here
      continue;
    }
    code += inner[pick(rng, 65)];
  }
  while (code.back() == ' ') code.pop_back();
  return code;
}

std::string numericCode(Rng& rng) {
  const std::size_t length = 1 + pick(rng, 15);
  std::string code;
  for (std::size_t k = 0; k < length; ++k) code += static_cast<char>('0' + pick(rng, 10));
  return code;
}

std::string utf8ToLatin1(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == 0xC3 && i + 1 < s.size()) {
      out += static_cast<char>(static_cast<unsigned char>(s[++i]) + 0x40);
    } else {
      out += s[i];
    }
  }
  return out;
}

std::string inQuotes(const std::string& s) {
  std::string q = "\"";
  for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

}  // namespace

GeneratedFile generatePointFile(std::uint64_t seed) {
  Rng rng(seed);
  GeneratedFile file;
  const Writer writer =
      static_cast<Writer>(std::discrete_distribution<int>({30, 25, 25, 5, 8, 7})(rng));
  const bool survey = chance(rng, 0.6);
  const bool yx = chance(rng, 0.3);  // northing before easting
  // The identifier after the height (coordinates, height, identifier, code), as GIS exports and
  // some instruments write it; a spreadsheet of decimal commas keeps the instrument's order, which
  // may be either.
  const bool commaWriter = writer == Writer::CommaSpreadsheet || writer == Writer::SemicolonComma;
  const bool idLast = chance(rng, writer == Writer::Gis ? 0.5 : commaWriter ? 0.3 : 0.15);
  // The fault, on one line; a GIS export writes its header whatever else is wrong. A code left
  // out needs codes.
  Fault fault =
      static_cast<Fault>(std::discrete_distribution<int>({40, 12, 8, 8, 8, 6, 8, 6})(rng));
  if (writer == Writer::Gis && fault == Fault::None) fault = Fault::Header;
  Codes codes = static_cast<Codes>(pick(rng, 4));
  if (fault == Fault::CodeLeftOut && codes == Codes::None) codes = Codes::Text;
  const bool latin = chance(rng, 0.15);
  const bool trimZeros = writer == Writer::CommaSpreadsheet || chance(rng, 0.5);
  const bool wholeHeights = chance(rng, 0.15);
  int decimals[3];
  for (int& d : decimals) d = static_cast<int>(pick(rng, 5));
  decimals[1] = decimals[0];  // eastings and northings to one precision
  if (!survey && chance(rng, 0.5)) decimals[0] = decimals[1] = 0;  // a whole-metre grid
  if (wholeHeights) decimals[2] = 0;
  const double emptyCodes = chance(rng, 0.3) ? 0.2 : 0;
  // A spreadsheet's file of decimal commas is not one of a shot or two: its lines show how its
  // numbers are written.
  const std::size_t n = (commaWriter ? 6 : 1) + pick(rng, chance(rng, 0.2) ? 4 : 40);

  // The shots.
  const double e0 = survey ? uniform(rng, 250000, 750000) : uniform(rng, -100, 5000);
  const double n0 = survey ? uniform(rng, 4000000, 4700000) : uniform(rng, -100, 5000);
  const double z0 = survey ? uniform(rng, -20, 2500) : uniform(rng, 0, 200);
  struct Shot {
    std::string id;
    Number c[3];  // in file order: first, second, height
    std::string code;
    bool codeLeftOut = false;
  };
  std::vector<Shot> shots(n);
  const bool numericIds = chance(rng, 0.5);
  for (std::size_t i = 0; i < n; ++i) {
    Shot& s = shots[i];
    s.id = numericIds ? std::to_string(1000 + i) : "P" + std::to_string(i + 1);
    const double e = e0 + uniform(rng, -400, 400), no = n0 + uniform(rng, -400, 400);
    const double raw[3] = {yx ? no : e, yx ? e : no, z0 + uniform(rng, -30, 30)};
    const int d[3] = {yx ? decimals[1] : decimals[0], yx ? decimals[0] : decimals[1], decimals[2]};
    for (int k = 0; k < 3; ++k) s.c[k] = written(raw[k], d[k], trimZeros);
    if (codes == Codes::Text || (codes == Codes::Mixed && chance(rng, 0.5)))
      s.code = textCode(rng, latin);
    else if (codes != Codes::None)
      s.code = numericCode(rng);
    if (codes != Codes::None && chance(rng, emptyCodes)) {
      s.code.clear();
      s.codeLeftOut = writer == Writer::Instrument && chance(rng, 0.7);
    }
  }

  const std::size_t at = pick(rng, n);
  int column = static_cast<int>(pick(rng, 3));
  // A word in the first field of a line whose numbers are all whole is an identifier written
  // first: with the identifier last, the stray value stands in a later column.
  if (idLast && fault == Fault::Stray && column == 0) column = 1 + static_cast<int>(pick(rng, 2));
  switch (fault) {
    case Fault::WholeNumber:
      shots[at].c[column] = written(std::floor(shots[at].c[column].value), 0, true);
      break;
    case Fault::CodeLeftOut:
      shots[at].code.clear();
      shots[at].codeLeftOut = true;
      break;
    case Fault::NumberLost:
      // A line that lost a coordinate and carries a numeric code, or none where the others
      // carry one, is a line of other coordinates with or without a code: no file tells them
      // apart. The line lost a coordinate and kept a code with letters.
      if (codes != Codes::None) {
        shots[at].code = textCode(rng, false);
        shots[at].codeLeftOut = false;
      }
      break;
    case Fault::ExtraField:
      // A whole height, a numeric code and one field more read as a height with decimals and a
      // code, in a file of whole numbers: the line keeps a code with letters.
      if (codes != Codes::None && !shots[at].codeLeftOut) shots[at].code = textCode(rng, false);
      break;
    case Fault::Far:
      // A coordinate written as a few digits: a northing of 81, an easting of 0.
      shots[at].c[column == 2 ? 0 : column] = written(chance(rng, 0.5) ? 0 : 81, 0, true);
      break;
    default:
      break;
  }

  // The lines.
  const char* sepChoices[] = {"\t", ";", " "};
  const std::string sep = writer == Writer::SemicolonComma   ? ";"
                          : writer == Writer::OtherSeparator ? sepChoices[pick(rng, 3)]
                                                             : ",";
  const bool quoteTexts =
      (writer == Writer::Spreadsheet || writer == Writer::Gis) && chance(rng, 0.3);
  const bool quoteAll = writer == Writer::Spreadsheet && chance(rng, 0.05);
  const bool finalComma = writer == Writer::Instrument && chance(rng, 0.1);
  const char* endChoices[] = {"\n", "\r\n", "\r"};
  const std::string end = endChoices[pick(rng, 3)];
  const auto number = [&](const Number& v) {
    std::string t = v.text;
    if (commaWriter)
      for (char& c : t)
        if (c == '.') c = ',';
    return quoteAll ? inQuotes(t) : t;
  };
  const auto text = [&](const std::string& t) { return quoteTexts || quoteAll ? inQuotes(t) : t; };
  const std::string extra = chance(rng, 0.5) ? "0" : "x";
  std::vector<std::string> lines;
  if (writer == Writer::Gis || fault == Fault::Header) {
    const std::string id = writer == Writer::Gis ? "id" : "Point";
    const std::string coordinates =
        std::string(yx ? "N" : "X") + sep + (yx ? "E" : "Y") + sep + "Z";
    lines.push_back((idLast ? coordinates + sep + id : id + sep + coordinates) +
                    (codes != Codes::None ? sep + "Code" : ""));
  }
  if (fault == Fault::Header) file.faultLine = 1;
  for (std::size_t i = 0; i < n; ++i) {
    const Shot& s = shots[i];
    if (i == at && fault != Fault::Header && fault != Fault::None)
      file.faultLine = lines.size() + 1;
    std::string fields[3];
    for (int k = 0; k < 3; ++k) fields[k] = number(s.c[k]);
    if (i == at && fault == Fault::Stray) {
      const char* stray[] = {"-", "n/a", "1.2.3", "#VALUE!", "12a", "?"};
      fields[column] = stray[pick(rng, 6)];
    }
    std::string line;
    for (int k = 0; k < 3; ++k) {
      if (i == at && fault == Fault::NumberLost && k == column) continue;
      line += (line.empty() ? "" : sep) + fields[k];
    }
    line = idLast ? line + sep + text(s.id) : text(s.id) + sep + line;
    if (codes != Codes::None && !s.codeLeftOut) line += sep + text(s.code);
    if (i == at && fault == Fault::ExtraField) line += sep + extra;
    if (finalComma) line += ",";
    lines.push_back(line);
    if (chance(rng, 0.03)) lines.push_back("");
  }
  for (std::size_t k = 0; k < lines.size(); ++k)
    if (k + 1 < lines.size() || chance(rng, 0.8)) lines[k] += end;
  std::string bytes;
  for (const std::string& l : lines) bytes += l;
  if (latin && chance(rng, 0.5))
    bytes = utf8ToLatin1(bytes);
  else if (chance(rng, 0.05))
    bytes = "\xEF\xBB\xBF" + bytes;
  if (chance(rng, 0.02)) {
    std::string wide = "\xFF\xFE";
    for (char c : bytes) wide += c, wide += '\0';
    bytes = wide;
  }
  file.bytes = std::move(bytes);
  file.lines = lines.size();

  // What the file holds. A lost coordinate or a stray value leaves no true reading. A field after
  // the code is not read; after the height it is the line's code: so the file says.
  const bool codeWritten = codes != Codes::None && !shots[at].codeLeftOut;
  file.hasTruth = fault != Fault::NumberLost && fault != Fault::Stray;
  file.writer = writer;
  file.idLast = idLast;
  file.fault = fault;
  for (const Shot& s : shots) {
    file.ids.push_back(s.id);
    file.first.push_back(s.c[0].value);
    file.second.push_back(s.c[1].value);
    file.height.push_back(s.c[2].value);
    file.codes.push_back(s.code);
  }
  // With decimal commas, digits right after a height written whole are its decimals.
  const bool decimalsOfHeight =
      commaWriter && !idLast && extra == "0" && shots[at].c[2].text.find('.') == std::string::npos;
  if (fault == Fault::ExtraField && !codeWritten && !decimalsOfHeight) file.codes[at] = extra;
  char how[200];
  std::snprintf(
      how, sizeof how,
      "writer %d, %s, %s%s, codes %d, decimals %d %d %d%s, fault %d at shot %zu column %d",
      static_cast<int>(writer), survey ? "survey" : "local", yx ? "YX" : "XY",
      idLast ? ", identifier last" : "", static_cast<int>(codes), decimals[0], decimals[1],
      decimals[2], trimZeros ? " trimmed" : "", static_cast<int>(fault), at + 1, column);
  file.how = how;
  return file;
}

Judgement judgePointFile(const GeneratedFile& file) {
  const PointFileResult result = parsePointFile(file.bytes);
  if (const auto* p = std::get_if<PointFileProblem>(&result)) {
    const bool named =
        p->kind == PointFileProblem::Kind::Utf16 || (p->line >= 1 && p->line <= file.lines);
    if (named) return {Verdict::Refused, {}};
    return {Verdict::Wrong, "refused without naming a line of the file"};
  }
  const auto same = [&](const PointFileData& d) -> std::string {
    if (!file.hasTruth) return "read a file that has no true reading";
    if (d.size() != file.ids.size()) return "a different number of points";
    for (std::size_t i = 0; i < d.size(); ++i) {
      if (d.ids[i] != file.ids[i]) return "point " + std::to_string(i + 1) + ": identifier";
      if (d.first[i] != file.first[i] || d.second[i] != file.second[i] ||
          d.height[i] != file.height[i])
        return "point " + std::to_string(i + 1) + ": coordinates";
      if (d.tags[i] != file.codes[i])
        return "point " + std::to_string(i + 1) + ": code \"" + std::string(d.tags[i]) +
               "\" instead of \"" + file.codes[i] + "\"";
    }
    return {};
  };
  const PointFileData& data = std::get<PointFileData>(result);
  const std::string first = same(data);
  if (!data.asks()) {
    if (first.empty()) return {Verdict::ReadRight, {}};
    return {Verdict::Wrong, first};
  }
  // Asked about doubtful lines, lines of the file: with the faulty line among them the user is
  // pointed at it, as a refusal would; otherwise the file must have a true reading.
  for (const std::size_t line : data.doubtfulLines)
    if (line < 1 || line > file.lines)
      return {Verdict::Wrong, "asked about a line not in the file"};
  if (file.faultLine != 0 && std::find(data.doubtfulLines.begin(), data.doubtfulLines.end(),
                                       file.faultLine) != data.doubtfulLines.end())
    return {Verdict::Asked, {}};
  if (!file.hasTruth && !data.doubtfulLines.empty())
    return {Verdict::Wrong,
            "asked without naming line " + std::to_string(file.faultLine) + ", its fault's"};
  // Asked: every reading offered reads, and one of them is the shots.
  bool offered = false;
  for (const PointReading r : data.readings) {
    const PointFileResult other = parsePointFile(file.bytes, r);
    if (!std::holds_alternative<PointFileData>(other))
      return {Verdict::Wrong, "asked, and a reading offered fails"};
    if (std::get<PointFileData>(other).reading != r)
      return {Verdict::Wrong, "asked, and a reading offered gives another"};
    offered = offered || same(std::get<PointFileData>(other)).empty();
  }
  if (offered) return {Verdict::Asked, {}};
  return {Verdict::Wrong, "asked between wrong readings: " + first};
}

}  // namespace calvian::exchange::testing
