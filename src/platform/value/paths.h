#pragma once

#include <filesystem>

namespace calvian::val {

// The program's read-only data folder: <folder of the executable>/../share/calvian, which is
// the same in the build tree and in an install. CALVIAN_SHARE (an absolute path) overrides it.
std::filesystem::path shareDir();

// The folder of the running executable (where the helper programs are found).
std::filesystem::path executableDir();

// The user's folder for writable files (preferences, helper settings, context help):
// $CALVIAN_HOME when set, else $XDG_CONFIG_HOME/calvian, else ~/.config/calvian.
// Created (with its parents) when missing; throws Error when that is impossible.
std::filesystem::path userDir();

}  // namespace calvian::val
