#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/value/strided_column.h"

namespace calvian::remote {

// A request's text as its writer made it: texts, and long vectors of reals not yet formatted.
// A long vector is formatted only as the request is written, a few blocks at a time on all
// cores, so a large request never stands whole in memory. It is read where its owner keeps it
// (a list, or a column of a table of rows): the owner keeps it until the request is written.
class RequestText {
 public:
  RequestText() = default;
  // A request written as one text.
  RequestText(std::string text) { segments_.push_back({std::move(text), {}}); }

  // Hands the request to `write` in order, in pieces, one call at a time but not always on the
  // calling thread: the pieces of a long vector are handed on from a thread of their own while
  // the next ones are formatted.
  void writeTo(const std::function<void(std::string_view)>& write) const;
  std::string joined() const;

 private:
  friend class RequestWriter;
  // A text, then the real lines of a long vector (none for most).
  struct Segment {
    std::string text;
    val::StridedColumn reals;
  };
  std::vector<Segment> segments_;
};

}  // namespace calvian::remote
