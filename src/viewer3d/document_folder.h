#pragma once

#include <string>

// File names and folders of the viewer's documents and pictures. The program never changes its
// current folder: choosers get the jobs folder as their start folder.
namespace calvian::viewer3d {

// A path split as the user reads it: "/a/b.c.fig" gives "/a", "b.c", ".fig"; ".fig" gives "", "",
// ".fig"; a name without a dot has no extension.
struct FileParts {
  std::string folder;  // without a trailing '/', except for the root folder "/"
  std::string name;
  std::string ext;  // with its leading "."
};
FileParts fileparts(const std::string& path);
// The folder and the file joined by one '/'; an empty folder gives the bare file.
std::string fullfile(const std::string& folder, const std::string& file);

// The jobs folder DirectorioTrabajos while it names a folder; else empty, which a chooser takes
// as the user's home folder.
std::string documentFolder();
// The jobs folder, or the user's home folder when it names none: where a bare name is written.
std::string writeFolder();
// Stores a folder a chooser returned (without its trailing '/') as DirectorioTrabajos.
void rememberDocumentFolder(const std::string& folder);

}  // namespace calvian::viewer3d
