/*
 * Pins the filter strings nameFiltersOf builds: the label, or the pattern when the label is empty,
 * then each extension once per letter case.
 */
#include "platform/qt/file_name_filters.h"

#include <gtest/gtest.h>

namespace calvian::qt {
namespace {

TEST(FileNameFilters, OfferBothLetterCasesOfEveryExtension) {
  EXPECT_EQ(nameFiltersOf({{"*.tmt", "Job files"}}), QStringList{"Job files (*.tmt *.TMT)"});
  EXPECT_EQ(nameFiltersOf({{"*.DXF", ""}}), QStringList{"*.DXF (*.DXF *.dxf)"});
  EXPECT_EQ(nameFiltersOf({{"*.tmt;*.TMT", "Jobs"}}), QStringList{"Jobs (*.tmt *.TMT)"});
  EXPECT_EQ(nameFiltersOf({{"*.mdt", ""}, {"*.*", "All files"}}),
            (QStringList{"*.mdt (*.mdt *.MDT)", "All files (*)"}));
  // With no filters given, one catch-all entry is still produced.
  EXPECT_EQ(nameFiltersOf({}), QStringList{"* (*)"});
}

}  // namespace
}  // namespace calvian::qt
