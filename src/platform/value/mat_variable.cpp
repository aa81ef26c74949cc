/*
 * Converts between the program's Value and matio's matvar_t in both directions, recursing through
 * cells and structs. Writing enters at toMatvar, which picks a matio class from the value's kind;
 * reading enters at fromMatvar, which settles the dimensions first and then hands them to a helper
 * chosen by class. The reading helpers check the buffer length matio reports before they touch
 * numbers or element pointers. Double and character data are lent to matio rather than copied, so
 * the Value given to toMatvar must stay alive and unchanged until the resulting variable has been
 * written.
 */
#include "platform/value/mat_variable.h"

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "platform/value/error.h"

namespace calvian::val {

namespace {

// Takes ownership the moment matio returns, so a later throw cannot leak the variable; a null
// result becomes an Error here and callers need no check of their own.
MatvarPtr created(matvar_t* var) {
  if (!var) throw Error("cannot build a .mat variable (out of memory?)");
  return MatvarPtr(var);
}

// ---- writing ------------------------------------------------------------------------------

MatvarPtr cellToMatvar(const char* name, const Value& v, std::vector<std::size_t>& dims) {
  const auto items = v.cells();
  // Holds the elements until the cell exists: if a later item or the cell itself cannot be built,
  // the throw frees those already made.
  std::vector<MatvarPtr> owned;
  owned.reserve(items.size());
  std::vector<matvar_t*> raw;
  raw.reserve(items.size());
  for (const Value& item : items) {
    owned.push_back(toMatvar(nullptr, item));
    raw.push_back(owned.back().get());
  }
  // matio copies the pointer array and from then on owns the elements.
  MatvarPtr var = created(Mat_VarCreate(name, MAT_C_CELL, MAT_T_CELL, static_cast<int>(dims.size()),
                                        dims.data(), raw.empty() ? nullptr : raw.data(), 0));
  // Must come after creation has succeeded. Without it each element would be freed twice, by
  // `owned` and by the cell.
  for (MatvarPtr& p : owned) p.release();
  return var;
}

// The struct is created with its fields unset and filled afterwards, so a throw halfway frees it
// together with the items already handed over.
MatvarPtr structToMatvar(const char* name, const Value& v, std::vector<std::size_t>& dims) {
  const auto& fields = v.fieldNames();
  std::vector<const char*> names;
  names.reserve(fields.size());
  for (const std::string& f : fields) names.push_back(f.c_str());
  MatvarPtr var = created(Mat_VarCreateStruct(name, static_cast<int>(dims.size()), dims.data(),
                                              names.empty() ? nullptr : names.data(),
                                              static_cast<unsigned>(names.size())));
  const std::size_t n = v.numel();
  for (std::size_t e = 0; e < n; ++e)
    for (std::size_t f = 0; f < fields.size(); ++f) {
      // The lookup can be dereferenced because the name comes from the value's own field list and
      // e is below numel.
      MatvarPtr item = toMatvar(nullptr, *v.findField(fields[f], e));
      // The field index goes before the element index; release() passes the item to the struct.
      Mat_VarSetStructFieldByIndex(var.get(), f, e, item.release());
    }
  return var;
}

// ---- reading ------------------------------------------------------------------------------

const char* className(matio_classes c) {
  switch (c) {
    case MAT_C_OBJECT:
      return "object";
    case MAT_C_SPARSE:
      return "sparse";
    case MAT_C_FUNCTION:
      return "function handle";
    case MAT_C_OPAQUE:
      return "opaque object";
    default:
      return "unknown";
  }
}

Dims dimsOf(const matvar_t& var) {
  if (var.rank < 0 || (var.rank > 0 && !var.dims)) throw Error("a variable has no dimensions");
  Dims dims(var.dims, var.dims + var.rank);
  dims = normalisedDims(std::move(dims));
  std::size_t n = 1;
  for (std::size_t d : dims) {
    // Dividing keeps the test itself from wrapping, and the 8 leaves room for n doubles in bytes.
    // With 64-bit sizes, 2^31 x 2^31 fails at the second dimension, since 2^31 exceeds (2^61 - 1)
    // / 2^31. A zero dimension skips the test and makes the count 0.
    if (d != 0 && n > SIZE_MAX / 8 / d) throw Error("a variable is too large");
    n *= d;
  }
  return dims;
}

// Checks that matio gave at least `count` elements of `size` bytes.
void requireData(const matvar_t& var, std::size_t count, std::size_t size) {
  // An empty array may come with a null data pointer, so this precedes the pointer test.
  if (count == 0) return;
  // Whole elements are counted by division, as count * size could wrap: 20 bytes of 8-byte
  // elements count as 2, so a request for 3 throws. `size` must not be zero.
  if (!var.data || var.nbytes / size < count) throw Error("a variable has missing or short data");
}

// Reads as many elements as `out` already has, so the caller sizes `out` and checks the buffer
// first. 64-bit integers beyond 2^53 may be rounded.
template <typename T>
void widen(const void* data, std::vector<double>& out) {
  const T* p = static_cast<const T*>(data);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<double>(p[i]);
}

std::vector<double> numbersOf(const matvar_t& var, std::size_t n) {
  std::vector<double> out(n);
  if (n == 0) return out;
  const std::size_t size = Mat_SizeOf(var.data_type);
  // Also keeps a zero size from becoming the divisor in requireData.
  if (size == 0) throw Error("a numeric variable has an unknown data type");
  requireData(var, n, size);
  switch (var.data_type) {
    case MAT_T_DOUBLE:
      std::memcpy(out.data(), var.data, n * sizeof(double));
      break;
    case MAT_T_SINGLE:
      widen<float>(var.data, out);
      break;
    case MAT_T_INT8:
      widen<std::int8_t>(var.data, out);
      break;
    case MAT_T_UINT8:
      widen<std::uint8_t>(var.data, out);
      break;
    case MAT_T_INT16:
      widen<std::int16_t>(var.data, out);
      break;
    case MAT_T_UINT16:
      widen<std::uint16_t>(var.data, out);
      break;
    case MAT_T_INT32:
      widen<std::int32_t>(var.data, out);
      break;
    case MAT_T_UINT32:
      widen<std::uint32_t>(var.data, out);
      break;
    case MAT_T_INT64:
      widen<std::int64_t>(var.data, out);
      break;
    case MAT_T_UINT64:
      widen<std::uint64_t>(var.data, out);
      break;
    default:
      throw Error("a numeric variable has an unknown data type");
  }
  return out;
}

Value numericFromMatvar(const matvar_t& var, Dims dims) {
  if (var.isComplex) throw Error("complex values are not supported");
  const std::size_t count = numelOf(dims);
  if (!var.isLogical && var.data_type == MAT_T_DOUBLE && count > 0) {
    // Copied once, from the file's buffer into the value (a job's coordinates are many).
    requireData(var, count, sizeof(double));
    return Value::array(std::move(dims),
                        std::span<const double>(static_cast<const double*>(var.data), count));
  }
  std::vector<double> numbers = numbersOf(var, count);
  if (!var.isLogical) return Value::array(std::move(dims), numbers);
  // Read before the call below, because `numbers` is moved from in that same argument list.
  const std::size_t n = numbers.size();
  // Built as a plain column and then reshaped, since the factory takes only rows and columns while
  // `dims` may have more.
  Value v = Value::logicalMatrix(n, n == 0 ? 0 : 1, std::move(numbers));
  v.reshape(std::move(dims));
  return v;
}

// Character data: UTF-16 units as written by us and by the runtime, UTF-8 as SciPy writes it,
// single bytes (Latin-1) from old writers.
std::u16string unitsOf(const matvar_t& var, std::size_t n) {
  if (n == 0) return {};
  std::u16string units;
  switch (var.data_type) {
    case MAT_T_UTF16:
    case MAT_T_UINT16:
    case MAT_T_INT16:
      requireData(var, n, 2);
      units.resize(n);
      std::memcpy(units.data(), var.data, n * 2);
      return units;
    case MAT_T_UTF8:
      if (!var.data) throw Error("a text has no data");
      // Decodes all the bytes rather than n of them, since one character may take several;
      // charFromMatvar compares the resulting length with the dimensions.
      return utf8ToUtf16(std::string_view(static_cast<const char*>(var.data), var.nbytes));
    case MAT_T_UINT8:
    case MAT_T_INT8: {
      // Unsigned, so that byte 0xE9 becomes unit 0x00E9 and is not sign-extended to 0xFFE9.
      requireData(var, n, 1);
      const auto* p = static_cast<const unsigned char*>(var.data);
      return std::u16string(p, p + n);
    }
    case MAT_T_UTF32:
    case MAT_T_UINT32:
    case MAT_T_INT32: {
      requireData(var, n, 4);
      const auto* p = static_cast<const std::uint32_t*>(var.data);
      for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t c = p[i];
        // Surrogate values and numbers past the Unicode range are no characters; each becomes one
        // replacement unit.
        if (c >= 0x110000 || (c >= 0xD800 && c < 0xE000)) {
          units.push_back(u'\uFFFD');
        } else if (c < 0x10000) {
          units.push_back(static_cast<char16_t>(c));
        } else {
          // A surrogate pair: for 0x1F600 the offset is 0xF600, whose upper bits 0x3D give 0xD83D
          // and lower ten bits 0x200 give 0xDE00.
          units.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
          units.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        }
      }
      return units;
    }
    default:
      throw Error("a text has an unknown data type");
  }
}

Value charFromMatvar(const matvar_t& var, Dims dims) {
  std::u16string units = unitsOf(var, numelOf(dims));
  // Only a single row can change length without disturbing other rows: a 1 x 1 text holding
  // 0x1F600 decodes to two units and becomes 1 x 2.
  if (units.size() != numelOf(dims)) {
    // UTF-8 rows may hold characters outside the 16-bit range, which take two units here.
    if (dims.size() == 2 && dims[0] == 1)
      dims[1] = units.size();
    else
      throw Error("a text does not match its size");
  }
  return Value::chars(std::move(dims), std::move(units));
}

Value cellFromMatvar(const matvar_t& var, Dims dims) {
  const std::size_t n = numelOf(dims);
  // A cell's data is an array of pointers, so the length is checked in pointers.
  requireData(var, n, sizeof(matvar_t*));
  Value v = Value::cell(n, n == 0 ? 0 : 1);
  auto* items = static_cast<matvar_t* const*>(var.data);
  // A null pointer leaves the element as Value::cell made it.
  for (std::size_t i = 0; i < n; ++i)
    if (items[i]) v.cellAt(i) = fromMatvar(*items[i]);
  v.reshape(std::move(dims));
  return v;
}

Value structFromMatvar(const matvar_t& var, Dims dims) {
  auto* mutableVar = const_cast<matvar_t*>(&var);
  const std::size_t nf = Mat_VarGetNumberOfFields(mutableVar);
  char* const* names = Mat_VarGetStructFieldnames(&var);
  std::vector<std::string> fields;
  for (std::size_t f = 0; f < nf; ++f) fields.emplace_back(names && names[f] ? names[f] : "");
  const std::size_t n = numelOf(dims);
  Value v = Value::structArray(n, n == 0 ? 0 : 1, fields);
  // Without fields there are no pointers to read, but the struct still keeps its dimensions.
  if (nf > 0) {
    requireData(var, n * nf, sizeof(matvar_t*));
    auto* items = static_cast<matvar_t* const*>(var.data);
    for (std::size_t e = 0; e < n; ++e)
      for (std::size_t f = 0; f < nf; ++f)
        if (const matvar_t* item = items[e * nf + f]) v.setField(fields[f], fromMatvar(*item), e);
  }
  v.reshape(std::move(dims));
  return v;
}

}  // namespace

// Nested values are passed a null name, as cell elements and struct fields carry none of their
// own.
MatvarPtr toMatvar(const char* name, const Value& v) {
  std::vector<std::size_t> dims(v.dims().begin(), v.dims().end());
  const int rank = static_cast<int>(dims.size());
  switch (v.kind()) {
    case Kind::Double: {
      // The const_cast only satisfies matio's signature; the flag below makes matio keep this
      // pointer instead of copying the data.
      void* data = v.isEmpty() ? nullptr : const_cast<double*>(v.numbers().data());
      return created(Mat_VarCreate(name, MAT_C_DOUBLE, MAT_T_DOUBLE, rank, dims.data(), data,
                                   MAT_F_DONT_COPY_DATA));
    }
    case Kind::Logical: {
      // This buffer dies on return, so unlike doubles and text it is passed without the no-copy
      // flag and matio takes its own copy.
      std::vector<std::uint8_t> bytes;
      bytes.reserve(v.numel());
      for (double x : v.numbers()) bytes.push_back(x != 0.0 ? 1 : 0);
      return created(Mat_VarCreate(name, MAT_C_UINT8, MAT_T_UINT8, rank, dims.data(),
                                   bytes.empty() ? nullptr : bytes.data(), MAT_F_LOGICAL));
    }
    case Kind::Char: {
      void* data = v.isEmpty() ? nullptr : const_cast<char16_t*>(v.utf16().data());
      return created(Mat_VarCreate(name, MAT_C_CHAR, MAT_T_UTF16, rank, dims.data(), data,
                                   MAT_F_DONT_COPY_DATA));
    }
    case Kind::Cell:
      return cellToMatvar(name, v, dims);
    case Kind::Struct:
      return structToMatvar(name, v, dims);
  }
  throw Error("cannot write a value of unknown kind");
}

// Dimensions are validated before the class is looked at, so bad ones throw even for a class that
// would be refused anyway. Single and integer classes come back as doubles, or as logicals when
// flagged so.
Value fromMatvar(const matvar_t& var) {
  Dims dims = dimsOf(var);
  switch (var.class_type) {
    case MAT_C_EMPTY:
      return Value();
    case MAT_C_DOUBLE:
    case MAT_C_SINGLE:
    case MAT_C_INT8:
    case MAT_C_UINT8:
    case MAT_C_INT16:
    case MAT_C_UINT16:
    case MAT_C_INT32:
    case MAT_C_UINT32:
    case MAT_C_INT64:
    case MAT_C_UINT64:
      return numericFromMatvar(var, std::move(dims));
    case MAT_C_CHAR:
      return charFromMatvar(var, std::move(dims));
    case MAT_C_CELL:
      return cellFromMatvar(var, std::move(dims));
    case MAT_C_STRUCT:
      return structFromMatvar(var, std::move(dims));
    default:
      break;
  }
  throw Error(std::string(className(var.class_type)) + " values are not supported");
}

}  // namespace calvian::val
