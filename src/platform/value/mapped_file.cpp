/*
 * Maps a regular file read-only and gives the mapping a single owner, which unmaps it when
 * destroyed. Moving empties the source, so a mapping is released only once.
 */
#include "platform/value/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace calvian::val {

std::optional<MappedFile> MappedFile::open(const std::filesystem::path& path, Pages pages) {
  // Not held up by a pipe or a device without a writer: only a regular file is mapped.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  void* map = nullptr;
  // mmap refuses a length of zero, so an empty file skips it and keeps a null map, which gives an
  // empty view and nothing to unmap.
  if (regular && st.st_size > 0)
    map = ::mmap(nullptr, std::size_t(st.st_size), PROT_READ,
                 MAP_PRIVATE | (pages == Pages::AllAtOnce ? MAP_POPULATE : 0), fd, 0);
  ::close(fd);  // the mapping stays without it
  if (!regular || map == MAP_FAILED) return std::nullopt;
  MappedFile file;
  if (map) file.map_ = map, file.bytes_ = std::size_t(st.st_size);
  return file;
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : map_(std::exchange(other.map_, nullptr)), bytes_(std::exchange(other.bytes_, 0)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  if (this != &other) {
    // Takes over the old mapping and unmaps it at the end of this block.
    MappedFile gone(std::move(*this));
    map_ = std::exchange(other.map_, nullptr);
    bytes_ = std::exchange(other.bytes_, 0);
  }
  return *this;
}

MappedFile::~MappedFile() {
  if (map_) ::munmap(map_, bytes_);
}

}  // namespace calvian::val
