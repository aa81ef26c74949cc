#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// The readers that take a path get the fuzzer's bytes through one file per process, in memory
// when /dev/shm exists, so that parallel jobs do not overwrite each other's input; the folder goes
// at exit.
namespace calvian::fuzz {

inline std::filesystem::path scratchDir() {
  // Kept for the whole process (never destroyed) so that the exit handler can still remove it.
  static const std::filesystem::path* const dir = [] {
    const std::filesystem::path base = std::filesystem::exists("/dev/shm")
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    auto* d = new std::filesystem::path(base / ("calvian-fuzz-" + std::to_string(::getpid())));
    std::filesystem::create_directories(*d);
    return d;
  }();
  static const bool removedAtExit = [] {
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(*dir, ec);
    });
    return true;
  }();
  (void)removedAtExit;
  return *dir;
}

// Writes the bytes to <scratch>/<name> and returns its path.
inline std::filesystem::path scratchFile(const char* name, const uint8_t* data, size_t size) {
  const std::filesystem::path file = scratchDir() / name;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return file;
}

}  // namespace calvian::fuzz
