// The clients against the real helper programs of the build.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

#include "platform/numeric/contour_matrix.h"
#include "remote/calculo_perfiles_call_ws.h"
#include "remote/call_ws.h"
#include "remote/fit_call_ws.h"
#include "remote/gota_call_ws.h"
#include "remote/mlcv_call_ws.h"
#include "remote/volumenes_call_ws.h"
#include "remote_test_support.h"

namespace calvian::remote::test {
namespace {

using val::Value;
// Runs the remote clients against the helper programs in CALVIAN_BIN and compares their decoded
// answers with shapes that can be worked out by hand. Most tests sample a height function into a
// Survey, put its columns into a client's inputs, call the client and hold the result against the
// same function. RealHelpers gives each test its own sandbox and points the helper lookup at the
// build. Checks for failure and for matrix sizes come before the loops, which index into the
// returned values.
const Credentials credentials;

// Being linear, the plane is reproduced exactly by interpolation over triangles, so tests can ask
// for 1e-9. Over the survey it runs from 0 at (0, 0) to 22 at (10, 6).
double plane(double x, double y) {
  return x + 2 * y;
}

// The data points of a surface on the integer nodes of [0, 10] x [0, 6].
struct Survey {
  std::vector<double> x, y, z;
};
Survey survey(double (*height)(double, double)) {
  Survey s;
  // y runs fastest: node (i, j) is entry 7 * i + j of the 77, so (2, 3) is entry 17, with plane
  // height 8.
  for (int i = 0; i <= 10; ++i)
    for (int j = 0; j <= 6; ++j) {
      s.x.push_back(i);
      s.y.push_back(j);
      s.z.push_back(height(i, j));
    }
  return s;
}

ContourInputs contourInputs(const std::string& tipo, const Survey& s, std::vector<double> levels) {
  ContourInputs in;
  in.tipo = tipo;
  in.X = s.x;
  in.Y = s.y;
  in.Z = s.z;
  in.levels = std::move(levels);
  in.detail = 6;
  return in;
}

class RealHelpers : public ::testing::Test {
 protected:
  // The sandbox member is built before this body runs, so the build's folder is the last helper
  // folder set.
  RealHelpers() { setHelperDir(CALVIAN_BIN); }
  void requireHelper(const std::string& name) {
    if (!fs::exists(fs::path(CALVIAN_BIN) / name)) GTEST_SKIP() << name << " is not built";
  }
  RemoteSandbox sandbox;
};

TEST_F(RealHelpers, TavropContoursOfAPlaneLieAtTheRequestedLevels) {
  requireHelper("tavrop");
  const Survey s = survey(plane);
  // The heights span 0 to 22, so 5, 10.1 and 20 cut the plane inside the survey. The leading 0 is
  // expected neither in cnivel nor among the contour pieces.
  const ContourInputs in = contourInputs("TIN", s, {0, 5, 10.1, 20});
  const ContourAnswer a = callWS(credentials, in);
  ASSERT_FALSE(a.failed()) << a.cs.str();
  EXPECT_EQ(a.cnivel, Value::row({5, 10.1, 20}));

  // The two rows of cs become the two lists that contourPieces cuts into pieces, each with its
  // level and vertices.
  num::ContourMatrix cs;
  for (std::size_t j = 0; j < a.cs.cols(); ++j) {
    cs.first.push_back(a.cs.number(0, j));
    cs.second.push_back(a.cs.number(1, j));
  }
  // A set, because one level may come back in several pieces.
  std::set<double> levels;
  for (const num::ContourPiece& piece : num::contourPieces(cs)) {
    levels.insert(piece.level);
    for (std::size_t k = 0; k < piece.x.size(); ++k)
      EXPECT_NEAR(plane(piece.x[k], piece.y[k]), piece.level, 1e-9);
  }
  EXPECT_EQ(levels, (std::set<double>{5, 10.1, 20}));

  const Value& zi = a.mdt.field("ZI");
  const Value& gx = a.mdt.field("ValoresX");
  const Value& gy = a.mdt.field("ValoresY");
  EXPECT_EQ(a.mdt.field("tipo"), Value(3.0));
  // One row per y and one column per x, so node (i, j) is compared at gx(j), gy(i). NaN nodes hold
  // no height and are passed over.
  ASSERT_EQ(zi.rows(), gy.numel());
  ASSERT_EQ(zi.cols(), gx.numel());
  for (std::size_t i = 0; i < zi.rows(); ++i)
    for (std::size_t j = 0; j < zi.cols(); ++j)
      if (!std::isnan(zi.number(i, j))) {
        EXPECT_NEAR(zi.number(i, j), plane(gx.number(j), gy.number(i)), 1e-9);
      }
}

TEST_F(RealHelpers, TavropKrigingGridsComeOneRowPerY) {
  requireHelper("tavrop");
  const Survey s = survey(plane);
  ContourInputs in = contourInputs("KRIGEADO", s, {0, 8});
  in.variogram.Sill = 40;
  in.variogram.Rango = 15;
  in.variogram.modelo = 5;
  const ContourAnswer a = callWS(credentials, in);
  ASSERT_FALSE(a.failed()) << a.cs.str();
  const Value& gx = a.mdt.field("ValoresX");
  const Value& gy = a.mdt.field("ValoresY");
  // With 11 x values and 7 y values the grid is not square, so a transposed answer fails the size
  // checks below.
  ASSERT_EQ(gx.numel(), 11u);
  ASSERT_EQ(gy.numel(), 7u);
  for (const char* grid : {"ZI", "errZI", "slopeZI", "AngleSlopeZI"}) {
    EXPECT_EQ(a.mdt.field(grid).rows(), 7u) << grid;
    EXPECT_EQ(a.mdt.field(grid).cols(), 11u) << grid;
  }
  // The grid nodes are the data points, which kriging reproduces.
  const Value& zi = a.mdt.field("ZI");
  for (std::size_t i = 0; i < 7; ++i)
    for (std::size_t j = 0; j < 11; ++j)
      EXPECT_NEAR(zi.number(i, j), plane(gx.number(j), gy.number(i)), 1e-6) << i << " " << j;
  EXPECT_TRUE(a.body.isStruct());
}

TEST_F(RealHelpers, TavropMlcvFitsARecordAmongTheRequestedModels) {
  requireHelper("tavrop_mlcv");
  // The fixed seed gives the same sixty points on each run with a given standard library.
  std::mt19937 random(11);
  std::uniform_real_distribution<double> u(0, 100);
  std::vector<double> x, y, z;
  for (int k = 0; k < 60; ++k) {
    x.push_back(u(random));
    y.push_back(u(random));
    z.push_back(std::sin(x.back() / 15) * 10 + std::cos(y.back() / 20) * 5);
  }
  const Value fit = MLCV_remoto(x, y, z, {2, 3, 4, 5});
  ASSERT_TRUE(fit.isStruct()) << fit.str();
  EXPECT_EQ(fit.field("Polin").str(), "monom   ");
  EXPECT_EQ(fit.field("P"), Value(0.0));
  EXPECT_GT(fit.field("Sill").number(0), 0);
  EXPECT_GT(fit.field("Range").number(0), 0);
  // The test does not say which model wins, only that it is one of the four requested.
  const double model = fit.field("model").number(0);
  EXPECT_TRUE(model >= 2 && model <= 5) << model;
}

TEST_F(RealHelpers, TavropTlsAndMcdFitALine) {
  requireHelper("tavrop-tls");
  requireHelper("tavrop-mcd");
  std::vector<double> x, y;
  for (int k = 0; k <= 20; ++k) {
    x.push_back(k);
    // The noise cycles through -0.01, 0 and 0.01 around y = 2x + 1: k = 2 gives 5.01 and k = 3
    // gives 6.99.
    y.push_back(2 * k + 1 + ((k % 3) - 1) * 0.01);
  }
  const TlsAnswer tls = fit_tls_callWS(credentials, x, y);
  ASSERT_FALSE(tls.failed()) << tls.tls_data.str();
  ASSERT_EQ(tls.tls_data.rows(), 2u);
  ASSERT_EQ(tls.ABC.numel(), 3u);
  // ABC holds the line as A * x + B * y + C = 0, and the returned points must lie on it.
  for (std::size_t j = 0; j < tls.tls_data.cols(); ++j)
    EXPECT_NEAR(tls.ABC.number(0) * tls.tls_data.number(0, j) +
                    tls.ABC.number(1) * tls.tls_data.number(1, j) + tls.ABC.number(2),
                0, 1e-9);

  // The line passes through 21 at x = 10, the mean of the x values. An ordinary least-squares line
  // would therefore rise by about 479 / 22 = 21.8, far outside the 0.1 allowed below.
  x.push_back(10);
  y.push_back(500);  // one wild point
  const Value mcd = fit_mcd_callWS(credentials, x, y);
  ASSERT_FALSE(mcd.isChar()) << mcd.str();
  ASSERT_EQ(mcd.rows(), 2u);
  for (std::size_t j = 0; j < mcd.cols(); ++j)
    EXPECT_NEAR(mcd.number(1, j), 2 * mcd.number(0, j) + 1, 0.1);
}

TEST_F(RealHelpers, TavropPerfilesFollowsAPlane) {
  requireHelper("tavrop-perfiles");
  const Survey s = survey(plane);
  ProfileInputs in;
  in.xcn = {1, 9};
  in.ycn = {1, 5};
  in.X = s.x;
  in.Y = s.y;
  in.Z = s.z;
  in.tipo = 3;
  in.paso = 1;
  in.dentro = {{123456}, {0}};
  in.fuera = {{123456}, {0}};
  const ProfileAnswer a = calculoPerfiles_callWS(credentials, in);
  ASSERT_FALSE(a.failed()) << a.errMSG;
  EXPECT_EQ(a.errMSG, "OK");
  ASSERT_EQ(a.news.numel(), a.newz.numel());
  const double length = std::hypot(8, 4);
  for (std::size_t k = 0; k < a.news.numel(); ++k) {
    // t is the fraction of the way from (1, 1) to (9, 5). Halfway, at (5, 3), the height is 11.
    const double t = a.news.number(k) / length;
    EXPECT_NEAR(a.newz.number(k), plane(1 + 8 * t, 1 + 4 * t), 1e-9);
  }
}

TEST_F(RealHelpers, TavropVolumenesIntegratesAPrism) {
  requireHelper("tavrop-volumenes");
  const Survey s = survey(plane);
  VolumeInputs in;
  // Here the survey goes into xcn, ycn and zcn, whereas the profile test passes it in X, Y and Z.
  in.xcn = s.x;
  in.ycn = s.y;
  in.zcn = s.z;
  in.tipo = 3;
  // The ring is closed by repeating its first corner. It bounds 8 by 4, an area of 32.
  in.XI = {1, 9, 9, 1, 1};
  in.YI = {1, 1, 5, 5, 1};
  in.order = 1;
  in.quadMethod = 1;
  in.codigoReferencia = 0;
  in.NivelDeReferencia = 0;
  in.X = {0};
  in.Y = {0};
  in.Z = {0};
  in.linaje = "specified";
  const VolumeAnswer a = volumenes_estandar_callWS(credentials, in);
  ASSERT_EQ(a.errText, "No problem");
  ASSERT_GE(a.SingleVolEstimate.numel(), 2u);
  // A plane's mean over a rectangle is its height at the centre, 11 at (5, 3), so the volume above
  // level 0 is 352.
  EXPECT_NEAR(a.SingleVolEstimate.number(0), 32 * 11, 1e-6);
  EXPECT_NEAR(a.SingleVolEstimate.number(1), 32 * 11, 1e-6);
}

TEST_F(RealHelpers, TavropGotaRunsDownhill) {
  requireHelper("tavrop-gota1");
  // A bowl with its lowest point at (5, 3). The drop starts at (8, 5), where the height is 9 + 4 =
  // 13.
  const Survey s = survey([](double x, double y) { return (x - 5) * (x - 5) + (y - 3) * (y - 3); });
  Value variograma = Value::structure();
  variograma.setField("Sill", 50.0);
  variograma.setField("Range", 15.0);
  variograma.setField("model", 5.0);
  variograma.setField("P", 0.0);
  variograma.setField("Polin", Value("monom   "));
  // The last argument goes with the digit in the helper's name, here tavrop-gota1.
  const DropPathAnswer a = gota_callWS(credentials, {8}, {5}, s.x, s.y, s.z, variograma, 1, 1);
  ASSERT_FALSE(a.failed()) << a.s.str();
  ASSERT_EQ(a.pp.cols(), 3u);
  ASSERT_GE(a.pp.rows(), 2u);
  EXPECT_EQ(a.pp.number(0, 0), 8);
  EXPECT_EQ(a.pp.number(0, 1), 5);
  // Column 2 is the height along the path, so its last row must lie below its first.
  EXPECT_LT(a.pp.number(a.pp.rows() - 1, 2), a.pp.number(0, 2));
}

}  // namespace
}  // namespace calvian::remote::test
