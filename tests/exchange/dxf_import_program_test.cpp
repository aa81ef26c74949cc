// File › Import › DXF in the started program: the entities of the drawing the import does not
// draw are counted by type in a warning once the line work is drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shown_texts.h"
#include "user_program.h"

namespace calvian {
namespace {

// Group pairs as a DXF text.
std::string dxf(const std::vector<std::pair<int, std::string>>& groups) {
  std::string text;
  for (const auto& [code, value] : groups) text += std::to_string(code) + "\n" + value + "\n";
  return text;
}

using Groups = std::vector<std::pair<int, std::string>>;

Groups lwpolyline(double x, double y) {
  return {{0, "LWPOLYLINE"},
          {8, "0"},
          {90, "3"},
          {70, "0"},
          {10, std::to_string(x)},
          {20, std::to_string(y)},
          {10, std::to_string(x + 12.5)},
          {20, std::to_string(y + 3.25)},
          {10, std::to_string(x + 20.75)},
          {20, std::to_string(y - 4.5)}};
}
Groups arc(double x, double y) {
  return {{0, "ARC"}, {8, "0"},  {10, std::to_string(x)}, {20, std::to_string(y)}, {40, "2.5"},
          {50, "0"},  {51, "90"}};
}
Groups circle(double x, double y) {
  return {{0, "CIRCLE"}, {8, "0"}, {10, std::to_string(x)}, {20, std::to_string(y)}, {40, "1.2"}};
}
Groups entity(const std::string& type, double x, double y) {
  return {{0, type}, {8, "0"}, {10, std::to_string(x)}, {20, std::to_string(y)}};
}

std::string drawingOf(const std::vector<Groups>& entities) {
  Groups all{{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {2, "MARK"}};
  // A block's own entities are no entities of the drawing: never counted.
  for (const auto& g : {circle(1, 1), arc(0, 0)}) all.insert(all.end(), g.begin(), g.end());
  all.insert(all.end(), {{0, "ENDBLK"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}});
  for (const Groups& e : entities) all.insert(all.end(), e.begin(), e.end());
  all.insert(all.end(), {{0, "ENDSEC"}, {0, "EOF"}});
  return dxf(all);
}

class DxfImportProgram : public test::UserProgramTest {};

TEST_F(DxfImportProgram, TheEntitiesNotDrawnAreCountedByTypeInAWarning) {
  const double x = 512096.836, y = 6183420.127;
  // Fourteen types of entity no line work is made of: the first twelve by name, the rest counted.
  std::vector<Groups> manyKinds{lwpolyline(x, y)};
  for (const char* type : {"3DFACE", "ATTDEF", "DIMENSION", "ELLIPSE", "HATCH", "IMAGE", "LEADER",
                           "MTEXT", "MLINE", "OLE2FRAME", "POINT", "RAY", "SOLID", "XLINE"})
    manyKinds.push_back(entity(type, x + 3, y + 2));
  manyKinds.push_back(entity("XLINE", x + 5, y + 1));
  struct Case {
    const char* what;
    std::vector<Groups> entities;
    std::size_t lines;    // line objects drawn
    const char* counted;  // what the warning lists; none when empty
  };
  const Case cases[] = {
      {"survey line work with arcs, circles, texts, a block and a damaged line",
       {lwpolyline(x, y),
        arc(x + 4, y + 6),
        circle(x + 10, y - 2),
        arc(x + 7, y + 1),
        entity("TEXT", x + 1, y + 1),
        lwpolyline(x + 30, y + 8),
        circle(x - 3, y + 4),
        entity("INSERT", x + 2, y + 9),
        arc(x + 12, y + 12),
        {{0, "LINE"}, {10, "512100.5"}},
        lwpolyline(1.5, 2.5)},
       2,
       "3 ARC, 2 CIRCLE, 1 INSERT, 1 LINE, 1 LWPOLYLINE, 1 TEXT"},
      {"fourteen kinds", manyKinds, 1,
       "1 3DFACE, 1 ATTDEF, 1 DIMENSION, 1 ELLIPSE, 1 HATCH, 1 IMAGE, 1 LEADER, 1 MLINE, 1 MTEXT, "
       "1 OLE2FRAME, 1 POINT, 1 RAY, 3 of other types"},
      {"line work only", {lwpolyline(x, y), lwpolyline(x + 40, y - 7)}, 2, ""},
  };
  int file = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const hg::Handles before = drawing();
    dialogs.chooseFile(
        home.write("drawing" + std::to_string(++file) + ".dxf", drawingOf(c.entities)).string());
    std::string shown;
    user.in(hg::kRoot).menu("importarDXF");
    if (*c.counted)
      user.then("read the warning", [&shown] { shown = test::shownTexts(); }).press("OKButton");
    user.run();
    EXPECT_EQ(madeSince(before, hg::Type::Line).size(), c.lines);
    EXPECT_EQ(status(), texto("INFOListo"));
    if (!*c.counted) {
      EXPECT_TRUE(shown.empty());
      continue;
    }
    std::string said = texto("WARNDXFNoDibujadas");
    said.replace(said.find("{entidades}"), 11, c.counted);
    const auto flat = [](const std::string& s) {
      std::string out;
      for (char ch : s)
        if (ch != ' ' && ch != '\n') out += ch;
      return out;
    };
    EXPECT_NE(flat(shown).find(flat(said)), std::string::npos) << shown;
  }
}

}  // namespace
}  // namespace calvian
