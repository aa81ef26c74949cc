#pragma once

#include <functional>
#include <string>
#include <vector>

// The point labels of a 2-D DXF export: for every visible point of the drawing three hidden
// texts tagged "Borrame" beside it, its height, its identifier and its descriptor, each set on
// a layer of its own, made just before the export and removed after it.
namespace calvian::exchange {

// The identifier and descriptor of a point's Tag "<identifier>:<descriptor>" (split at the first
// colon, blanks around each removed); a tag without a colon gives two empty texts.
struct PointTagParts {
  std::string id;
  std::string descriptor;
};
PointTagParts splitPointTag(const std::string& tag);

class PointLabels {
 public:
  // Makes the label layers (Cota, Npto and Descriptor of the language texts; a layer of that name
  // already in the list is used and kept) and the labels, with the text style of the preferences,
  // one letter width to the right of their point. progress(fraction) is called every tenth line
  // object. The layer pop-up is refreshed.
  explicit PointLabels(const std::function<void(double)>& progress = {});
  // Deletes every object tagged "Borrame" and the layers it added (with their visibility flags),
  // and refreshes the layer pop-up.
  ~PointLabels();
  PointLabels(const PointLabels&) = delete;
  PointLabels& operator=(const PointLabels&) = delete;

  std::size_t count() const { return labels_; }

 private:
  std::vector<std::string> addedLayers_;
  std::size_t labels_ = 0;
};

}  // namespace calvian::exchange
