#include "platform/value/mat5_layout.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/value/error.h"

namespace calvian::val {

namespace {

// Data types and array classes of the level-5 format.
enum : std::uint32_t {
  miINT8 = 1,
  miUINT8 = 2,
  miINT16 = 3,
  miUINT16 = 4,
  miINT32 = 5,
  miUINT32 = 6,
  miSINGLE = 7,
  miDOUBLE = 9,
  miINT64 = 12,
  miUINT64 = 13,
  miMATRIX = 14,
  miCOMPRESSED = 15,
  miUTF8 = 16,
  miUTF16 = 17,
  miUTF32 = 18,
};

enum : std::uint32_t {
  mxCELL = 1,
  mxSTRUCT = 2,
  mxOBJECT = 3,
  mxCHAR = 4,
  mxSPARSE = 5,
  mxDOUBLE = 6,
  mxUINT64 = 15,
  mxFUNCTION = 16,
  mxOPAQUE = 17,
};

constexpr int kMaxDepth = 256;
constexpr std::uint64_t kMaxElements = std::uint64_t(1) << 48;
// An array with data cannot declare more rows or columns than it holds elements; an empty one
// (0 x n, n x 0) holds nothing to bound it, so its dimensions are kept to this.
constexpr std::uint64_t kMaxEmptyDimension = 65536;

std::uint64_t typeSize(std::uint32_t type) {
  switch (type) {
    case miINT8:
    case miUINT8:
    case miUTF8:
      return 1;
    case miINT16:
    case miUINT16:
    case miUTF16:
      return 2;
    case miINT32:
    case miUINT32:
    case miSINGLE:
    case miUTF32:
      return 4;
    case miDOUBLE:
    case miINT64:
    case miUINT64:
      return 8;
    default:
      return 0;
  }
}

[[noreturn]] void fail(const std::string& what) {
  throw Error("is corrupt (" + what + ")");
}

// One data element: its type, the bytes of its data, and where the next element starts.
struct Element {
  std::uint32_t type = 0;
  std::size_t data = 0;
  std::size_t size = 0;
  std::size_t next = 0;
};

class Walker {
 public:
  Walker(std::string_view bytes, bool swap) : bytes_(bytes), swap_(swap) {}

  std::uint32_t u32(std::size_t at) const {
    std::uint32_t x;
    std::memcpy(&x, bytes_.data() + at, 4);
    return swap_ ? __builtin_bswap32(x) : x;
  }

  // Reads the element at `at`, which must end by `end`. Small elements (up to four bytes of data
  // packed into the tag) take eight bytes; others are padded to a multiple of eight.
  Element element(std::size_t at, std::size_t end) const {
    if (at + 8 > end) fail("an element runs past its end");
    Element e;
    const std::uint32_t first = u32(at);
    if (first >> 16) {
      e.type = first & 0xFFFF;
      e.size = first >> 16;
      if (e.size > 4) fail("bad small element");
      e.data = at + 4;
      e.next = at + 8;
      return e;
    }
    e.type = first;
    e.size = u32(at + 4);
    e.data = at + 8;
    if (e.size > end - e.data) fail("an element runs past its end");
    const std::size_t padded = e.data + ((e.size + 7) & ~std::size_t(7));
    e.next = padded < end ? padded : end;
    return e;
  }

  // The contents of an array element between `begin` and `end`.
  void matrix(std::size_t begin, std::size_t end, int depth) const {
    if (begin == end) return;  // an empty array may be written with no contents at all
    if (depth > kMaxDepth) fail("arrays nested too deep");
    const Element flags = element(begin, end);
    if (flags.type != miUINT32 || flags.size != 8) fail("bad array flags");
    const std::uint32_t cls = u32(flags.data) & 0xFF;
    const bool complex = (u32(flags.data) & 0x800) != 0;
    const Element dims = element(flags.next, end);
    if (dims.type != miINT32 || dims.size < 8 || dims.size % 4 != 0) fail("bad dimensions");
    std::uint64_t numel = 1, largest = 0;
    for (std::size_t k = 0; k < dims.size; k += 4) {
      const auto d = static_cast<std::int32_t>(u32(dims.data + k));
      if (d < 0) fail("negative dimension");
      // Checked before multiplying, so that the count cannot wrap round to a small one.
      if (d != 0 && numel > kMaxElements / static_cast<std::uint64_t>(d))
        fail("an array is too large");
      numel *= static_cast<std::uint64_t>(d);
      largest = std::max(largest, static_cast<std::uint64_t>(d));
    }
    if (numel == 0 && largest > kMaxEmptyDimension)
      fail("an empty array declares " + std::to_string(largest) + " rows or columns");
    const Element name = element(dims.next, end);
    if (name.type != miINT8 && name.type != miUINT8) fail("bad array name");
    std::size_t at = name.next;

    switch (cls) {
      case mxCELL:
        arrays(at, end, numel, depth);
        return;
      case mxOBJECT:
        at = element(at, end).next;
        [[fallthrough]];  // its class name
      case mxSTRUCT: {
        const Element length = element(at, end);
        if (length.type != miINT32 || length.size != 4) fail("bad field name length");
        const std::uint32_t fieldLength = u32(length.data);
        const Element names = element(length.next, end);
        if (names.type != miINT8 && names.type != miUINT8) fail("bad field names");
        if (fieldLength == 0 ? names.size != 0 : names.size % fieldLength != 0)
          fail("bad field names");
        const std::uint64_t fields = fieldLength == 0 ? 0 : names.size / fieldLength;
        arrays(names.next, end, numel * fields, depth);
        return;
      }
      case mxSPARSE:
        for (int part = 0; part < (complex ? 4 : 3); ++part) at = element(at, end).next;
        return;
      case mxFUNCTION:
        // Each handle is an array of its own, read as a cell's are.
        arrays(at, end, numel, depth);
        return;
      case mxOPAQUE:
        // Its contents are no array of this format; the reader still keeps a slot for every
        // element declared, so no more may be declared than its bytes could hold.
        if (numel > (end - at) / 8) fail("an opaque array declares more elements than it holds");
        return;
      default:
        break;
    }
    if (cls != mxCHAR && (cls < mxDOUBLE || cls > mxUINT64)) fail("unknown array class");
    for (int part = 0; part < (complex ? 2 : 1); ++part) {
      const Element data = element(at, end);
      const std::uint64_t size = typeSize(data.type);
      if (size == 0) fail("unknown data type");
      if (data.size / size < numel) fail("short array data");
      at = data.next;
    }
  }

  // `count` array elements one after the other from `at`.
  void arrays(std::size_t at, std::size_t end, std::uint64_t count, int depth) const {
    for (std::uint64_t i = 0; i < count; ++i) {
      const Element e = element(at, end);
      if (e.type != miMATRIX) fail("a cell or field is not an array");
      matrix(e.data, e.data + e.size, depth + 1);
      at = e.next;
    }
  }

 private:
  std::string_view bytes_;
  bool swap_;
};

// Inflates a compressed variable; it must hold exactly one array element.
std::string inflated(std::string_view compressed) {
  std::string out;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) fail("cannot inflate");
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  z.avail_in = static_cast<uInt>(compressed.size());
  int status = Z_OK;
  char buffer[1 << 16];
  while (status == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    status = inflate(&z, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - z.avail_out);
    if (status == Z_BUF_ERROR && z.avail_in == 0) break;
  }
  inflateEnd(&z);
  if (status != Z_STREAM_END) fail("damaged compressed data");
  return out;
}

}  // namespace

std::size_t checkMat5Layout(std::string_view file) {
  if (file.size() < 128) throw Error("is not a MAT file (too short)");
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(file[i]); };
  const bool little = b(126) == 'I' && b(127) == 'M';
  const bool big = b(126) == 'M' && b(127) == 'I';
  if (!little && !big) throw Error("is not a level-5 MAT file");
  const unsigned version = little ? (b(124) | (b(125) << 8)) : (b(125) | (b(124) << 8));
  if (version == 0x0200) throw Error("is an HDF5 (7.3) MAT file; only level-5 files are read");
  if (version != 0x0100) throw Error("is not a level-5 MAT file");

  const Walker walker(file, big);
  std::size_t count = 0;
  std::size_t at = 128;
  while (at < file.size()) {
    if (at + 8 > file.size()) fail("truncated");
    const std::uint32_t type = walker.u32(at);
    const std::uint64_t size = walker.u32(at + 4);
    if (size > file.size() - at - 8) fail("truncated");
    const std::size_t data = at + 8;
    if (type == miMATRIX) {
      walker.matrix(data, data + size, 0);
    } else if (type == miCOMPRESSED) {
      const std::string inner = inflated(file.substr(data, size));
      const Walker innerWalker(inner, big);
      const Element e = innerWalker.element(0, inner.size());
      if (e.type != miMATRIX || inner.size() - (e.data + e.size) >= 8)
        fail("bad compressed variable");
      innerWalker.matrix(e.data, e.data + e.size, 0);
    } else {
      fail("unknown element at byte " + std::to_string(at));
    }
    at = data + size;
    ++count;
  }
  return count;
}

}  // namespace calvian::val
