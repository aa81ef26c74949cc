#include "app/job_name.h"

#include "state/program_state.h"

namespace calvian {
namespace {

// The path the job was last given; the job has a file only while nombreTrabajo still names it.
std::string& namedPath() {
  static std::string path;
  return path;
}

}  // namespace

void nameJob(const std::string& path) {
  namedPath() = path;
  programState().nombreTrabajo = path;
}

void untitleJob() {
  namedPath().clear();
  programState().nombreTrabajo = texto("SINTITULO");
}

bool jobIsUntitled() {
  return namedPath().empty() || programState().nombreTrabajo != namedPath();
}

void retitleUntitledJob() {
  if (jobIsUntitled()) untitleJob();
}

}  // namespace calvian
