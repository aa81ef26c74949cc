/*
 * Prepares the program state that the settings dialogs work on and offers lookups of controls by
 * tag. A derived fixture may open a dialog in its own constructor, since this base is complete by
 * then.
 */
#pragma once

#include <string>

#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/value/mat_file.h"
#include "program_test_support.h"
#include "scripted_dialogs.h"
#include "scripted_user.h"

namespace calvian::test {

// The English texts, the preferences the settings dialogs read, a status line to write to,
// a scripted user and scripted standard dialogs.
class SettingsTest : public ProgramTest {
 protected:
  SettingsTest() {
    programState().TEXTOS = englishTexts();
    val::Value prefs = val::Value::structure();
    prefs.setField("POSsetearformato", val::Value::row({0.45, 0.38, 0.4, 0.58}));
    prefs.setField("POSsethelpdir", val::Value::row({0.3, 0.3, 0.3, 0.3}));
    prefs.setField("HelpHOME", val::Value("/opt/calvian/share"));
    prefs.setField("Directorio", val::Value(home.path().string()));
    programState().valoresPorDefecto = prefs;
    // Kept invisible; it is there to own the status text that status() reads.
    const hg::Handle fig = hg::create(hg::Type::Figure, hg::kRoot, {{"Visible", "off"}});
    programState().fig = fig;
    programState().infoHandle =
        hg::create(hg::Type::Uicontrol, fig, {{"Style", "text"}, {"Tag", "Informacion"}});
  }

  // Answers the root when nothing carries the tag, so a test can compare with hg::kRoot to see
  // that a window is gone. If several objects share the tag, the first found is used.
  static hg::Handle tagged(const std::string& tag) {
    const hg::Handles found = hg::findall(hg::kRoot, hg::Query().tag(tag));
    return found.empty() ? hg::kRoot : found.front();
  }
  static std::string stringOf(const std::string& tag) {
    return hg::get(tagged(tag), "String").str();
  }
  // number(0) reads the first element of the value.
  static double valueOf(const std::string& tag) { return hg::get(tagged(tag), "Value").number(0); }
  std::string status() const { return hg::get(programState().infoHandle, "String").str(); }
  std::string preference(const char* field) const {
    return programState().valoresPorDefecto.field(field).str();
  }

  hg::ScriptedUser user;
  hg::ScriptedDialogs dialogs;
};

}  // namespace calvian::test
