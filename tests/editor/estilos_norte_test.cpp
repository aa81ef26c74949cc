/*
 * Checks how a north arrow style number is turned into a shape, either from a file of shapes or
 * from the two built-in ones. Each test passes a path in a scratch folder to estilosNorte and
 * tells the source of the answer by its row count or contents.
 */
#include "editor/estilos_norte.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/value/mat_file.h"
#include "scratch_folder.h"

namespace calvian::editor {
namespace {

namespace fs = std::filesystem;

class EstilosNorte : public ::testing::Test {
 protected:
  fs::path write(val::Value nortes) {
    const fs::path file = dir_ / "nortes.mat";
    val::saveMat(file, {{"nortes", std::move(nortes)}});
    return file;
  }

  // Fills the whole matrix with the tag, so a result shows which cell of the file it came from.
  static val::Value shape(double tag, std::size_t rows = 3) {
    std::vector<double> data(rows * 2, tag);
    return val::Value::matrix(rows, 2, data);
  }

  // Must stay declared before dir_, which is initialized from it.
  calvian::test::ScratchFolder scratch_;
  const fs::path dir_ = scratch_.path();
};

TEST_F(EstilosNorte, BuiltInShapesWrapFromOneUpwards) {
  const fs::path none = dir_ / "missing.mat";
  // Positive numbers wrap within 1 and 2, so 3 gives 1. Zero and -2 give style 0 with no rows,
  // while -1 gives 1.
  struct Case {
    int asked, used;
    Eigen::Index rows;
  } cases[] = {{1, 1, 75}, {2, 2, 12}, {3, 1, 75}, {4, 2, 12}, {0, 0, 0}, {-1, 1, 75}, {-2, 0, 0}};
  for (const Case& c : cases) {
    const NorthArrowStyle s = estilosNorte(c.asked, none);
    EXPECT_EQ(s.estilo, c.used) << c.asked;
    EXPECT_EQ(s.shape.rows(), c.rows) << c.asked;
  }
  const Eigen::MatrixXd one = builtInNorthArrow(1);
  EXPECT_EQ(one.row(1), Eigen::RowVector2d(0, 0.9));
  EXPECT_TRUE(std::isnan(one(5, 0)) && std::isnan(one(10, 1)));
  EXPECT_NEAR(one(74, 0), std::cos(6.3), 1e-15);
  const Eigen::MatrixXd two = builtInNorthArrow(2);
  EXPECT_NEAR(two(1, 0), -0.5, 1e-15);
  EXPECT_NEAR(two(1, 1), -std::sqrt(3.0) / 2, 1e-15);
}

TEST_F(EstilosNorte, ShapesFromTheFileWrapAroundTheirCount) {
  const fs::path file = write(val::Value::cellRow({shape(1), shape(2), shape(3, 5)}));
  // Three shapes in the file, so 4 wraps to the first, whose entries are all 1.
  const NorthArrowStyle fourth = estilosNorte(4, file);
  EXPECT_EQ(fourth.estilo, 1);
  EXPECT_EQ(fourth.shape, Eigen::MatrixXd::Constant(3, 2, 1));
  EXPECT_EQ(estilosNorte(3, file).shape.rows(), 5);
  EXPECT_EQ(estilosNorte(0, file).shape.rows(), 0);
}

TEST_F(EstilosNorte, UnusableFilesFallBackToTheBuiltInShapes) {
  const val::Value notShapes[] = {
      val::Value::cellRow({shape(1), val::Value("not a shape")}),
      val::Value::cellRow({shape(1), val::Value::matrix(2, 3, {1, 2, 3, 4, 5, 6})}),
      shape(1),                // not a cell list
      val::Value::cell(0, 0),  // no shapes at all
  };
  // Style 2 tells the sources apart: the built-in shape has 12 rows, those written here at most 3.
  for (const val::Value& v : notShapes) {
    const NorthArrowStyle s = estilosNorte(2, write(v));
    EXPECT_EQ(s.estilo, 2);
    EXPECT_EQ(s.shape.rows(), 12);
  }
  const fs::path corrupt = dir_ / "nortes.mat";
  {
    // Closed before the read below, so that the text is on disk by then.
    std::FILE* f = std::fopen(corrupt.c_str(), "wb");
    std::fputs("not a mat file at all", f);
    std::fclose(f);
  }
  EXPECT_EQ(estilosNorte(1, corrupt).shape.rows(), 75);
}

}  // namespace
}  // namespace calvian::editor
