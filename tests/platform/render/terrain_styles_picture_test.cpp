// The pictures of a terrain model in the six styles of the terrain window, pinned pixel for
// pixel: a faster raster must paint exactly what the slower one painted. The model is irregular
// (uneven node spacing, a blank outline and a hole), once with cells of several pixels and once
// with cells smaller than a pixel, as a large model is seen whole; each style is shown from an
// orthographic camera and from a perspective camera dollied in until part of the model lies
// behind it. The axes are hidden, so no text (whose glyphs depend on the fonts) is in the
// picture.
//
// When a change to the raster is meant to change the picture, print the new values with
// CALVIAN_PRINT_PICTURE_HASHES=1 and check the pictures by eye before taking them.
#include <QImage>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/graphics/camera.h"
#include "render_fixture.h"
#include "terrain/terrain_styles.h"
#include "thread_counts.h"

namespace calvian::render {
namespace {

using val::Value;

std::uint64_t pictureHash(const QImage& image) {
  const QImage img = image.convertToFormat(QImage::Format_ARGB32);
  std::uint64_t h = 1469598103934665603ull;
  for (int y = 0; y < img.height(); ++y) {
    const auto* line = reinterpret_cast<const std::uint32_t*>(img.constScanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      h ^= line[x];
      h *= 1099511628211ull;
    }
  }
  return h;
}

plots::GridData model(int nx, int ny) {
  plots::GridData g;
  for (int c = 0; c < nx; ++c) g.x.push_back(352017.4 + 611.0 * std::pow(c / (nx - 1.0), 1.13));
  for (int r = 0; r < ny; ++r) {
    const double t = r / (ny - 1.0);
    g.y.push_back(6213503.7 + 430.0 * t + 37.0 * t * t);
  }
  for (int r = 0; r < ny; ++r) {
    for (int c = 0; c < nx; ++c) {
      const double u = (g.x[c] - 352017.4) / 611.0, v = (g.y[r] - 6213503.7) / 467.0;
      const double a = (u - 0.5) * 0.94 + (v - 0.5) * 0.34,
                   b = -(u - 0.5) * 0.34 + (v - 0.5) * 0.94;
      const bool inside =
          std::hypot(a / 1.1, b / 0.8) < 0.5 * (1 + 0.1 * std::sin(5 * std::atan2(b, a)));
      const bool hole = std::hypot(u - 0.62, v - 0.41) < 0.05;
      g.z.push_back(inside && !hole ? 412 + 31 * std::sin(5.3 * u + 0.4) * std::cos(3.9 * v) +
                                          17 * u * v - 8 * std::exp(-40 * (u - 0.3) * (u - 0.3))
                                    : NAN);
    }
  }
  return g;
}

class TerrainStylesPictureTest : public RenderTest {
 protected:
  // Draws the model in each style and checks its two pictures against the pinned ones (per
  // style: orthographic, then perspective from inside), painted with every thread count.
  void expectPinnedPictures(const plots::GridData& g, const std::uint64_t (&pinned)[6][2]) {
    const bool print = !qEnvironmentVariableIsEmpty("CALVIAN_PRINT_PICTURE_HASHES");
    hg::set(fig, "Position", row({0, 0, 420, 320}));
    for (int style = 1; style <= 6; ++style) {
      SCOPED_TRACE(style);
      hg::set(ax, {{"Position", row({10, 10, 400, 300})}});
      terrain::plotTerrainStyle(ax, style, g);
      hg::set(ax, "Visible", "off");
      hg::view(ax, 3);
      hg::daspect(ax, {1, 1, 0.2});
      hg::camproj(ax, "orthographic");
      hg::camorbit(ax, 31, 12, "data", "z");
      std::uint64_t got[2];
      for (int shot = 0; shot < 2; ++shot) {
        if (shot == 1) {
          hg::camproj(ax, "perspective");
          hg::camdolly(ax, 0.1, -0.05, 0.8, "f");
        }
        got[shot] = pictureHash(renderFigure(fig));
        for (unsigned threads : testing::kThreadCounts) {
          const testing::ScopedThreadCount pool(threads);
          EXPECT_EQ(pictureHash(renderFigure(fig)), got[shot]) << threads << " threads";
        }
      }
      if (print)
        std::printf("      {0x%016llxull, 0x%016llxull},\n", (unsigned long long)got[0],
                    (unsigned long long)got[1]);
      EXPECT_EQ(got[0], pinned[style - 1][0]);
      EXPECT_EQ(got[1], pinned[style - 1][1]);
    }
  }
};

TEST_F(TerrainStylesPictureTest, EveryStylePaintsThePinnedPicture) {
  const std::uint64_t pinned[6][2] = {
      {0x54e738a9f7ee14d3ull, 0xb6af2dcde1436f19ull},
      {0x058111699970a5ebull, 0x9cd09ed67a71f523ull},
      {0x7691a6b9743de63cull, 0xe2afeb86b3234a81ull},
      {0x60472d33ee9f04e2ull, 0xd9c23c69298fc4edull},
      {0x9bb26707ccd15feeull, 0xa37440097f3f359dull},
      {0x574469a2c56aa048ull, 0xb39e058f0f10ec7full},
  };
  expectPinnedPictures(model(83, 67), pinned);
}

// Most triangles of such a model hold no pixel centre and most edges are a pixel or two long.
TEST_F(TerrainStylesPictureTest, AModelFinerThanThePixelsPaintsThePinnedPicture) {
  const std::uint64_t pinned[6][2] = {
      {0x12c3d1b43d5d63abull, 0x52de8846dc27f525ull},
      {0x3f0594d00de9cf6full, 0xb71a51bc5ac4781dull},
      {0xf4dec97b83eeb198ull, 0xbc7cb2711dd0b0c2ull},
      {0x81c79494bc5b31c0ull, 0x9506e9e10c7b84baull},
      {0xb091e6ab58b08477ull, 0xff731df20b860a1dull},
      {0x69874d346f9f3eb6ull, 0x2a3b37196198ef7dull},
  };
  expectPinnedPictures(model(587, 463), pinned);
}

}  // namespace
}  // namespace calvian::render
