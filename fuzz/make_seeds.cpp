// Writes the starting corpora of the harnesses: files as the program and its helpers write them
// (a saved drawing, .mat files of every value kind, requests, answers) beside copies of the test
// fixtures. Usage: make_seeds <source folder> <corpus folder>.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/graphics/hg_file.h"
#include "platform/graphics/world.h"
#include "platform/value/mat_file.h"

namespace {

namespace fs = std::filesystem;
using calvian::val::Value;
using namespace calvian::hg;

// Binary mode keeps every byte as given, so the \r, \r\n and Latin-1 seeds reach the disk
// unchanged. The folder must exist already, since opening the stream does not create it; main
// makes the folders first.
void writeText(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

// The error_code form of copy_file does not throw for a file it cannot copy: a missing fixture
// costs one line on stderr and the remaining seeds are still written. Overwriting lets the program
// run again on an existing corpus.
void copyFixture(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  if (ec) std::fprintf(stderr, "no fixture %s\n", from.c_str());
}

// One .mat file per value kind, plain and compressed.
void matSeeds(const fs::path& dir) {
  Value s = Value::structure();
  s.setField("xlim", Value::row({512090.25, 512310.5}));
  s.setField("layers", Value::cellRow({Value("Capa 0"), Value("Curvas ñ")}));
  s.setField("empty", Value());
  // The values sit at the edges of each kind: a negative zero and 1e300 among the doubles,
  // accented text, rows of unequal length, a three-dimensional array, and a record that nests a
  // cell and an empty value.
  const calvian::val::MatVariables vars = {
      {"numbers", Value::matrix(2, 3, {1.5, -2, 1e300, 0.1, -0.0, 7})},
      {"flag", Value::logical(true)},
      {"text", Value("Cota 12,5 ºñ")},
      {"rows", Value::textRows({"abc", "de"})},
      {"cube", Value::array({2, 2, 2}, {1, 2, 3, 4, 5, 6, 7, 8})},
      {"cell", Value::cellColumn({Value(3.0), Value("x"), Value::row({1, 2})})},
      {"record", s}};
  // The same variables go into both files, so the two seeds differ in compression alone.
  calvian::val::saveMat(dir / "values.mat", vars, calvian::val::MatCompression::None);
  calvian::val::saveMat(dir / "values_zlib.mat", vars, calvian::val::MatCompression::Zlib);
  calvian::val::saveMat(dir / "one.mat", {{"x", Value(512096.836)}});
}

// A small drawing saved as the job files are: figure, axes, lines, points, text, patch, menus.
void drawingSeed(const fs::path& file) {
  ScopedWorld world;
  const Handle fig = create(Type::Figure, kRoot,
                            {{"Visible", "off"},
                             {"Name", "Calvian - [plano.tmt]"},
                             {"Position", Value::row({100, 100, 800, 600})}});
  setappdata(fig, "layers", Value::cellRow({Value("Capa 0"), Value("Curvas")}));
  const Handle ax = create(Type::Axes, fig,
                           {{"Tag", "QUELVARAXES"},
                            {"XLim", Value::row({512090, 512310})},
                            {"YLim", Value::row({6183400, 6183520})},
                            {"DataAspectRatio", Value::row({1, 1, 1})}});
  create(Type::Line, ax,
         {{"XData", Value::row({512096.836, 512141.2, 512188.07, 512250.9})},
          {"YData", Value::row({6183420.127, 6183433.4, 6183461.91, 6183440.2})},
          {"ZData", Value::row({822.81, 823.5, 821.02, 819.7})},
          {"Tag", "curva"}});
  // Single numbers instead of rows make this line one point, shown by its marker alone because the
  // line style is none.
  create(Type::Line, ax,
         {{"XData", 512101.3},
          {"YData", 6183477.2},
          {"ZData", 818.4},
          {"Marker", "o"},
          {"LineStyle", "none"},
          {"Tag", "12:cota"}});
  create(Type::Text, ax,
         {{"String", "Cota 822,81"}, {"Position", Value::row({512100, 6183480, 0})}});
  create(Type::Patch, ax,
         {{"XData", Value::column({512100, 512140, 512120})},
          {"YData", Value::column({6183410, 6183415, 6183450})},
          {"FaceColor", Value::row({1, 0.5, 0})}});
  const Handle menu = create(Type::Uimenu, fig, {{"Label", "&Archivo"}});
  create(Type::Uimenu, menu, {{"Label", "Nuevo"}, {"Callback", "k72('nuevo')"}});
  create(Type::Uicontrol, fig,
         {{"Style", "popupmenu"},
          {"String", Value::cellOfTexts({"Capa 0", "Curvas"})},
          {"Value", 2.0}});
  // Only the figure's handle is passed, so everything that belongs in the file has to be hung
  // below it before this call.
  hgsave(fig, file);
}

// A survey's points saved as a job saves them, enough of them one after another to be kept as
// rows when loaded: some chosen, hidden or of a look of their own, with layers.
void surveySeed(const fs::path& file) {
  ScopedWorld world;
  const Handle fig = create(Type::Figure, kRoot, {{"Visible", "off"}});
  const Handle ax = create(Type::Axes, fig, {{"Tag", "QUELVARAXES"}});
  // The points fill rows of 13, so 80 of them make six full rows and a seventh of two. The
  // differing periods 17, 9, 23, 3 and 4 mix the looks: point 54 is round and selected, while
  // point 28 is hidden and tagged "128: BORDE".
  for (int i = 0; i < 80; ++i) {
    // i / 13 is an integer division on purpose: it stays 0 for points 0 to 12 and steps to 1 at
    // point 13, which puts across at 3.9. The sine shifts points by up to 0.4 so the spacing is
    // uneven.
    const double along = 2.7 * (i % 13) + 0.4 * std::sin(1.3 * i), across = 3.9 * (i / 13);
    // 0.8829 and 0.4695 are the cosine and sine of about 28 degrees, so the grid is turned about
    // its first point without being stretched.
    create(Type::Line, ax,
           {{"XData", 512096.836 + 0.8829 * along - 0.4695 * across},
            {"YData", 6183420.127 + 0.4695 * along + 0.8829 * across},
            {"ZData", 822.81 - 0.05 * along + 0.002 * across * across},
            {"Marker", i % 17 == 3 ? "o" : "+"},
            {"MarkerSize", i % 17 == 3 ? 2.0 : 3.0},
            {"LineStyle", "none"},
            {"Selected", i % 9 == 0 ? "on" : "off"},
            {"Visible", i % 23 == 5 ? "off" : "on"},
            {"UserData", static_cast<double>(i % 3)},
            {"Tag", std::to_string(100 + i) + (i % 4 == 0 ? ": BORDE" : ": ")}});
  }
  hgsave(fig, file);
}

// Each item is ended by a lone carriage return, the last one included: {"4", "1.5"} becomes
// "4\r1.5\r".
std::string lines(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += item + "\r";
  return text;
}

void requestSeeds(const fs::path& dir) {
  // Three lists, each led by its own count. The counts must stay equal to the numbers that follow,
  // or a reader would take a coordinate for the next count.
  const std::vector<std::string> points = {
      "5", "512096.836",  "512141.2",  "512188.07",  "512250.9",  "512101.3",
      "5", "6183420.127", "6183433.4", "6183461.91", "6183440.2", "6183477.2",
      "5", "822.81",      "823.5",     "821.02",     "819.7",     "818.4"};
  std::vector<std::string> tin = {"user", "key", "TIN"};
  tin.insert(tin.end(), points.begin(), points.end());
  for (const char* l : {"3", "0", "819", "821", "20", "0", "0", "0", "0"}) tin.push_back(l);
  writeText(dir / "contours_tin", lines(tin));
  // The kriging request starts as a copy of the finished TIN request. Entry 2 holds the method
  // name, and dropping the last four lines leaves the tail "3", "0", "819", "821", "20" for the
  // kriging lines to follow. A change to the TIN tail therefore changes this seed too.
  std::vector<std::string> kriging = tin;
  kriging[2] = "KRIGEADO";
  kriging.resize(kriging.size() - 4);
  // The two lists of four pair up into the corners of a rectangle, taken in turn: (512090,
  // 6183400), (512300, 6183400), (512300, 6183500), (512090, 6183500). The tail ends in NaN and
  // empty brackets, which are not ordinary numbers.
  for (const char* l : {"4", "512090", "512300", "512300", "512090", "4", "6183400", "6183400",
                        "6183500", "6183500", "0", "0", "12.5", "150", "1", "0", "-1", "NaN", "[]"})
    kriging.push_back(l);
  writeText(dir / "contours_kriging", lines(kriging));
  // Here the third line is a number where the contour requests have a method name; the same points
  // follow, then a tail that carries the same rectangle.
  std::vector<std::string> volume = {"user", "key", "1"};
  volume.insert(volume.end(), points.begin(), points.end());
  for (const char* l : {"1",       "4",       "512090",  "512300",  "512300", "512090", "4",
                        "6183400", "6183400", "6183500", "6183500", "1",      "2",      "0",
                        "20",      "1",       "815",     "0",       "0",      "0",      "12.5",
                        "150",     "1",       "0",       "-1",      "user",   "0.5",    "1"})
    volume.push_back(l);
  writeText(dir / "volume", lines(volume));
  // Two lists of four numbers, each after its count.
  writeText(dir / "line_fit", lines({"user", "key", "4", "1.5", "2.25", "3", "4.125", "4", "2",
                                     "2.9", "4.2", "5.1"}));
  // Number spellings that strain a reader: 1e21 stands where the line fit has its first count and
  // is beyond any 64-bit integer, followed by a hexadecimal float and a negative infinity.
  writeText(dir / "counts", lines({"user", "key", "1e21", "0x1p3", "-Inf", "123412341234"}));
}

// A successful answer is the line OK and then one number a line, where a block's two sizes come
// before its values.
void answerSeeds(const fs::path& dir) {
  writeText(dir / "contours_tin",
            "OK\n2\n5\n819\n512096.8\n6183420.1\n512141.2\n6183433.4\n1\n1\n819\n"
            "3\n3\n1\n512090\n512200\n6183400\n820.5\n821.25\n6183500\n819.75\nNaN\n");
  // The opening 0 and 0 are the sizes of an empty block, so no values follow them; the next block
  // is 1 by 1 and holds 820.
  writeText(dir / "contours_kriging",
            "OK\n0\n0\n1\n1\n820\n1\n1\n2\n2\n512090\n512200\n6183400\n6183500\n"
            "820.5\n821.25\n819.75\n123412341234\n0.5\n0.6\n0.7\n0.8\n0.1\n0.2\n0.3\n0.4\n"
            "10\n20\n30\n40\n0\n0\n0\n0\n1\n2\n0.5\n1\n0\n0\n0\n0\n");
  // Two blocks of 1 by 3, namely 0, 12.5, 25 and 820, 821, -Inf, then a lone 0 that is too short
  // to be a block. This seed has \r\n line ends, unlike the other answers.
  writeText(dir / "profile",
            "OK\r\n1\r\n3\r\n0\r\n12.5\r\n25\r\n1\r\n3\r\n820\r\n821\r\n-Inf\r\n0\r\n");
  writeText(dir / "error", "error: not enough points\n");
}

void pointSeeds(const fs::path& dir) {
  // The lines differ in shape: two with a tag, one without, and one with blanks and a tab around
  // its fields and an extra field at the end.
  writeText(dir / "survey.txt",
            "P1,512096.836,6183420.127,822.81,borde\n"
            "P2,512141.200,6183433.400,823.50,borde\n"
            "P3,512188.070,6183461.910,821.02\n"
            "P4, 512250.9 ,\t6183440.2,819.7,eje,x\n");
  // Every data line ends in a comma, which leaves an empty last field, and a blank line closes the
  // file.
  writeText(dir / "crlf.csv",
            "1,352164.4671,6182069.7263,814.5413,\r\n2,352329.26,6182116.71,813.2,\r\n\r\n");
  // The bytes f1 and ba are Latin-1 letters and not valid UTF-8 here. The literal is split after
  // \xf1 because the digit 1 would otherwise be read as part of the hexadecimal escape. Lines end
  // in a lone \r.
  writeText(dir / "latin1.asc",
            "p\xf1"
            "1,1.5e2,2.25E-1,-3,cota\xba\r3,4,5,6,7\r");
}

// Group pairs as DXF writers put them: code line, value line.
std::string groups(const std::vector<std::pair<int, std::string>>& pairs) {
  std::string text;
  for (const auto& [code, value] : pairs) {
    char head[16];
    // Codes are padded to three places, so the pair 8 and CURVAS becomes "  8\nCURVAS\n". Sixteen
    // characters hold any int with its line end.
    std::snprintf(head, sizeof head, "%3d\n", code);
    text += head + value + "\n";
  }
  return text;
}

void dxfSeeds(const fs::path& dir) {
  // A closed light polyline with one elevation for all vertices and a bulge (42) on its second
  // vertex, a 3-D polyline whose vertices carry their own heights, and a line with a coordinate of
  // 1e300.
  writeText(dir / "entities.dxf",
            groups({{0, "SECTION"},      {2, "ENTITIES"},    {0, "LWPOLYLINE"}, {8, "CURVAS"},
                    {90, "3"},           {70, "1"},          {38, "820.5"},     {10, "512096.836"},
                    {20, "6183420.127"}, {10, "512141.2"},   {20, "6183433.4"}, {42, "0.25"},
                    {10, "512188.07"},   {20, "6183461.91"}, {0, "POLYLINE"},   {8, "0"},
                    {66, "1"},           {10, "0"},          {20, "0"},         {30, "818.25"},
                    {70, "8"},           {0, "VERTEX"},      {10, "512101.3"},  {20, "6183477.2"},
                    {30, "818.4"},       {70, "32"},         {0, "VERTEX"},     {10, "512250.9"},
                    {20, "6183440.2"},   {30, "819.7"},      {70, "32"},        {0, "SEQEND"},
                    {0, "LINE"},         {10, "1e300"},      {20, "-2.5"},      {30, "0"},
                    {11, "3"},           {21, "4"},          {31, "5"},         {0, "ENDSEC"},
                    {0, "EOF"}}));
  // Flag 16 marks a polygon mesh, declared 2 by 2 but given one vertex; the second polyline has a
  // flag value of 1e20, far outside the range of an int.
  writeText(dir / "mesh.dxf",
            groups({{0, "SECTION"},  {2, "ENTITIES"}, {0, "POLYLINE"}, {70, "16"},    {71, "2"},
                    {72, "2"},       {0, "VERTEX"},   {10, "1"},       {20, "2"},     {0, "SEQEND"},
                    {0, "POLYLINE"}, {70, "1e20"},    {0, "VERTEX"},   {10, "1"},     {20, "2"},
                    {0, "VERTEX"},   {10, "3"},       {20, "4"},       {0, "SEQEND"}, {0, "ENDSEC"},
                    {0, "EOF"}}));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_seeds <source folder> <corpus folder>\n");
    return 2;
  }
  const fs::path source = argv[1], corpus = argv[2];
  // The folders come first because neither writeText nor copyFixture makes them.
  for (const char* name :
       {"mat_reader", "hgload", "request_reader", "answer_decoder", "dxf_reader", "point_file"})
    fs::create_directories(corpus / name);
  const fs::path fixtures = source / "tests" / "fixtures";
  matSeeds(corpus / "mat_reader");
  copyFixture(fixtures / "value" / "scipy_written.mat", corpus / "mat_reader" / "scipy.mat");
  drawingSeed(corpus / "hgload" / "drawing.mat");
  surveySeed(corpus / "hgload" / "survey.mat");
  // This copies a seed made two steps earlier, so it must stay after drawingSeed; the saved
  // drawing is a .mat file too and also serves the plain reader.
  copyFixture(corpus / "hgload" / "drawing.mat", corpus / "mat_reader" / "drawing.mat");
  requestSeeds(corpus / "request_reader");
  answerSeeds(corpus / "answer_decoder");
  copyFixture(fixtures / "exchange" / "line_work.dxf", corpus / "dxf_reader" / "line_work.dxf");
  dxfSeeds(corpus / "dxf_reader");
  pointSeeds(corpus / "point_file");
  copyFixture(fixtures / "terrain" / "gstat_ok_data.csv", corpus / "point_file" / "gstat.csv");
  return 0;
}
