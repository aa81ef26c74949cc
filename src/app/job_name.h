#pragma once

#include <string>

// Whether the job has a file of its own. nombreTrabajo holds the file's path, or the untitled text
// of the language in use; that text changes with the language, so the fact is kept apart from it.
namespace calvian {

// The job now has this file (a completed save as, an opened job): nombreTrabajo names it.
void nameJob(const std::string& path);
// The job has no file (start, new job, a reopened 3-D view): nombreTrabajo holds the untitled
// text of the current language.
void untitleJob();
// Whether the job was never saved or opened under a file name.
bool jobIsUntitled();
// After a language switch an untitled job takes the new language's untitled text.
void retitleUntitledJob();

}  // namespace calvian
