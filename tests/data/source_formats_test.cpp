// The text source formats of the data folder: what each accepts, and that a malformed line is
// refused with its file and line named.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "mkdata/buttons_file.h"
#include "mkdata/language_texts.h"
#include "mkdata/menu_definitions.h"
#include "mkdata/north_shapes.h"
#include "mkdata/tip_list.h"
#include "platform/value/error.h"
#include "scratch_folder.h"

namespace calvian::mkdata {
namespace {

using calvian::test::ScratchFolder;
using val::Value;

// Stands in for the SVG renderer where only the layout of botones.mat matters.
Value blankPicture(const IconEntry& icon, const IconList&) {
  // The size follows the icon entry, which lets the tests read from the dimensions which height
  // and width the list gave each picture.
  return Value::array({icon.height, icon.width, 3},
                      std::vector<double>(icon.height * icon.width * 3, 0.5));
}

// The drawing only has to exist as a file in these tests, because blankPicture does not open it.
const char* const kSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><rect width="4" height="4"/></svg>)";

// A valid icon list with the three pictures the program needs and one toolbar picture.
std::filesystem::path writeIconList(const ScratchFolder& folder) {
  // All entries share one drawing and differ in size: LogoMorvela and tiny give their own, the
  // others take the 24 by 20 of the size line. At 10 by 10, tiny is too small for a button, which
  // one of the malformed toolbars relies on.
  folder.write("a.svg", kSvg);
  return folder.write("icons.txt",
                      "size = 24 20\n"
                      "background = 1 1 1\n"
                      "LogoMorvela = a.svg 30 40\n"
                      "encendida = a.svg\n"
                      "apagada = a.svg\n"
                      "tool = a.svg\n"
                      "tiny = a.svg 10 10\n");
}

std::string toolbars(const std::string& second, const std::string& third) {
  return "[botonera1]\n[botonera2]\n" + second + "[botonera3]\n" + third +
         "[botonera4]\n[botonera5]\n[botonera6]\n";
}

const std::string kEmptyMenus =
    "[edit_menu]\n[ver_menu]\n[dibu_menu]\n[calc_menu]\n[layers_menu]\n[ayuda_menu]\n";

TEST(LanguageTexts, KeepTheKindsAndOrderOfTheirKeysAndSurviveAMatFileAsUtf16) {
  ScratchFolder folder;
  // The source mixes a byte order mark, both line endings, a comment, a blank line and stray
  // blanks, none of which may reach the values. The code in Idioma has to agree with the file name
  // ES.txt; EN.txt with ES is among the refused cases.
  const auto source = folder.write("ES.txt",
                                   "\xEF\xBB\xBF# comment\r\n"
                                   "Idioma = ES\r\n"
                                   "\r\n"
                                   "  PROGRAMA =   Calvian  \n"
                                   "Vacio =\n"
                                   "Citado = \"  a | b \\\"q\\\" \\\\ \\n\"\n"
                                   "Acentos = Año 90º ñ = #\n"
                                   "Lista[] = uno\n"
                                   "Lista[] = dos\n"
                                   "Bloque[row] = ab\n"
                                   "Bloque[row] = abcd\n");
  const Value texts = languageFile(source).front().second;

  // Fields come in the order in which their keys first appear, and the repeated lines of Lista and
  // Bloque make one field each.
  EXPECT_EQ(texts.fieldNames(), (std::vector<std::string>{"Idioma", "PROGRAMA", "Vacio", "Citado",
                                                          "Acentos", "Lista", "Bloque"}));
  EXPECT_TRUE(texts.field("PROGRAMA").isText("Calvian"));
  EXPECT_TRUE(texts.field("Vacio").isChar());
  EXPECT_TRUE(texts.field("Vacio").isEmpty());
  // Quotes keep the outer blanks and allow the escapes for a quote, a backslash and a newline;
  // unquoted text is trimmed, as PROGRAMA shows.
  EXPECT_TRUE(texts.field("Citado").isText("  a | b \"q\" \\ \n"));
  // Only the first '=' divides key from text, and a '#' further along the line does not start a
  // comment.
  EXPECT_EQ(texts.field("Acentos").utf16(), u"Año 90º ñ = #");
  EXPECT_TRUE(texts.field("Lista") == Value::cellOfTexts({"uno", "dos"}));
  EXPECT_EQ(texts.field("Lista").dims(), (val::Dims{2, 1}));
  // A [row] key builds a character matrix, whose rows must be equally long, so "ab" is padded with
  // two blanks to the width of "abcd".
  EXPECT_EQ(texts.field("Bloque").textLines(), (std::vector<std::string>{"ab  ", "abcd"}));

  const auto file = folder.path() / "ES.mat";
  val::saveMat(file, {{"TEXTOS", texts}});
  const val::MatVariables back = val::loadMat(file);
  ASSERT_EQ(back.size(), 1u);
  // The loaded value is compared as a whole, so a change of kind, shape or accented character on
  // the way through the file would show here.
  EXPECT_TRUE(back.front().second.identical(texts));
}

TEST(MenuDefinitions, GiveOneThreeColumnCellPerMenuInTheStandardOrder) {
  ScratchFolder folder;
  // opc_menu stands first in the source and file_menu last, the reverse of their places in the
  // result, so the order cannot simply be that of the file.
  const auto source = folder.write("ENmenu1.txt",
                                   "[opc_menu]\n"
                                   "Options | | opc\n" +
                                       kEmptyMenus +
                                       "[file_menu]\n"
                                       "File |  | \n"
                                       ">Open... | k72('abrir') | abrir\n"
                                       ">Export | | \n"
                                       "\">>DXF | DWG\" | k72('dxf') | RequireDconvert\n"
                                       ">------- | | \n"
                                       ">Exit | k72('salir') | salir\n");
  const val::MatVariables menus = menuFile(source);

  std::vector<std::string> names;
  for (const auto& [name, value] : menus) names.push_back(name);
  EXPECT_EQ(names,
            (std::vector<std::string>{"file_menu", "edit_menu", "ver_menu", "dibu_menu",
                                      "calc_menu", "layers_menu", "ayuda_menu", "opc_menu"}));
  const Value& file = menus.front().second;
  // Six rows for the six lines of the section, the title included, so row 0 is File, row 1 is
  // >Open... and row 3 is the DXF line.
  ASSERT_EQ(file.dims(), (val::Dims{6, 3}));
  EXPECT_TRUE(file.cellAt(0, 0).isText("File"));
  EXPECT_TRUE(file.cellAt(0, 1).isEmpty());
  EXPECT_TRUE(file.cellAt(1, 1).isText("k72('abrir')"));
  // The quotes keep the '|' inside the label; without them it would split the line into four
  // fields. The leading '>' signs, which give the depth, stay in the text.
  EXPECT_TRUE(file.cellAt(3, 0).isText(">>DXF | DWG"));
  EXPECT_TRUE(file.cellAt(3, 2).isText("RequireDconvert"));
  // A section without rows still gives a cell with three columns, so readers of the menu find the
  // same shape.
  EXPECT_EQ(menus[1].second.dims(), (val::Dims{0, 3}));
  EXPECT_TRUE(menus[1].second.isCell());

  // The number in the file name decides which sections are allowed: a menu2 file takes a new name
  // such as newmenu, while a menu1 file needs the standard ones and refuses unknown names.
  const auto further =
      folder.write("ENmenu2.txt", "[newmenu]\nExtra | | x\n>Item | k72('x') | y\n");
  const val::MatVariables extra = menuFile(further);
  ASSERT_EQ(extra.size(), 1u);
  EXPECT_EQ(extra.front().first, "newmenu");
  EXPECT_EQ(extra.front().second.dims(), (val::Dims{2, 3}));
}

TEST(ButtonsFile, HoldsTheSizeThePicturesAndSixToolbarsOfTheRightWidths) {
  ScratchFolder folder;
  const auto icons = writeIconList(folder);
  // Rows of the third toolbar have a fourth field, which names a button of the second one. It must
  // match exactly one there; here BTNzoomon is the second row of [botonera2].
  const auto bars = folder.write(
      "toolbars.txt", toolbars("tool | k72('picarPuntos') | BTNpicarPuntos\n"
                               "tool | k72('zoomon') | BTNzoomon\n",
                               "tool | k72('dibujarFlecha') | BTNdibujarFlecha | BTNzoomon\n"));
  const val::MatVariables buttons = buttonsFile(icons, bars, blankPicture);

  std::vector<std::string> names;
  for (const auto& [name, value] : buttons) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"IMAGENES", "botonera1", "botonera2", "botonera3",
                                             "botonera4", "botonera5", "botonera6", "tamanio"}));
  // IMAGENES comes first, so the toolbar with number n is found at buttons[n] and tamanio at
  // buttons[7].
  const Value& pictures = buttons[0].second;
  EXPECT_EQ(pictures.fieldNames(), (std::vector<std::string>{"size", "LogoMorvela", "encendida",
                                                             "apagada", "tool", "tiny"}));
  EXPECT_TRUE(pictures.field("size") == Value::row({24, 20}));
  EXPECT_EQ(pictures.field("LogoMorvela").dims(), (val::Dims{30, 40, 3}));
  EXPECT_EQ(pictures.field("tool").dims(), (val::Dims{24, 20, 3}));
  // Empty toolbars keep their width: no rows, but three columns.
  EXPECT_EQ(buttons[1].second.dims(), (val::Dims{0, 3}));
  EXPECT_EQ(buttons[2].second.dims(), (val::Dims{2, 3}));
  EXPECT_EQ(buttons[3].second.dims(), (val::Dims{1, 4}));
  EXPECT_TRUE(buttons[3].second.cellAt(0, 3).isText("BTNzoomon"));
  EXPECT_EQ(buttons[4].second.dims(), (val::Dims{0, 3}));
  EXPECT_TRUE(buttons[7].second == Value::row({24, 20}));
}

TEST(NorthShapes, BecomeTwoColumnMatricesWithNanRowsBetweenStrokes) {
  ScratchFolder folder;
  // The NaN row lifts the pen between two strokes of one shape, while a new [shape] line starts
  // the next cell. Numbers may carry a sign and an exponent.
  const auto source =
      folder.write("nortes.txt", "[shape]\n0 0\n0 0.9\nNaN NaN\n-0.2 -1e-1\n[shape]\n1 2\n");
  const Value nortes = northShapesFile(source).front().second;
  ASSERT_EQ(nortes.dims(), (val::Dims{2, 1}));
  const Value& first = nortes.cellAt(0);
  ASSERT_EQ(first.dims(), (val::Dims{4, 2}));
  // Indices count from zero, row before column: (1, 1) is the second number of the second point,
  // 0.9.
  EXPECT_EQ(first.number(1, 1), 0.9);
  EXPECT_TRUE(std::isnan(first.number(2, 0)) && std::isnan(first.number(2, 1)));
  EXPECT_EQ(first.number(3, 1), -0.1);
  // A single point is enough for a shape and gives a matrix of one row.
  EXPECT_TRUE(nortes.cellAt(1) == Value::row({1, 2}));
}

TEST(TipList, IsOneTipPerLine) {
  ScratchFolder folder;
  // The comment line makes no tip, and the quotes keep the blanks around the last one.
  const auto source = folder.write("EN.txt", "# tips\nPress F1 for help.\n\"  spaced  \"\n");
  EXPECT_TRUE(tipsFile(source).front().second ==
              Value::cellOfTexts({"Press F1 for help.", "  spaced  "}));
}

// One malformed source: which reader, the file's name and content, and what the message must
// say after "<file>:<line>:" (line 0: a fault of the whole file, "<file>: ").
struct Malformed {
  // Has to be one of the names readWith compares with. A misspelt one runs no reader, and the case
  // then fails as accepted.
  const char* reader;
  const char* name;
  std::string content;
  int line;
  const char* says;
};

// The results are dropped, since only the error matters. Buttons are built from two files, so the
// one not under test is written here in a valid form and the fault can only come from the source.
void readWith(const std::string& reader, const std::filesystem::path& source,
              const ScratchFolder& folder) {
  if (reader == "texts") languageFile(source);
  if (reader == "menu") menuFile(source);
  if (reader == "tips") tipsFile(source);
  if (reader == "nortes") northShapesFile(source);
  if (reader == "toolbars") buttonsFile(writeIconList(folder), source, blankPicture);
  if (reader == "icons") {
    // With a.svg in the folder, the icon cases fail for the fault they name and not for an absent
    // drawing; only the case with missing.svg is meant to find no file.
    folder.write("a.svg", kSvg);
    buttonsFile(source, folder.write("t.txt", toolbars("", "")), blankPicture);
  }
}

TEST(SourceFormats, RefuseMalformedLinesNamingTheFileAndLine) {
  const std::string icons = "size = 24 24\nbackground = 0 0 0\n";
  const std::vector<Malformed> cases = {
      {"texts", "EN.txt", "Idioma = EN\nno equals sign\n", 2, "expected 'KEY = text'"},
      {"texts", "EN.txt", "Idioma = EN\n1abc = x\n", 2, "is not a key"},
      {"texts", "EN.txt", "Idioma = EN\nA[x] = x\n", 2, "is not a key"},
      {"texts", "EN.txt", "Idioma = EN\nA = x\nA = y\n", 3, "defined twice (first at line 2)"},
      {"texts", "EN.txt", "Idioma = EN\nL[] = a\nB = b\nL[] = c\n", 4, "must stay together"},
      {"texts", "EN.txt", "Idioma = EN\nL[] = a\nL = c\n", 3, "cannot also be"},
      {"texts", "EN.txt", "Idioma = EN\nQ = \"open\n", 2, "no closing"},
      {"texts", "EN.txt", "Idioma = EN\nQ = \"a\" b\n", 2, "after the closing"},
      {"texts", "EN.txt", "Idioma = EN\nQ = \"a\\q\"\n", 2, "unknown escape \\q"},
      {"texts", "EN.txt", "Idioma = EN\nA = \xC3\x28\n", 2, "not valid UTF-8"},
      {"texts", "EN.txt", "Idioma = ES\n", 0, "Idioma must be the language code"},
      {"texts", "EN.txt", "# nothing\n", 0, "holds no text"},
      {"menu", "ENmenu1.txt", "File | | \n", 1, "before the first [section]"},
      {"menu", "ENmenu1.txt", "[file_menu]\nFile | k72('x')\n", 2, "has 3 fields"},
      {"menu", "ENmenu1.txt", "[file_menu]\n[bogus]\n", 2, "unknown section [bogus]"},
      {"menu", "ENmenu1.txt", "[file_menu]\n" + kEmptyMenus + "[file_menu]\n", 8,
       "appears twice (first at line 1)"},
      {"menu", "ENmenu1.txt", "[file_menu]\n[edit_menu]\n", 0, "[ver_menu] is missing"},
      {"menu", "ENmenu1.txt", "[file_menu]\nFile||\n>> | k72('x') | t\n" + kEmptyMenus, 3,
       "needs a character other than '>'"},
      {"menu", "ENmenu1.txt", "[file_menu]\n>Open||\n" + kEmptyMenus, 2, "is its title"},
      {"menu", "ENmenu1.txt", "[file_menu]\nFile||\n>>Deep||\n" + kEmptyMenus, 3, "levels deeper"},
      {"menu", "ENmenu2.txt", "[newmenu]\n", 1, "[newmenu] has no row"},
      {"menu", "ENmenu2.txt", "[file_menu]\n", 1, "unknown section [file_menu]"},
      {"menu", "ENmenus.txt", "[newmenu]\n", 0, "named <code>menu<n>.txt"},
      {"toolbars", "toolbars.txt", "[botonera1]\n[botonera2]\n[botonera3]\n", 0,
       "[botonera4] is missing"},
      {"toolbars", "toolbars.txt", toolbars("nopicture | k72('a') | BTNa\n", ""), 3,
       "picture nopicture is not in"},
      {"toolbars", "toolbars.txt", toolbars("tiny | k72('a') | BTNa\n", ""), 3,
       "smaller than a button"},
      {"toolbars", "toolbars.txt", toolbars("tool | | BTNa\n", ""), 3, "must be filled"},
      {"toolbars", "toolbars.txt", toolbars("tool | k72('a') | BTNa\n", "tool | k72('b') | BTNb\n"),
       5, "has 4 fields"},
      {"toolbars", "toolbars.txt",
       toolbars("tool | k72('a') | BTNa\n", "tool | k72('b') | BTNb | BTNc\n"), 5,
       "exactly one [botonera2] button; 0 have"},
      {"toolbars", "toolbars.txt",
       toolbars("tool | k72('a') | BTNa\ntool | k72('a') | BTNa\n",
                "tool | k72('b') | BTNb | BTNa\n"),
       6, "exactly one [botonera2] button; 2 have"},
      {"icons", "icons.txt", "size = 24\n", 1, "two numbers"},
      {"icons", "icons.txt", "size = 24 2.5\n", 1, "whole pixels"},
      {"icons", "icons.txt", "size = 24 x\n", 1, "'x' is not a number"},
      {"icons", "icons.txt", "size = 24 24\nbackground = 1 2 0\n", 2, "from 0 to 1"},
      {"icons", "icons.txt", icons + "size = 24 24\n", 3, "size is given twice"},
      {"icons", "icons.txt", icons + "logo = missing.svg\n", 3, "no file"},
      {"icons", "icons.txt", icons + "logo = a.png\n", 3, "name = file.svg"},
      {"icons", "icons.txt", icons + "a = a.svg\na = a.svg\n", 4, "named twice"},
      {"icons", "icons.txt", "background = 0 0 0\n", 0, "'size = height width' is missing"},
      {"icons", "icons.txt", icons + "encendida = a.svg\napagada = a.svg\n", 0,
       "the picture LogoMorvela is missing"},
      {"nortes", "nortes.txt", "0 0\n", 1, "before the first [shape]"},
      {"nortes", "nortes.txt", "[shape]\n1 2 3\n", 2, "two numbers"},
      {"nortes", "nortes.txt", "[shape]\n1 abc\n", 2, "'abc' is not a number"},
      {"nortes", "nortes.txt", "[shape]\n[shape]\n0 0\n", 1, "at least one point"},
      {"nortes", "nortes.txt", "[shape]\n0 0\n[arrow]\n", 3, "expected '[shape]'"},
      {"nortes", "nortes.txt", "", 0, "holds no [shape]"},
      {"tips", "EN.txt", "one\n\"\"\n", 2, "cannot be empty"},
  };
  for (const Malformed& c : cases) {
    // A new folder for each case keeps files of the same name from an earlier case out of the way.
    ScratchFolder folder;
    const auto source = folder.write(c.name, c.content);
    std::string where = source.generic_string() + ":";
    if (c.line > 0) where += std::to_string(c.line) + ":";
    try {
      readWith(c.reader, source, folder);
      // Reached only when no reader threw. The failure is recorded and the loop goes on, so one
      // run shows the outcome of the remaining cases too.
      ADD_FAILURE() << c.name << " was accepted:\n" << c.content;
    } catch (const Error& e) {
      const std::string message = e.what();
      EXPECT_TRUE(message.starts_with(where)) << message << "\nshould start with " << where;
      EXPECT_NE(message.find(c.says), std::string::npos) << message << "\nshould say " << c.says;
    }
  }
}

}  // namespace
}  // namespace calvian::mkdata
