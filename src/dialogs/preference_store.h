#pragma once

#include <string>
#include <vector>

#include "platform/value/value.h"

// The dialog preferences kept between runs: a value per group and name, in the file uiprefs.mat of
// the user's folder. A dialog registers the preferences it asks, so that they can all be reset to
// "ask" at once.
namespace calvian::dialogs {

// The stored value; when none is stored, `defaultValue` is stored and returned.
val::Value getpref(const std::string& group, const std::string& pref,
                   const val::Value& defaultValue);
// Stores a value.
void setpref(const std::string& group, const std::string& pref, const val::Value& value);
// Registers a dialog preference with its possible values.
void addDialogPref(const std::string& group, const std::string& pref,
                   const std::vector<std::string>& values);
// Sets every registered dialog preference back to "ask".
void resetDialogPrefs();

}  // namespace calvian::dialogs
