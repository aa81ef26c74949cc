#pragma once

// A scripted user for tests that take many routes through the started program: whatever box
// the program waits on that nobody scripted is answered as a user in a hurry answers it.
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/events.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "scripted_dialogs.h"
#include "scripted_user.h"
#include "state/program_state.h"
#include "state/tool_windows_state.h"

namespace calvian::test {

// A user who, when the program waits on a box nobody scripted, answers it as a user in a hurry:
// Yes (or the first choice) to a question, OK to a message, the close box to anything else.
class HurriedUser : public hg::ScriptedUser {
 public:
  // The button of a question: "Btn1" is Yes, "Btn2" No.
  std::string questionButton = "Btn1";
  std::vector<std::string> answered;

  void waitUntil(const std::function<bool()>& finished, std::string_view what) override {
    int answers = 0;
    while (!finished()) {
      if (pending() == 0) {
        if (++answers > 12)
          throw hg::WaitNotScripted("no end to the boxes of " + std::string(what));
        answerNewestBox(what);
      }
      ScriptedUser::waitUntil([&] { return finished() || pending() == 0; }, what);
    }
  }

 private:
  void answerNewestBox(std::string_view what) {
    const ToolWindowsState& t = toolWindows();
    const std::set<hg::Handle> windows = {programState().fig, t.cniv_fig, t.perf_fig, t.vol_fig,
                                          t.figuraMDT,        t.mdt_fig,  t.acot_fig, t.redond_fig};
    for (hg::Handle f : hg::allChildren(hg::kRoot)) {
      if (hg::typeOf(f) != hg::Type::Figure || hg::get(f, "Visible").str() != "on" ||
          windows.count(f))
        continue;
      answered.push_back(hg::get(f, "Name").str() + " (" + std::string(what) + ")");
      for (const std::string& tag : {questionButton, std::string("OKButton")}) {
        const hg::Handles b = hg::findobj(f, hg::Query().tag(tag).type(hg::Type::Uicontrol));
        if (!b.empty() && hg::whyUnreachable(b.front()).empty()) {
          in(f).press(tag).in(hg::kRoot);
          return;
        }
      }
      then("close the box", [f] { hg::closeRequest(f); });
      return;
    }
    throw hg::WaitNotScripted("the program waits on no box: " + std::string(what));
  }
};

// The standard dialogs as the same user answers them: a file, colour or font dialog nobody
// scripted is cancelled.
class HurriedDialogs : public hg::ScriptedDialogs {
 public:
  std::optional<hg::FileChoice> openFile(const hg::FileRequest& r) override {
    if (pending() > 0) return ScriptedDialogs::openFile(r);
    return std::nullopt;
  }
  std::optional<hg::FileChoice> saveFile(const hg::FileRequest& r) override {
    if (pending() > 0) return ScriptedDialogs::saveFile(r);
    return std::nullopt;
  }
  std::optional<hg::Rgb> chooseColor(const std::optional<hg::Rgb>& initial,
                                     const std::string& title) override {
    if (pending() > 0) return ScriptedDialogs::chooseColor(initial, title);
    return std::nullopt;
  }
  std::optional<hg::FontChoice> chooseFont(const hg::FontChoice& initial,
                                           const std::string& title) override {
    if (pending() > 0) return ScriptedDialogs::chooseFont(initial, title);
    return std::nullopt;
  }
};

}  // namespace calvian::test
