#pragma once

#include <string>

namespace calvian {

struct FoundProgram {
  bool found = false;
  std::string foundAt;  // the folder as written in PATH; empty when not found
};

// Whether a program can be run by name: its file name (a folder part is dropped) is looked for,
// as an executable regular file, in the folders of the PATH environment variable split at ":",
// in order (empty parts are skipped), then in the process's current folder (found there, foundAt
// is that folder's absolute path, so the program is run by its full path); no extension is added. A
// typed absolute path names its own file and is accepted when that file is executable. An empty
// name is never found.
FoundProgram lookFileInDOSpath(const std::string& name);

}  // namespace calvian
