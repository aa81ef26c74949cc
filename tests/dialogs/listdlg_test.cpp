/*
 * Covers the plain list dialog in single and multiple mode: what each way of ending it returns,
 * when Select all is enabled, how the window makes room for that button, and how name/value pairs
 * are read. Steps are queued on user first and played while listdlg waits, so a look at a control
 * has to be queued too. A result pairs the selected item numbers, counted from 1, with a value of
 * 1 for acceptance and 0 for Cancel or the close box.
 */
#include "dialogs/listdlg.h"

#include <gtest/gtest.h>

#include "dialog_fixture.h"

namespace calvian::dialogs {
namespace {

using val::Value;

class Listdlg : public DialogTest {
 protected:
  // Fields not set here keep their defaults; the height check in the multiple mode test relies on
  // that.
  ListdlgOptions capas(std::string mode = "single") {
    ListdlgOptions o;
    o.listString = {"0", "cotas", "bordes", "textos"};
    o.selectionMode = std::move(mode);
    return o;
  }
};

TEST_F(Listdlg, OkDoubleClickCancelAndCloseGiveTheirResults) {
  struct Case {
    const char* description;
    // Queues its steps on the fixture it is given, so it must be called before listdlg.
    std::function<void(Listdlg&)> script;
    std::vector<int> selection;
    int value;
  };
  // An untouched list returns its first item. The double click ends the dialog by itself, so that
  // script has no press of OK, and a pick followed by Cancel is discarded.
  const std::vector<Case> cases = {
      {"OK untouched", [](Listdlg& t) { t.user.press("ok_btn"); }, {1}, 1},
      {"pick and OK", [](Listdlg& t) { t.user.pick("listbox", 2).press("ok_btn"); }, {2}, 1},
      {"double click", [](Listdlg& t) { t.user.pick("listbox", 3, true); }, {3}, 1},
      {"Cancel", [](Listdlg& t) { t.user.pick("listbox", 2).press("cancel_btn"); }, {}, 0},
      {"close box", [](Listdlg& t) { t.user.close("Capa"); }, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    c.script(*this);
    ListdlgOptions o = capas();
    o.name = "Capa";
    const ListdlgResult r = listdlg(o);
    EXPECT_EQ(r.selection, c.selection);
    EXPECT_EQ(r.value, c.value);
    EXPECT_TRUE(windows().empty());
    EXPECT_FALSE(hg::isappdata(hg::kRoot, "ListDialogAppData"));
  }
}

TEST_F(Listdlg, SelectAllFollowsTheCountOfSelectedItems) {
  std::vector<std::string> states;
  auto look = [&](const char* what) {
    // The step refers to states and runs later, inside listdlg, so states must still be alive
    // then.
    user.then(what, [&] { states.push_back(hg::get(tagged("selectall_btn"), "Enable").str()); });
  };
  look("at the start");
  // Selects three of the four items, which leaves something to add and enables the button.
  user.pick("listbox", std::vector<double>{1, 2, 3});
  look("one deselected");
  user.press("selectall_btn");
  look("after select all");
  user.press("ok_btn");
  // The upper-case spelling must be accepted as multiple mode.
  ListdlgOptions o = capas("MULTIPLE");
  o.initialValue = {1, 2, 3, 4};
  const ListdlgResult r = listdlg(o);
  EXPECT_EQ(states, (std::vector<std::string>{"off", "on", "off"}));
  EXPECT_EQ(r.selection, (std::vector<int>{1, 2, 3, 4}));

  // Only the counts are compared.
  states.clear();
  look("repeated initial values");
  user.press("cancel_btn");
  o.listString = {"a", "b", "c"};
  // Three entries against three items disable the button, although they name just item 1.
  o.initialValue = {1, 1, 1};
  listdlg(o);
  EXPECT_EQ(states, (std::vector<std::string>{"off"}));
}

TEST_F(Listdlg, MultipleModeMakesRoomForSelectAll) {
  // Opens and cancels one dialog, and returns the window height and the list's bottom edge in that
  // order.
  auto heightAndListBottom = [&](const std::string& mode) {
    std::array<double, 2> got{};
    user.then("look", [&] {
      const hg::Handle list = tagged("listbox");
      const hg::Handle w = hg::figureOf(list);
      got = {hg::get(w, "Position").number(3), hg::pixelPosition(list).y};
    });
    user.press("cancel_btn");
    listdlg(capas(mode));
    return got;
  };
  const auto single = heightAndListBottom("single");
  const auto multiple = heightAndListBottom("multiple");
  // The added height lies below the list: the window grows by 26 and the list's bottom edge rises
  // by the same 26.
  EXPECT_NEAR(multiple[0] - single[0], 26, 1e-9);
  EXPECT_NEAR(multiple[1] - single[1], 26, 1e-6);
  // With every default: 382 + ex per prompt line, ex = 1.7 x the default font size.
  EXPECT_NEAR(single[0], 382, 1e-9);
}

TEST_F(Listdlg, PairsAreReadInAnyCaseAndBadOnesFailBeforeAnyWindow) {
  user.pick("listbox", 2).press("ok_btn");
  // Rows of a text matrix serve as items just as a cell does, and an empty initial value is
  // accepted.
  const ListdlgResult r =
      listdlgFromArgs({"ListString", Value::textRows({"uno", "dos"}), "SelectionMode", "single",
                       "OKstring", "Aprobar", "TTCancelString", "No", "initialvalue", Value()});
  EXPECT_EQ(r.selection, (std::vector<int>{2}));
  EXPECT_TRUE(r.ok());

  struct Bad {
    std::vector<Value> args;
    std::string message;
  };
  // The first list has a name without a value. The last one is properly paired but lacks the one
  // required name.
  const std::vector<Bad> bad = {
      {{"ListString"}, "Arguments to LISTDLG must come param/value in pairs."},
      {{"ListString", Value::cellRow({Value("a")}), "Colour", "red"},
       "Unknown parameter name passed to LISTDLG.  Name was Colour"},
      {{"Name", "x"}, "ListString parameter is required."},
  };
  for (const Bad& b : bad) {
    try {
      // No step is queued, so a call that opened its window would have nobody to close it.
      listdlgFromArgs(b.args);
      ADD_FAILURE() << b.message;
    } catch (const Error& e) {
      EXPECT_EQ(e.what(), b.message);
    }
  }
  EXPECT_TRUE(windows().empty());
}

}  // namespace
}  // namespace calvian::dialogs
