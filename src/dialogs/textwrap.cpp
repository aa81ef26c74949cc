/*
 * Breaks texts into lines by counting characters and then measures the result in a given control.
 * Each text is split into words and refilled line by line, so a line break in the output never
 * joins two texts. Lengths are counted in UTF-8 code points, not bytes.
 */
#include "dialogs/textwrap.h"

#include "dialogs/text_list.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/text_extent.h"

namespace calvian::dialogs {

using val::Value;

namespace {

// UTF-8 code points, so that accented letters count once.
std::vector<std::string> codePoints(const std::string& s) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < s.size();) {
    // A piece is one byte plus the continuation bytes (10xxxxxx) after it, so the two bytes of "é"
    // stay together when a word is cut. Since n is at least 1, the loop also advances on malformed
    // input.
    std::size_t n = 1;
    while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
    out.push_back(s.substr(i, n));
    i += n;
  }
  return out;
}

std::size_t length(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Fills lines greedily. With 10 columns, "alpha beta gamma" gives "alpha beta", exactly 10 long,
// and "gamma".
void wrapOne(const std::string& text, std::size_t columns, std::vector<std::string>& out) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == ' ') {
      // Runs of blanks count as one separator, and blanks at either end disappear.
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  if (words.empty()) {
    out.emplace_back();
    return;
  }
  std::string line;
  std::size_t lineLength = 0;
  for (const std::string& w : words) {
    const std::size_t wl = length(w);
    if (lineLength > 0 && lineLength + 1 + wl <= columns) {
      line += ' ' + w;
      lineLength += 1 + wl;
      continue;
    }
    if (lineLength > 0) out.push_back(std::move(line));
    line.clear();
    lineLength = 0;
    // A word longer than a line is cut into pieces of a whole line.
    const std::vector<std::string> cps = codePoints(w);
    // A word of 12 letters with 5 columns gives pieces of 5, 5 and 2; the next word may still join
    // the last piece.
    for (std::size_t i = 0; i < cps.size(); ++i) {
      if (lineLength == columns) {
        out.push_back(std::move(line));
        line.clear();
        lineLength = 0;
      }
      line += cps[i];
      ++lineLength;
    }
  }
  out.push_back(std::move(line));
}

}  // namespace

std::vector<std::string> wrapTexts(const std::vector<std::string>& texts, int columns) {
  // A limit below 1 is raised to 1.
  const std::size_t limit = columns > 0 ? static_cast<std::size_t>(columns) : 1;
  std::vector<std::string> out;
  for (const std::string& t : texts) wrapOne(t, limit, out);
  return out;
}

WrappedText textwrap(hg::Handle control, const std::vector<std::string>& texts, int columns) {
  WrappedText w;
  w.lines = wrapTexts(texts, columns);
  // The extent is that of the control's current String, so the lines are put in for the
  // measurement and the old text is restored.
  const Value saved = hg::get(control, "String");
  hg::set(control, "String", cellRowOf(w.lines));
  const auto extent = hg::extentOf(control);
  hg::set(control, "String", saved);
  const Value pos = hg::get(control, "Position");
  w.position = {pos.number(0), pos.number(1), extent[2], extent[3]};
  return w;
}

}  // namespace calvian::dialogs
