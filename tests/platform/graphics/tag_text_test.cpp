#include "platform/graphics/tag_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace calvian::hg {
namespace {

// Texts on both sides of the in-place length, each checked through every way a tag is made,
// copied, moved and changed.
TEST(TagText, KeepsEveryTextWhetherInPlaceOrOnTheHeap) {
  const std::vector<std::string> texts = {
      "",
      "P",
      "1000: No comment",
      std::string(TagText::kInPlace - 1, 'a'),
      std::string(TagText::kInPlace, 'b'),
      std::string(TagText::kInPlace + 1, 'c'),
      "1000000: Sin comentarios",
      std::string("cero\0medio", 10),
      std::string(300, 'x') + "ñ",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.size());
    TagText tag(text);
    EXPECT_EQ(tag.view(), text);
    EXPECT_EQ(tag.size(), text.size());
    EXPECT_EQ(tag.empty(), text.empty());
    TagText copy = tag;
    EXPECT_EQ(copy, tag);
    TagText moved = std::move(copy);
    EXPECT_EQ(moved.str(), text);
    EXPECT_TRUE(copy.empty());  // NOLINT(bugprone-use-after-move): a moved tag is left empty
    // Every other text assigned over it, and back.
    for (const std::string& other : texts) {
      moved = other;
      EXPECT_EQ(moved.view(), other);
      moved = tag;
      EXPECT_EQ(moved.view(), text);
    }
    // Joined from parts, one of them a view of the tag itself.
    tag.assign({"id", ": ", tag.view(), ""});
    EXPECT_EQ(tag.view(), "id: " + text);
    tag.assign(tag.view().substr(4));
    EXPECT_EQ(tag.view(), text);
    tag.clear();
    EXPECT_TRUE(tag.empty());
  }
}

}  // namespace
}  // namespace calvian::hg
