#include "platform/value/mat_file.h"

#include <fcntl.h>
#include <matio.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

#include "platform/value/error.h"
#include "platform/value/mat5_layout.h"
#include "platform/value/mat_variable.h"

namespace calvian::val {

namespace fs = std::filesystem;

namespace {

// matio reports problems through a log function; the last one is kept for our error message
// instead of being printed on the console.
thread_local std::string lastMatioMessage;

void keepMatioMessage(int level, char* message) {
  if ((level & (MATIO_LOG_LEVEL_ERROR | MATIO_LOG_LEVEL_CRITICAL)) && message)
    lastMatioMessage = message;
}

void installMatioLog() {
  static std::once_flag once;
  std::call_once(once, [] { Mat_LogInitFunc("calvian", keepMatioMessage); });
  lastMatioMessage.clear();
}

std::string withMatioMessage(std::string text) {
  if (!lastMatioMessage.empty()) text += " (" + lastMatioMessage + ")";
  return text;
}

Error fileError(const fs::path& file, const std::string& what) {
  return Error("'" + file.string() + "' " + what);
}

struct MatClose {
  void operator()(mat_t* m) const { Mat_Close(m); }
};
using MatPtr = std::unique_ptr<mat_t, MatClose>;

// The whole file, for checking its structure. A file this program has just written is mapped:
// the check reads the element headers and skips the data, so a large job is neither copied nor
// read in full. A file given to read is read into memory, since one truncated by someone else
// while mapped could not be read safely.
class FileView {
 public:
  enum class Source { Written, Given };
  FileView(const fs::path& file, Source source) {
    std::error_code ec;
    const auto status = fs::status(file, ec);
    if (status.type() == fs::file_type::not_found) throw fileError(file, "does not exist");
    if (ec) throw fileError(file, "cannot be read: " + ec.message());
    if (fs::is_directory(status)) throw fileError(file, "is a folder, not a MAT file");
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw fileError(file, std::string("cannot be opened: ") + std::strerror(errno));
    struct stat st {};
    const bool plain = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
    if (plain && source == Source::Written) {
      size_ = static_cast<std::size_t>(st.st_size);
      map_ = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
      if (map_ == MAP_FAILED) map_ = nullptr;
    }
    if (!map_) {
      if (plain) copy_.reserve(static_cast<std::size_t>(st.st_size));
      readAll(file, fd);
    }
    ::close(fd);
  }
  ~FileView() {
    if (map_) ::munmap(map_, size_);
  }
  FileView(const FileView&) = delete;
  FileView& operator=(const FileView&) = delete;
  std::string_view bytes() const {
    return map_ ? std::string_view(static_cast<const char*>(map_), size_) : std::string_view(copy_);
  }

 private:
  void* map_ = nullptr;
  std::size_t size_ = 0;
  std::string copy_;

  void readAll(const fs::path& file, int fd) {
    char buffer[1 << 16];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n == 0) break;
      if (n < 0) {
        if (errno == EINTR) continue;
        const int error = errno;
        ::close(fd);
        throw fileError(file, std::string("cannot be read: ") + std::strerror(error));
      }
      copy_.append(buffer, static_cast<std::size_t>(n));
    }
  }
};

// The number of variables of a sound level-5 file; throws Error naming the file otherwise.
std::size_t checkLevel5Layout(const fs::path& file) {
  const FileView view(file, FileView::Source::Given);
  try {
    return checkMat5Layout(view.bytes());
  } catch (const Error& e) {
    throw fileError(file, e.what());
  }
}

Value readValue(const fs::path& file, const matvar_t& var) {
  try {
    return fromMatvar(var);
  } catch (const Error& e) {
    throw fileError(file,
                    std::string("variable '") + (var.name ? var.name : "") + "': " + e.what());
  }
}

MatPtr openForReading(const fs::path& file) {
  MatPtr mat(Mat_Open(file.c_str(), MAT_ACC_RDONLY));
  if (!mat) throw fileError(file, withMatioMessage("cannot be opened as a MAT file"));
  if (Mat_GetVersion(mat.get()) != MAT_FT_MAT5) throw fileError(file, "is not a level-5 MAT file");
  return mat;
}

bool isVariableName(const std::string& name) {
  if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0]))) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

// A temporary file beside the target, removed unless it was renamed over the target.
class TempFile {
 public:
  explicit TempFile(const fs::path& target) {
    std::string hidden(1, '.');
    hidden += target.filename().string();
    hidden += ".XXXXXX";
    std::string pattern = (target.parent_path() / hidden).string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
      throw fileError(target, std::string("cannot be written: no temporary file in its folder (") +
                                  std::strerror(errno) + ")");
    ::close(fd);
    path_ = pattern;
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  const fs::path& path() const { return path_; }
  void renameOver(const fs::path& target) {
    if (std::rename(path_.c_str(), target.c_str()) != 0)
      throw fileError(target, std::string("cannot be replaced: ") + std::strerror(errno));
    path_.clear();
  }

 private:
  fs::path path_;
};

// The permissions the saved file gets: those of the file it replaces, or the usual ones.
mode_t modeFor(const fs::path& target) {
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) return st.st_mode & 07777;
  const mode_t mask = ::umask(0);  // the only way to read the mask; put back at once
  ::umask(mask);
  return 0666 & ~mask;
}

// Flushes a file (or folder) to the disk; returns the error number, 0 when all went well.
int syncFile(const fs::path& file, int flags) {
  const int fd = ::open(file.c_str(), flags);
  if (fd < 0) return errno;
  const int error = (::fsync(fd) == 0 || errno == EINVAL) ? 0 : errno;
  ::close(fd);
  return error;
}

void writeVariables(const fs::path& target, const fs::path& temp, const MatVariables& variables,
                    matio_compression compression) {
  std::vector<MatvarPtr> vars;
  vars.reserve(variables.size());
  for (const auto& [name, value] : variables) vars.push_back(toMatvar(name.c_str(), value));

  MatPtr mat(Mat_CreateVer(temp.c_str(), nullptr, MAT_FT_MAT5));
  if (!mat) throw fileError(target, withMatioMessage("cannot be written"));
  for (std::size_t i = 0; i < vars.size(); ++i)
    if (Mat_VarWrite(mat.get(), vars[i].get(), compression) != 0)
      throw fileError(target, withMatioMessage("cannot be written: variable '" +
                                               variables[i].first + "' failed"));
  if (Mat_Close(mat.release()) != 0) throw fileError(target, withMatioMessage("cannot be written"));
  // matio does not always report a short write (disk full, size limit): check what landed.
  std::size_t written = 0;
  try {
    written = checkMat5Layout(FileView(temp, FileView::Source::Written).bytes());
  } catch (const Error& e) {
    throw fileError(target, std::string("cannot be written: the written data are incomplete (") +
                                e.what() + ")");
  }
  if (written != vars.size())
    throw fileError(target, "cannot be written: the written data are incomplete");
  if (const int error = syncFile(temp, O_RDONLY))
    throw fileError(target, std::string("cannot be written: ") + std::strerror(error));
}

}  // namespace

MatVariables loadMat(const fs::path& file) {
  installMatioLog();
  const std::size_t count = checkLevel5Layout(file);
  MatPtr mat = openForReading(file);
  MatVariables out;
  out.reserve(count);
  for (std::size_t k = 0; k < count; ++k) {
    MatvarPtr var(Mat_VarReadNext(mat.get()));
    if (!var)
      throw fileError(file, withMatioMessage("is corrupt (variable " + std::to_string(k + 1) +
                                             " cannot be read)"));
    // An unnamed element is the runtime's subsystem data, not a variable.
    if (!var->name || !*var->name) continue;
    out.emplace_back(var->name, readValue(file, *var));
  }
  return out;
}

MatVariables loadMat(const fs::path& file, const std::vector<std::string>& names) {
  installMatioLog();
  checkLevel5Layout(file);
  MatPtr mat = openForReading(file);
  MatVariables out;
  for (const std::string& name : names) {
    if (findVariable(out, name)) continue;
    MatvarPtr var(Mat_VarRead(mat.get(), name.c_str()));
    if (var) out.emplace_back(name, readValue(file, *var));
  }
  return out;
}

void saveMat(const fs::path& file, const MatVariables& variables) {
  saveMat(file, variables, MatCompression::None);
}

void saveMat(const fs::path& file, const MatVariables& variables, MatCompression compression) {
  installMatioLog();
  std::set<std::string> seen;
  for (const auto& [name, value] : variables) {
    if (!isVariableName(name))
      throw fileError(file, "cannot be written: '" + name + "' is not a valid variable name");
    if (!seen.insert(name).second)
      throw fileError(file, "cannot be written: variable '" + name + "' is given twice");
  }
  // Write through a symbolic link rather than replacing the link by a file.
  std::error_code ec;
  fs::path target = file;
  if (fs::is_symlink(file, ec))
    if (fs::path resolved = fs::weakly_canonical(file, ec); !ec) target = resolved;
  if (fs::is_directory(target, ec)) throw fileError(file, "cannot be written: it is a folder");

  TempFile temp(target);
  writeVariables(file, temp.path(), variables,
                 compression == MatCompression::Zlib ? MAT_COMPRESSION_ZLIB : MAT_COMPRESSION_NONE);
  if (::chmod(temp.path().c_str(), modeFor(target)) != 0)
    throw fileError(file, std::string("cannot be written: ") + std::strerror(errno));
  temp.renameOver(target);
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  syncFile(folder, O_RDONLY | O_DIRECTORY);  // the new name on the disk too; best effort
}

const Value* findVariable(const MatVariables& variables, std::string_view name) {
  for (const auto& [n, v] : variables)
    if (n == name) return &v;
  return nullptr;
}

}  // namespace calvian::val
