#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Text encodings of the files the program exchanges with other programs: point files come as
// UTF-8 or, from older tools, as Latin-1; DXF files of release 14 carry the Windows code page
// that their header declares.
namespace calvian::exchange {

// Whether the bytes are valid UTF-8 (no overlong forms, no surrogates). Bytes longer than
// `partBytes` are checked in parts of about that size on several cores.
inline constexpr std::size_t kUtf8CheckPartBytes = std::size_t(1) << 20;
bool isValidUtf8(std::string_view bytes, std::size_t partBytes = kUtf8CheckPartBytes);

// Each byte read as a Latin-1 character, in UTF-8.
std::string latin1ToUtf8(std::string_view bytes);

// The text of a file as UTF-8: the bytes as they are when they are valid UTF-8 (a leading byte
// order mark dropped), otherwise each byte read as a Latin-1 character.
std::string utf8OrLatin1(std::string_view bytes);

// The code page declared in the DXF files the program writes ($DWGCODEPAGE).
inline constexpr const char* kDxfCodePage = "ANSI_1252";

// A UTF-8 text in the Windows-1252 code page of DXF files: characters of the code page become
// their byte, every other character the DXF escape \U+XXXX (four hex digits, UTF-16 units).
// Control characters (line breaks, tabs) become blanks, since a DXF value is one line.
std::string toDxfCodePage(std::string_view utf8);

// The reverse for values read from a DXF file of that code page: bytes as Windows-1252 (or as
// UTF-8 when they are valid UTF-8), \U+XXXX escapes decoded.
std::string fromDxfCodePage(std::string_view bytes);

}  // namespace calvian::exchange
