#include <gtest/gtest.h>
#include <matio.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/value/error.h"
#include "platform/value/mat_file.h"
#include "platform/value/value.h"
#include "scratch_folder.h"

// Arrays that declare rows or columns without data to fill them: a file written by another tool
// (or damaged) must not make reading cost memory or time per declared row.
namespace calvian::val {
namespace {

using calvian::test::ScratchFolder;

struct Declared {
  const char* what;
  matio_classes cls;
  std::vector<std::size_t> dims;
  matio_compression compression;
};

// Writes one variable `v` of the given class and dimensions, holding no data, with matio itself.
void writeEmpty(const std::filesystem::path& file, const Declared& d) {
  mat_t* mat = Mat_CreateVer(file.c_str(), nullptr, MAT_FT_MAT5);
  ASSERT_NE(mat, nullptr);
  std::vector<std::size_t> dims = d.dims;
  const int rank = static_cast<int>(dims.size());
  matvar_t* var = nullptr;
  if (d.cls == MAT_C_STRUCT) {
    const char* fields[] = {"name"};
    var = Mat_VarCreateStruct("v", rank, dims.data(), fields, 1);
  } else {
    const matio_types type = d.cls == MAT_C_CHAR   ? MAT_T_UTF16
                             : d.cls == MAT_C_CELL ? MAT_T_CELL
                                                   : MAT_T_DOUBLE;
    var = Mat_VarCreate("v", d.cls, type, rank, dims.data(), nullptr, 0);
  }
  ASSERT_NE(var, nullptr);
  EXPECT_EQ(Mat_VarWrite(mat, var, d.compression), 0);
  Mat_VarFree(var);
  Mat_Close(mat);
}

TEST(DeclaredDimensions, AnEmptyArrayDeclaringMillionsOfRowsIsRefusedAsCorrupt) {
  const std::vector<Declared> refused = {
      {"67108864 x 0 text", MAT_C_CHAR, {67108864, 0}, MAT_COMPRESSION_NONE},
      {"67108864 x 0 text, compressed", MAT_C_CHAR, {67108864, 0}, MAT_COMPRESSION_ZLIB},
      {"0 x 2147483647 numbers", MAT_C_DOUBLE, {0, 2147483647}, MAT_COMPRESSION_NONE},
      {"234881025 x 0 cell", MAT_C_CELL, {234881025, 0}, MAT_COMPRESSION_NONE},
      {"0 x 100000 x 3 struct", MAT_C_STRUCT, {0, 100000, 3}, MAT_COMPRESSION_NONE},
  };
  ScratchFolder folder;
  for (const Declared& d : refused) {
    SCOPED_TRACE(d.what);
    const auto file = folder / "declared.mat";
    writeEmpty(file, d);
    try {
      loadMat(file);
      ADD_FAILURE() << "read without a word";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find("is corrupt (an empty array declares"),
                std::string::npos)
          << e.what();
    }
  }
}

TEST(DeclaredDimensions, ModestEmptyArraysStillRead) {
  ScratchFolder folder;
  const auto file = folder / "modest.mat";
  writeEmpty(file, {"3 x 0 text", MAT_C_CHAR, {3, 0}, MAT_COMPRESSION_NONE});
  EXPECT_EQ(findVariable(loadMat(file), "v")->dims(), (Dims{3, 0}));
  writeEmpty(file, {"0 x 65536 numbers", MAT_C_DOUBLE, {0, 65536}, MAT_COMPRESSION_NONE});
  EXPECT_EQ(findVariable(loadMat(file), "v")->dims(), (Dims{0, 65536}));
}

TEST(DeclaredDimensions, ATextWithoutCharactersHasNoLinesWhateverItsRows) {
  const Value rowsOnly = Value::chars({3, 0}, u"");
  EXPECT_TRUE(rowsOnly.textLines().empty());
  EXPECT_EQ(rowsOnly.str(), "");
  // Padded rows of real characters keep one line each.
  const Value block = Value::chars({2, 2}, u"acbd");
  EXPECT_EQ(block.textLines(), (std::vector<std::string>{"ab", "cd"}));
}

// A level-5 file of one array of class `cls` named "f", declaring 1 x `columns` elements and
// holding nothing after its name: 176 bytes.
std::string declaredOnly(std::uint32_t cls, std::uint32_t columns) {
  std::string bytes(116, ' ');
  bytes.replace(0, 30, "MATLAB 5.0 MAT-file, crafted  ");
  bytes += std::string(8, '\0');  // no subsystem data
  bytes += std::string("\x00\x01IM", 4);
  const auto u32 = [&](std::uint32_t v) {
    for (int k = 0; k < 4; ++k) bytes += static_cast<char>((v >> (8 * k)) & 0xFF);
  };
  u32(14), u32(40);                                         // miMATRIX of 40 bytes
  u32(6), u32(8), u32(cls), u32(0);                         // array flags
  u32(5), u32(8), u32(1), u32(columns);                     // dimensions
  u32((1u << 16) | 1), bytes += std::string("f\0\0\0", 4);  // name
  return bytes;
}

// A function handle or an opaque array declaring half a billion elements in a file of a few
// hundred bytes (the reader would keep a slot for each: gigabytes) is refused as corrupt.
TEST(DeclaredDimensions, FunctionHandlesAndOpaqueArraysAreHeldToWhatTheFileHolds) {
  ScratchFolder folder;
  const auto file = folder / "declared.mat";
  for (const std::uint32_t cls : {16u, 17u}) {
    SCOPED_TRACE(cls);
    {
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out << declaredOnly(cls, 536870912);
    }
    try {
      loadMat(file);
      ADD_FAILURE() << "read without a word";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find("is corrupt ("), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace calvian::val
