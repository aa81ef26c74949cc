/*
 * Drives the proxy window through scripted presses and typing, then compares the preferences and
 * the bytes of the text file with what is expected. The proxy preferences are set before the
 * window opens, because opening reads them to enable the controls and may already correct PROXY.
 * Where a script closes the window, it is given before uiwait, which returns once the window is
 * gone.
 */
#include "settings/proxy_export.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/graphics/delete_objects.h"
#include "platform/graphics/waits.h"
#include "settings/txt_file.h"
#include "settings_test_support.h"
#include "shown_texts.h"

namespace calvian::settings {
namespace {

using val::Value;

class ProxyDialogTest : public test::SettingsTest {
 protected:
  ProxyDialogTest() {
    registerProxyDialog();
    programState().valoresPorDefecto.setField("POSProxy", Value::row({0.2, 0.4, 0.6, 0.2}));
  }
  // The preferences' proxy fields; a null text leaves a field out.
  void proxyFields(const Value* proxy, const char* address, const char* port) {
    // Old fields go first, so a case cannot inherit a value from the one before it. PROXY comes as
    // a pointer because absent and 0 are different starting points.
    Value& p = programState().valoresPorDefecto;
    for (const char* f : {"PROXY", "PROXYAddress", "PROXYPort"})
      if (p.findField(f)) p.removeField(f);
    if (proxy) p.setField("PROXY", *proxy);
    if (address) p.setField("PROXYAddress", Value(address));
    if (port) p.setField("PROXYPort", Value(port));
  }
  hg::Handle open() {
    return proxy_export({{"position", preferenceValue("POSProxy")}, {"units", "normalized"}});
  }
  Value preferenceValue(const char* f) const { return programState().valoresPorDefecto.field(f); }
  static bool enabled(const char* tag) { return hg::get(tagged(tag), "Enable").isText("on"); }
  static std::string txtBytes() {
    std::ifstream in(txtFilePath(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::string lines() const {
    return texto("INFOCalculoRemoto") + "\n" + texto("INFOProcesando") + "\n";
  }
};

TEST_F(ProxyDialogTest, EnableStatesAtOpening) {
  const Value one(1.0), zero(0.0);
  struct Case {
    const char* name;
    const Value* proxy;
    const char* address;
    const char* port;
    double ticked;  // the box
    bool text1, edit1, text2, edit2;
    const char* edit1Shows;
    const char* edit2Shows;
    double proxyAfter;
  };
  // A label is enabled when its text is not empty, an edit only if PROXY is also 1 after opening.
  // With an address but no port, PROXY stays 1 and the address can be edited, yet the box is
  // unticked because that needs both texts. An empty address turns PROXY 1 into 0, which disables
  // the port's edit although "8080" is shown.
  const Case cases[] = {
      {"no fields", nullptr, nullptr, nullptr, 0, false, false, false, false, "", "", 0},
      {"PROXY 1, empty address", &one, "", "8080", 0, false, false, true, false, "", "8080", 0},
      {"address and port", &one, "10.0.0.7", "3128", 1, true, true, true, true, "10.0.0.7", "3128",
       1},
      {"address without port", &one, "10.0.0.7", "", 0, true, true, false, false, "10.0.0.7", "",
       1},
      {"PROXY 0 with both", &zero, "10.0.0.7", "3128", 0, true, false, true, false, "10.0.0.7",
       "3128", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    proxyFields(c.proxy, c.address, c.port);
    const hg::Handle w = open();
    EXPECT_EQ(valueOf("checkbox1"), c.ticked);
    EXPECT_EQ(enabled("text1"), c.text1);
    EXPECT_EQ(enabled("edit1"), c.edit1);
    EXPECT_EQ(enabled("text2"), c.text2);
    EXPECT_EQ(enabled("edit2"), c.edit2);
    EXPECT_EQ(stringOf("edit1"), c.edit1Shows);
    EXPECT_EQ(stringOf("edit2"), c.edit2Shows);
    EXPECT_EQ(preferenceValue("PROXY").number(0), c.proxyAfter);
    EXPECT_EQ(preference("PROXYAddress"), c.address ? c.address : "");
    EXPECT_EQ(hg::get(w, "Name").str(), texto("PROXYProxerServer"));
    hg::deleteObject(w);
  }
  // Ticking the box enables all four.
  proxyFields(&zero, "10.0.0.7", "3128");
  const hg::Handle w = open();
  user.press("checkbox1").press("pushbutton2");
  hg::uiwait(w);
  EXPECT_FALSE(hg::ishandle(w));
}

TEST_F(ProxyDialogTest, AceptarStoresAsTypedAndWritesLineFeedLines) {
  struct Case {
    const char* name;
    bool tick;
    const char* address;
    const char* port;
    double proxy;
    std::string tail;  // what follows the two text lines
  };
  // PROXY becomes 1 only with the box ticked and an address typed; an empty port still counts and
  // leaves an empty line in the file. With the box off both texts reach the preferences, but not
  // the file.
  const Case cases[] = {
      {"proxy on", true, "proxy.survey.local", "8080", 1, "proxy.survey.local\n8080\n"},
      {"blanks kept", true, " 10.0.0.7 ", "", 1, " 10.0.0.7 \n\n"},
      {"box off", false, "proxy.survey.local", "8080", 0, ""},
      {"empty address", true, "", "8080", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    proxyFields(nullptr, nullptr, nullptr);
    const hg::Handle w = open();
    // Differs from the position the window opened at, so the last check proves that accepting
    // stores where the window stands.
    hg::set(w, "Position", Value::row({0.25, 0.35, 0.5, 0.25}));
    // With no stored fields the box starts unticked and both edits disabled, so the box is pressed
    // before typing; the row with the box off presses it again afterwards.
    user.press("checkbox1").type("edit1", c.address).type("edit2", c.port);
    if (!c.tick) user.press("checkbox1");
    user.press("pushbutton1");
    hg::uiwait(w);
    EXPECT_FALSE(hg::ishandle(w));
    EXPECT_EQ(txtBytes(), lines() + c.tail);
    EXPECT_EQ(preferenceValue("PROXY").number(0), c.proxy);
    EXPECT_EQ(preference("PROXYAddress"), c.address);
    EXPECT_EQ(preference("PROXYPort"), c.port);
    EXPECT_EQ(preferenceValue("POSProxy"), Value::row({0.25, 0.35, 0.5, 0.25}));
  }
}

TEST_F(ProxyDialogTest, CancelarKeepsTheFileAndTheFields) {
  // The carriage return would show up a rewrite, since accepting ends lines with a line feed
  // alone.
  home.write("TXT.TXT", "as it was\r\n");
  proxyFields(nullptr, "10.0.0.7", "3128");
  const hg::Handle w = open();
  user.press("checkbox1").type("edit1", "other").type("edit2", "1").press("pushbutton2");
  hg::uiwait(w);
  EXPECT_EQ(txtBytes(), "as it was\r\n");
  EXPECT_EQ(preference("PROXYAddress"), "10.0.0.7");
  EXPECT_EQ(preference("PROXYPort"), "3128");
  EXPECT_EQ(preferenceValue("PROXY").number(0), 0);  // the opening completed it
}

TEST_F(ProxyDialogTest, AnUnwritableFileIsReportedAndTheWindowStaysOpen) {
  std::filesystem::create_directory(txtFilePath());  // a folder where the file should be
  proxyFields(nullptr, nullptr, nullptr);
  const hg::Handle w = open();
  std::string shown;
  user.press("checkbox1").type("edit1", "proxy.survey.local").type("edit2", "8080");
  user.press("pushbutton1").then("read", [&] { shown = test::shownTexts(); }).press("OKButton");
  // Checked as a step of the script, because pushbutton2 then closes the window and the handle is
  // gone after uiwait.
  user.then("still open", [&] { EXPECT_TRUE(hg::ishandle(w)); }).press("pushbutton2");
  hg::uiwait(w);
  EXPECT_NE(shown.find(txtFilePath().string()), std::string::npos) << shown;
  // The typed address must not reach the preferences when the write fails; PROXY is the 0 that
  // opening gave it.
  EXPECT_EQ(preference("PROXYAddress"), "");
  EXPECT_EQ(preferenceValue("PROXY").number(0), 0);
}

}  // namespace
}  // namespace calvian::settings
