/*
 * Exports one small figure to image and vector formats and examines the files that result. Raster
 * files are loaded again through Qt or read at a computed byte offset, while PDF and SVG are
 * searched for text that gives their size and colour. The fixture draws a red rectangle in the
 * lower left of the plot box, so a known pixel is red and one to its right is white.
 */
#include <QFile>
#include <QImageReader>
#include <filesystem>
#include <fstream>

#include "platform/value/error.h"
#include "render_fixture.h"
#include "scratch_folder.h"

namespace calvian::render {
namespace {

namespace fs = std::filesystem;
using hg::create;
using hg::Type;

class ExportTest : public RenderTest {
 protected:
  ExportTest() {
    create(Type::Patch, ax,
           {{"XData", row({0, 10, 10, 0})},
            {"YData", row({0, 0, 5, 5})},
            {"FaceColor", "r"},
            {"EdgeColor", "none"}});
  }
  static std::string bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Binary mode keeps line-end translation from changing the bytes, on which the size and offset
    // checks depend.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  calvian::test::ScratchFolder scratch;
  // Must be declared after scratch, because members are initialised in the order of declaration.
  const fs::path dir = scratch.path();
};

TEST_F(ExportTest, ImagesReloadWithTheFigureSizeAndColours) {
  struct Case {
    const char* file;
    const char* format;
    int tolerance;  // JPEG is lossy
  };
  // An empty format leaves the choice to the file extension, here in capitals.
  const Case cases[] = {
      {"a.png", "png", 0}, {"b.jpg", "jpeg", 24}, {"c.bmp", "-dbmp", 0}, {"d.PNG", "", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path file = dir / c.file;
    exportFigure(fig, file, c.format);
    const QImage img(QString::fromStdString(file.string()));
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.size(), QSize(400, 300));
    const QRgb red = img.pixel(at(5, 2.5)), white = img.pixel(at(20, 5));
    EXPECT_NEAR(qRed(red), 255, c.tolerance);
    EXPECT_NEAR(qGreen(red), 0, c.tolerance);
    EXPECT_NEAR(qGreen(white), 255, c.tolerance);
  }
}

TEST_F(ExportTest, TiffIsABaselineRgbFile) {
  const fs::path file = dir / "plan.tif";
  exportFigure(fig, file, "TIFF");
  const std::string data = bytes(file);
  ASSERT_EQ(data.size(), 192u + 400u * 300u * 3u);
  // The explicit length keeps the closing zero byte, at which a plain literal would end.
  EXPECT_EQ(data.substr(0, 4), std::string("II*\0", 4));
  // The pixel data starts at byte 192, rows top-down.
  const QPoint p = at(5, 2.5);
  // Three bytes a pixel and 400 pixels a row: pixel (100, 200) starts at 192 + 80100 * 3 = 240492.
  const std::size_t at = 192 + (static_cast<std::size_t>(p.y()) * 400 + p.x()) * 3;
  EXPECT_EQ(static_cast<unsigned char>(data[at]), 255);
  EXPECT_EQ(static_cast<unsigned char>(data[at + 1]), 0);
}

TEST_F(ExportTest, PdfAndSvgAreVectorDrawingsOfTheFigureSize) {
  const fs::path pdf = dir / "plan.pdf", svg = dir / "plan.svg";
  exportFigure(fig, pdf, "pdf");
  exportFigure(fig, svg, "svg");
  const std::string p = bytes(pdf), s = bytes(svg);
  ASSERT_GT(p.size(), 100u);
  EXPECT_EQ(p.substr(0, 5), "%PDF-");
  EXPECT_NE(p.find("%%EOF"), std::string::npos);
  // One figure pixel is one point at 72 pixels per inch.
  const std::size_t box = p.find("/MediaBox [0 0 400");
  ASSERT_NE(box, std::string::npos);
  // Looks for the height a little further on, so that both 400 and 400.000 pass as the width.
  EXPECT_NE(p.substr(box, 40).find(" 300"), std::string::npos);
  EXPECT_NE(s.find("<svg"), std::string::npos);
  EXPECT_NE(s.find("viewBox=\"0 0 400 300\""), std::string::npos);
  EXPECT_NE(s.find("#ff0000"), std::string::npos);
}

TEST_F(ExportTest, UnknownFormatsAndUnwritableFilesFail) {
  // Qt warns on the console about the files it cannot open; the errors are what counts here.
  const QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  // A format that is given counts even when the extension names a supported one.
  EXPECT_THROW(exportFigure(fig, dir / "a.png", "gif"), Error);
  EXPECT_THROW(exportFigure(fig, dir / "noextension", ""), Error);
  for (const char* format : {"png", "jpeg", "tiff", "bmp", "pdf", "svg"}) {
    SCOPED_TRACE(format);
    EXPECT_THROW(exportFigure(fig, dir / "missing" / "folder" / "x", format), Error);
  }
  EXPECT_THROW(exportFigure(ax, dir / "a.png", "png"), Error);
  qInstallMessageHandler(previous);
}

}  // namespace
}  // namespace calvian::render
