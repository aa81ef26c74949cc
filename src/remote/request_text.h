#pragma once

#include <string>
#include <utility>
#include <vector>

namespace calvian::remote {

// A request's text as its writer made it: pieces to be written one after the other. Long
// vectors are formatted in blocks on all cores and each block stays a piece of its own, so a
// large request goes to its file without being joined into one string first.
class RequestText {
 public:
  RequestText() = default;
  // A request written as one text.
  RequestText(std::string text) { pieces_.push_back(std::move(text)); }

  const std::vector<std::string>& pieces() const { return pieces_; }
  std::string joined() const;

 private:
  friend class RequestWriter;
  std::vector<std::string> pieces_;
};

}  // namespace calvian::remote
