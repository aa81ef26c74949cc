// F1 over the tools of the main window's line palette, as a user asks for help: the palette opened
// by its corner button, the pointer resting on a shown tool, the key pressed, and the browser
// opening that tool's page.
#include <gtest/gtest.h>

#include <string>

#include "platform/graphics/events.h"
#include "platform/graphics/units.h"
#include "settings/help_location.h"
#include "user_program.h"

namespace calvian {
namespace {

class ContextHelpKeysTest : public test::UserProgramTest {
 protected:
  // The pointer moved onto the middle of a toolbar button, then F1 in the main window.
  void helpOver(const std::string& tag) {
    const hg::Handles found = hg::findall(fig(), hg::Query().tag(tag));
    ASSERT_EQ(found.size(), 1u) << tag;
    const hg::Handle button = found[0];
    ASSERT_TRUE(visible(button)) << tag;
    const hg::PixelRect at = hg::pixelPosition(button);
    user.then("pointer over " + tag,
              [&] { hg::mouseMotion(fig(), at.x + at.w / 2, at.y + at.h / 2); });
    user.key("", "f1").run();
  }
  std::string page() const { return home.read("main.htm"); }
  bool shows(const std::string& frame, const std::string& file) const {
    return page().find("NAME=\"" + frame + "\" SRC=\"" + file + "\"") != std::string::npos;
  }
};

TEST_F(ContextHelpKeysTest, EachSegmentToolOpensItsOwnPage) {
  struct Case {
    const char* button;
    const char* page;
  };
  const Case cases[] = {
      {"BTNsegmentoAPartirDe", "html/entidadessimples/L_dada.htm"},
      {"BTNsegmentoAPartirDeFormandoAngulo", "html/entidadessimples/L_Ang_dada.htm"},
      {"BTNsegmentoAPartirDeFormandoAnguloAzimuth", "html/entidadessimples/L_Ang_Azim_dada.htm"},
      {"BTNunirPoligonales", "html/modificandoentidades/uniryseparar.htm"},
  };
  press(fig(), "BTNBotoneraFlotanteDibujarLineas");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    helpOver(c.button);
    EXPECT_TRUE(shows("main", c.page)) << page();
    EXPECT_FALSE(shows("main", "html/bienvenido.htm"));
    ASSERT_FALSE(dialogs.pagesOpened().empty());
    EXPECT_EQ(dialogs.pagesOpened().back(), settings::addressOf((home / "main.htm").string()));
  }
}

}  // namespace
}  // namespace calvian
