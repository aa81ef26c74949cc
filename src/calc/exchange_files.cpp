/*
 * Handles the files through which a caller hands over a request and gets its answer back. The
 * request is located and read, the answer then takes its place by a rename, and the marker has to
 * come last because it signals that the answer is complete.
 */
#include "calc/exchange_files.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "platform/value/error.h"

namespace calvian::calc {

namespace fs = std::filesystem;

namespace {

bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char p, char q) {
           return std::tolower(static_cast<unsigned char>(p)) ==
                  std::tolower(static_cast<unsigned char>(q));
         });
}

}  // namespace

fs::path requestFilePath(const fs::path& folder) {
  const fs::path exact = folder / kRequestFileName;
  std::error_code ec;
  if (fs::is_regular_file(exact, ec)) return exact;
  // If the folder cannot be opened, the error code overload yields an end iterator, so the loop is
  // skipped and the exact name is returned.
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (sameNameIgnoringCase(name, kRequestFileName) && entry.is_regular_file(ec))
      return entry.path();
  }
  return exact;
}

RequestBytes readRequestFile(const fs::path& file) {
  return RequestBytes::mapped(file);
}

void writeAnswerFile(const fs::path& file, std::string_view text) {
  fs::path partial = file;
  partial += ".answer";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing before the test flushes the buffer, so a full disk shows up in the stream state and
    // not after the rename.
    out.close();
    if (!out) {
      std::error_code ignored;
      fs::remove(partial, ignored);  // a half-written answer only takes up the room left
      throw Error("the answer cannot be written to " + partial.string());
    }
  }
  std::error_code ec;
  // The partial file lies in the target's own folder, so this is a rename within a directory and
  // not a copy.
  fs::rename(partial, file, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(partial, ignored);
    throw Error("the answer cannot be moved onto " + file.string() + ": " + ec.message());
  }
}

void createMarker(const fs::path& folder) {
  std::ofstream marker(folder / kMarkerFileName, std::ios::binary | std::ios::trunc);
  marker.close();
  if (!marker) throw Error("the marker " + std::string(kMarkerFileName) + " cannot be created");
}

}  // namespace calvian::calc
