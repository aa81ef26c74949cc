// A closed polygon drawn over a surveyed hillside and handed on in a 3-D DXF file, read back by
// an independent DXF reader: it arrives closed (the closed flag, its first corner not repeated),
// the corner pressed on a survey point at that point's height and the corners pressed between
// the points at the ground's height there, as the terrain model's data give it (linear between
// the data points, computed again by an independent library).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <sstream>

#include "program_output.h"
#include "state/tool_windows_state.h"
#include "user_program.h"

namespace calvian {
namespace {

constexpr double X0 = 463817.36, Y0 = 4281562.71;

// 90 shots at irregular places over a 60 × 45 m slope with a knoll, 94 to about 194 m, one
// measured twice.
std::vector<test::SurveyPoint> hillside() {
  std::vector<test::SurveyPoint> pts;
  for (int i = 0; i < 90; ++i) {
    const double a = i * 2.39996, r = std::sqrt(i + 0.5) / std::sqrt(90.0);
    const double x = 30 + 29 * r * std::cos(a) + 0.9 * std::sin(i * 0.71);
    const double y = 22 + 21 * r * std::sin(a) + 0.7 * std::cos(i * 0.43);
    const double z =
        94 + 1.3 * x + 0.4 * y + 18 * std::exp(-((x - 34) * (x - 34) + (y - 20) * (y - 20)) / 120);
    pts.push_back({X0 + x, Y0 + y, z});
  }
  pts.push_back(pts[17]);
  return pts;
}

// What a Python program of the system wrote, or nothing when it could not run.
std::string python(std::vector<std::string> arguments) {
  return test::programOutput("/usr/bin/python3", std::move(arguments), 600000).value_or("");
}

class ClosedPolygonDxfTest : public test::UserProgramTest {};

TEST_F(ClosedPolygonDxfTest, AClosedPolygonGoesOutClosedWithItsCornersOnTheGround) {
  if (python({"-c", "import ezdxf, scipy; print(1)"}).find('1') == std::string::npos)
    GTEST_SKIP() << "/usr/bin/python3 has no ezdxf or scipy";
  const std::vector<test::SurveyPoint> pts = hillside();
  importPoints(pts, "hillside.csv");
  menu("zoomextent");
  // The terrain's data: the contour window's define button and a polygon round the survey.
  menu("menucnivel");
  user.in(toolWindows().cniv_fig).press("pushbutton10").in(hg::kRoot);
  user.click("QUELVARAXES", X0 - 1.3, Y0 - 1.1);
  user.click("QUELVARAXES", X0 + 61.2, Y0 - 0.8);
  user.click("QUELVARAXES", X0 + 60.7, Y0 + 45.9);
  user.click("QUELVARAXES", X0 - 0.9, Y0 + 45.2, hg::MouseButton::Right);
  user.press("OKButton").run();
  user.close(hg::get(toolWindows().cniv_fig, "Name").str()).run();

  // The polygon: its first corner on a survey point, two between the points, the last one given
  // by the right press that closes it.
  menu("dibujarPoligonoCerrado");
  const test::SurveyPoint& onPoint = pts[40];
  click(onPoint.x, onPoint.y);
  click(X0 + 41.37, Y0 + 13.82);
  click(X0 + 37.91, Y0 + 31.46);
  rightClick(X0 + 22.63, Y0 + 27.18);

  const std::string path = (home / "hillside.dxf").string();
  dialogs.chooseFile(path);
  menu("guardarDXF3D");

  // The polylines as the reader reads them: closed flag, then per vertex x y z and the linear
  // terrain's height there.
  std::ofstream(home / "read.py") << R"(import sys, ezdxf, numpy
from scipy.interpolate import griddata
data = numpy.loadtxt(sys.argv[2], delimiter=',')
doc = ezdxf.readfile(sys.argv[1])
for e in doc.modelspace():
    if e.dxftype() == 'POLYLINE':
        pts = [v.dxf.location for v in e.vertices]
        closed = e.is_closed
    elif e.dxftype() == 'LWPOLYLINE':
        pts = [(p[0], p[1], e.dxf.elevation) for p in e.get_points('xy')]
        closed = e.closed
    else:
        continue
    print('polyline', int(closed), len(pts))
    for p in pts:
        g = griddata(data[:, 1:3], data[:, 3], [(p[0], p[1])], method='linear')[0]
        g = -9999 if numpy.isnan(g) else g
        print('%.6f %.6f %.6f %.6f' % (p[0], p[1], p[2], g))
)";
  std::istringstream read(
      python({(home / "read.py").string(), path, (home / "hillside.csv").string()}));
  // Every polyline read; the polygon is the one through the surveyed corner.
  struct Read {
    int closed = -1;
    std::vector<std::array<double, 4>> corners;
  };
  std::vector<Read> polylines;
  std::string word;
  std::size_t count = 0;
  while (read >> word) {
    ASSERT_EQ(word, "polyline");
    Read r;
    ASSERT_TRUE(read >> r.closed >> count);
    r.corners.resize(count);
    for (auto& c : r.corners) ASSERT_TRUE(read >> c[0] >> c[1] >> c[2] >> c[3]);
    polylines.push_back(r);
  }
  const Read* polygon = nullptr;
  for (const Read& r : polylines)
    for (const auto& c : r.corners)
      if (std::abs(c[0] - onPoint.x) < 1e-3 && std::abs(c[1] - onPoint.y) < 1e-3) polygon = &r;
  ASSERT_NE(polygon, nullptr) << "the polygon is not in the file (" << polylines.size()
                              << " polylines)";
  EXPECT_EQ(polygon->closed, 1) << "the closed polygon went out open";
  const auto& corners = polygon->corners;
  ASSERT_EQ(corners.size(), 4u) << "four corners, the first not repeated";
  // The file holds the points to a tenth of a millimetre.
  EXPECT_NEAR(corners[0][0], onPoint.x, 1e-4);
  EXPECT_NEAR(corners[0][2], onPoint.z, 1e-4) << "the snapped corner keeps its point's height";
  for (std::size_t i = 1; i < corners.size(); ++i) {
    SCOPED_TRACE("corner " + std::to_string(i + 1));
    ASSERT_GT(corners[i][3], -9000) << "a corner outside the survey";
    EXPECT_GT(corners[i][2], 90) << "an unsnapped corner dropped to sea level";
    EXPECT_NEAR(corners[i][2], corners[i][3], 1e-4) << "not at the ground's height";
  }
}

}  // namespace
}  // namespace calvian
