#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>

namespace calvian::val {

// The bytes of a regular file mapped read-only: the pages the system keeps of it are read in
// place, with no copy and no new memory to clear, which counts for files of many megabytes.
// The file must not shrink while it is mapped.
class MappedFile {
 public:
  // How the pages come: as they are first read (on whichever threads read them), or all at
  // once as the file is mapped (for files read through from one thread).
  enum class Pages { AsRead, AllAtOnce };

  // The file at `path` mapped; nullopt when it cannot be opened, is not a regular file or
  // cannot be mapped. An empty file gives an empty view.
  static std::optional<MappedFile> open(const std::filesystem::path& path,
                                        Pages pages = Pages::AsRead);

  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile();

  std::string_view view() const { return {static_cast<const char*>(map_), bytes_}; }

 private:
  MappedFile() = default;
  void* map_ = nullptr;
  std::size_t bytes_ = 0;
};

}  // namespace calvian::val
