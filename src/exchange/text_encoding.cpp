#include "exchange/text_encoding.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/numeric/parallel_for.h"
#include "platform/value/value.h"

namespace calvian::exchange {
namespace {

// The characters of bytes 0x80 to 0x9F in Windows-1252 (0: the byte is not assigned). Bytes
// 0xA0 to 0xFF are the Latin-1 characters of the same number.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0000, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x0000, 0x017D, 0x0000, 0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x0000, 0x017E, 0x0178};

// The Windows-1252 byte of a UTF-16 unit, or 0 when the code page lacks it.
unsigned char cp1252Byte(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
  for (std::size_t i = 0; i < kCp1252High.size(); ++i)
    if (kCp1252High[i] == c) return static_cast<unsigned char>(0x80 + i);
  return 0;
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

namespace {

// Whether the bytes are valid UTF-8, read in one pass from the first to the last.
bool validUtf8From(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    // Point files are nearly all ASCII: 32 bytes at a time while none has its top bit set, then
    // eight at a time.
    while (i + 32 <= bytes.size()) {
      std::uint64_t words[4];
      std::memcpy(words, bytes.data() + i, sizeof words);
      if ((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ULL) break;
      i += 32;
    }
    while (i + 8 <= bytes.size()) {
      std::uint64_t word;
      std::memcpy(&word, bytes.data() + i, sizeof word);
      if (word & 0x8080808080808080ULL) break;
      i += 8;
    }
    if (i >= bytes.size()) break;
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    int extra = 0;
    char32_t c = 0;
    if ((b & 0xE0) == 0xC0) {
      extra = 1;
      c = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2;
      c = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      extra = 3;
      c = b & 0x07;
    } else {
      return false;
    }
    if (i + extra >= bytes.size()) return false;
    for (int k = 1; k <= extra; ++k) {
      const auto n = static_cast<unsigned char>(bytes[i + k]);
      if ((n & 0xC0) != 0x80) return false;
      c = (c << 6) | (n & 0x3F);
    }
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

bool continuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

// The bytes are cut before a byte that is no continuation byte. The whole is valid exactly when
// every part is: a character that the cut would split has a continuation byte at the cut, so a
// part never starts inside a character that the whole reads as one, and where the whole is read
// up to the cut as the part before it is, the rest is read as the parts after it are. A
// character cut short at the end of a part is no character of the whole either: the whole finds
// no continuation byte where the part ends. Valid text has at most three continuation bytes in a
// row, so a cut that finds more ends the check.
bool isValidUtf8(std::string_view bytes, std::size_t partBytes) {
  partBytes = std::max<std::size_t>(partBytes, 1);
  const std::size_t parts = (bytes.size() + partBytes - 1) / partBytes;
  if (parts <= 1 || num::threadCount() == 1) return validUtf8From(bytes);
  std::vector<std::size_t> cuts(parts + 1, bytes.size());
  cuts[0] = 0;
  for (std::size_t p = 1; p < parts; ++p) {
    std::size_t at = p * partBytes;
    for (int k = 0; at < bytes.size() && continuationByte(bytes[at]); ++k, ++at)
      if (k == 3) return false;
    cuts[p] = at;
  }
  std::atomic<bool> valid = true;
  num::parallelFor(parts, [&](std::size_t p) {
    if (valid.load(std::memory_order_relaxed) &&
        !validUtf8From(bytes.substr(cuts[p], cuts[p + 1] - cuts[p])))
      valid.store(false, std::memory_order_relaxed);
  });
  return valid;
}

std::string latin1ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (char ch : bytes) appendUtf8(out, static_cast<unsigned char>(ch));
  return out;
}

std::string utf8OrLatin1(std::string_view bytes) {
  if (isValidUtf8(bytes)) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    return std::string(bytes);
  }
  return latin1ToUtf8(bytes);
}

std::string toDxfCodePage(std::string_view utf8) {
  const std::u16string units = val::utf8ToUtf16(utf8);
  std::string out;
  out.reserve(units.size());
  for (char16_t c : units) {
    if (c < 0x20 || c == 0x7F) {
      out += ' ';
      continue;
    }
    if (const unsigned char b = cp1252Byte(c)) {
      out += static_cast<char>(b);
      continue;
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += "\\U+";
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(c >> shift) & 0xF];
  }
  return out;
}

std::string fromDxfCodePage(std::string_view bytes) {
  std::u16string units;
  if (isValidUtf8(bytes)) {
    units = val::utf8ToUtf16(bytes);
  } else {
    units.reserve(bytes.size());
    for (char ch : bytes) {
      const auto b = static_cast<unsigned char>(ch);
      const char16_t c = b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : b;
      units += c ? c : u'\uFFFD';
    }
  }
  // \U+XXXX escapes.
  std::u16string decoded;
  decoded.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (units[i] == u'\\' && i + 6 < units.size() &&
        (units[i + 1] == u'U' || units[i + 1] == u'u') && units[i + 2] == u'+') {
      int value = 0;
      bool ok = true;
      for (int k = 3; k < 7; ++k) {
        const int d = units[i + k] < 0x80 ? hexDigit(static_cast<char>(units[i + k])) : -1;
        if (d < 0) {
          ok = false;
          break;
        }
        value = value * 16 + d;
      }
      if (ok) {
        decoded += static_cast<char16_t>(value);
        i += 6;
        continue;
      }
    }
    decoded += units[i];
  }
  return val::utf16ToUtf8(decoded);
}

}  // namespace calvian::exchange
