// The help trees of both languages: the same pages in each, every page with real content, and
// every link leading to a page or picture that exists.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path kHelp = fs::path(CALVIAN_DATA_SOURCE) / "help";

// Paths are kept relative to the language folder and with forward slashes, so that the two sets
// can be compared with each other and with the literals in the test. Files with another extension,
// such as pictures, are left out. A missing language folder makes the iterator throw.
std::set<std::string> pagesOf(const std::string& language) {
  std::set<std::string> pages;
  for (const auto& e : fs::recursive_directory_iterator(kHelp / language))
    if (e.is_regular_file() && e.path().extension() == ".htm")
      pages.insert(fs::relative(e.path(), kHelp / language).generic_string());
  return pages;
}

// Reading in binary keeps the byte count equal to the file's size. A file that cannot be opened
// gives an empty string instead of an error.
std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Pages that only frame or list the others.
bool isFramePage(const std::string& page) {
  return page == "html/contents_ppal.htm" || page == "html/contents_blanco.htm";
}

TEST(HelpPages, BothLanguagesHoldTheSamePagesEachWithContentAndLinksThatResolve) {
  const std::set<std::string> en = pagesOf("EN"), es = pagesOf("ES");
  EXPECT_EQ(en, es);
  // The pages the program opens itself.
  for (const char* page :
       {"index.htm", "demos.htm", "html/bienvenido.htm", "html/crearcurvasnivel/index.htm",
        "html/crearperfiles/index.htm", "html/calcularvolumenes/index.htm",
        "html/desplegando3D/index.htm", "html/entidadescomplejas/dibujandorectangulos.htm"})
    EXPECT_TRUE(en.count(page)) << page;

  // Group 1 stops at a quote, '#' or ':', so "a.htm#top" yields a.htm, while "#top" and addresses
  // with a scheme do not match at all and are not checked.
  const std::regex link(R"re((?:href|src)="([^"#:]+)(?:#[^"]*)?")re", std::regex::icase);
  const std::regex paragraph(R"(<p>)");
  for (const char* language : {"EN", "ES"}) {
    for (const std::string& page : pagesOf(language)) {
      SCOPED_TRACE(std::string(language) + "/" + page);
      const fs::path file = kHelp / language / page;
      const std::string text = read(file);
      // Frame pages skip only the content check; their links are still followed below.
      if (!isFramePage(page)) {
        const auto paragraphs =
            std::distance(std::sregex_iterator(text.begin(), text.end(), paragraph), {});
        EXPECT_GE(paragraphs, 2) << "a page says what its tool is for and how to use it";
        EXPECT_GE(text.size(), 450u) << "more than a sentence";
      }
      for (auto m = std::sregex_iterator(text.begin(), text.end(), link);
           m != std::sregex_iterator(); ++m) {
        // Links are relative to the folder of the page that holds them, not to the language root.
        const fs::path target = file.parent_path() / (*m)[1].str();
        EXPECT_TRUE(fs::exists(target)) << "broken link " << (*m)[1];
      }
    }
  }
}

TEST(HelpPages, DemonstrationsWalkThroughTheWholeWork) {
  // The steps are searched byte for byte, so the page must hold the '›' itself in this source's
  // encoding, not as an HTML entity.
  const std::string en = read(kHelp / "EN" / "demos.htm");
  for (const char* step :
       {"File › New", "File › Import › Points", "Calculate › Terrain model",
        "Calculate › Contour lines", "Calculate › Profiles", "Calculate › Volumes"})
    EXPECT_NE(en.find(step), std::string::npos) << step;
  const std::string es = read(kHelp / "ES" / "demos.htm");
  for (const char* step :
       {"Archivo › Nuevo", "Archivo › Importar › Puntos", "Calcular › Modelo del terreno",
        "Calcular › Curvas de nivel", "Calcular › Perfiles", "Calcular › Volúmenes"})
    EXPECT_NE(es.find(step), std::string::npos) << step;
}

}  // namespace
