// Every kriging route of the clients, against the real helpers, answers the contour helper's
// kriging at the same places for each variogram model the fit can return.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "remote/calculo_perfiles_call_ws.h"
#include "remote/call_ws.h"
#include "remote/gota_call_ws.h"
#include "remote/mlcv_call_ws.h"
#include "remote/volumenes_call_ws.h"
#include "remote_test_support.h"

namespace calvian::remote::test {
namespace {

using val::Value;
const Credentials credentials;

// Spot heights of a curved hillside at survey coordinates: scattered irregularly over a skewed
// quadrilateral, a ridge and a hollow, heights about 95 to 195, one point measured twice.
struct Survey {
  std::vector<double> x, y, z;
};

double terrain(double x, double y) {
  const double u = (x - 431250) / 180, v = (y - 4581320) / 140;
  return 140 + 32 * std::sin(1.3 * u + 0.4) * std::cos(0.9 * v) + 14 * u * v - 9 * v * v;
}

const Survey& survey() {
  static const Survey s = [] {
    Survey s;
    std::mt19937 random(4512);
    std::uniform_real_distribution<double> a(0, 1);
    while (s.x.size() < 85) {
      const double p = a(random), q = a(random);
      const double x = 431040 + 410 * p + 65 * q + 0.37 * std::sin(9 * q);
      const double y = 4581150 + 40 * p * p + 330 * q;
      s.x.push_back(x);
      s.y.push_back(y);
      s.z.push_back(terrain(x, y));
    }
    s.x.push_back(s.x[17]), s.y.push_back(s.y[17]), s.z.push_back(s.z[17]);
    return s;
  }();
  return s;
}

// The variogram record the fit gives for one model alone; a model the fit cannot match to this
// survey gets a record of the same kind by hand, as a user types it.
Value variogramOf(double model) {
  const Survey& s = survey();
  Value v = MLCV_remoto(s.x, s.y, s.z, {model});
  if (v.isStruct()) return v;
  v = Value::structure();
  v.setField("Sill", 610.5);
  v.setField("Range", model == 9 ? 11.8 : model == 10 ? 3.9 : 38.6);
  v.setField("model", model);
  v.setField("P", 0.0);
  v.setField("Polin", Value("monom   "));
  v.setField("r", 1.0);
  v.setField("b", model == 9 ? 2.3 : 0.62);
  return v;
}

double field(const Value& record, const char* name) {
  const Value* f = record.findField(name);
  return f && f->isNumeric() && !f->isEmpty() ? f->number(0) : 0.0;
}

// A place of the contour helper's kriging grid and the height and error it gives there.
struct Place {
  double x, y, z, sigma;
};

// A few grid nodes well inside the data, spread over the survey.
std::vector<Place> contourPlaces(const Value& variograma) {
  const Survey& s = survey();
  ContourInputs in;
  in.tipo = "KRIGEADO";
  in.X = s.x, in.Y = s.y, in.Z = s.z;
  in.levels = {0, 120, 150};
  in.detail = 9;
  in.variogram.Sill = field(variograma, "Sill");
  in.variogram.Rango = field(variograma, "Range");
  in.variogram.modelo = field(variograma, "model");
  in.variogram.P = 0;
  in.variogram.r = field(variograma, "r");
  in.variogram.b = field(variograma, "b");
  const ContourAnswer a = callWS(credentials, in);
  EXPECT_FALSE(a.failed()) << a.cs.str();
  if (a.failed()) return {};
  const Value& gx = a.mdt.field("ValoresX");
  const Value& gy = a.mdt.field("ValoresY");
  const Value& zi = a.mdt.field("ZI");
  const Value& err = a.mdt.field("errZI");
  std::vector<Place> places;
  for (std::size_t i = 2; i + 2 < zi.rows(); i += 3)
    for (std::size_t j = 2; j + 2 < zi.cols(); j += 4)
      if (std::isfinite(zi.number(i, j)))
        places.push_back({gx.number(j), gy.number(i), zi.number(i, j), err.number(i, j)});
  EXPECT_GE(places.size(), 3u);
  return places;
}

ProfileInputs profileThrough(const std::vector<Place>& places, const Value& v) {
  const Survey& s = survey();
  ProfileInputs in;
  for (const Place& p : places) in.xcn.push_back(p.x), in.ycn.push_back(p.y);
  in.X = s.x, in.Y = s.y, in.Z = s.z;
  in.tipo = 2;
  in.paso = 1e6;  // the stations are the trace vertices
  in.dentro = {{123456}, {0}};
  in.fuera = {{123456}, {0}};
  in.Sill = field(v, "Sill"), in.Rango = field(v, "Range"), in.modelo = field(v, "model");
  in.P = 0, in.Polin = std::string("monom   ");
  in.r = field(v, "r"), in.b = field(v, "b");
  return in;
}

// A square of 8 mm around the place: the mean of terrain minus reference over it is the
// difference at the place.
VolumeInputs volumeAround(const Place& p, const Value& v, bool damReference) {
  const Survey& s = survey();
  VolumeInputs in;
  in.xcn = s.x, in.ycn = s.y, in.zcn = s.z;
  in.tipo = 2;
  const double e = 0.004;
  in.XI = {p.x - e, p.x + e, p.x + e, p.x - e};
  in.YI = {p.y - e, p.y - e, p.y + e, p.y + e};
  in.order = 7;
  in.quadMethod = 1;
  in.detalle = 20;
  if (damReference) {
    // The dam's reference: a surface given at the data points, here its crest height.
    in.codigoReferencia = 1;
    in.NivelDeReferencia = 0;
    in.X = s.x, in.Y = s.y, in.Z.assign(s.x.size(), 150.0);
  } else {
    in.codigoReferencia = 0;
    in.NivelDeReferencia = 150;
  }
  in.Sill = field(v, "Sill"), in.Rango = field(v, "Range"), in.modelo = field(v, "model");
  in.P = 0, in.Polin = std::string("monom   "), in.linaje = "calculated";
  in.r = field(v, "r"), in.b = field(v, "b");
  return in;
}

class KrigingRoutes : public ::testing::TestWithParam<double> {
 protected:
  KrigingRoutes() { setHelperDir(CALVIAN_BIN); }
  RemoteSandbox sandbox;
};

TEST_P(KrigingRoutes, AnswerTheContourHelpersKrigingAtTheSamePlaces) {
  const Value v = variogramOf(GetParam());
  ASSERT_TRUE(v.isStruct()) << v.str();
  ASSERT_EQ(field(v, "model"), GetParam());
  const std::vector<Place> places = contourPlaces(v);
  ASSERT_FALSE(places.empty());
  SCOPED_TRACE("model " + std::to_string(GetParam()) + " b " + std::to_string(field(v, "b")) +
               " r " + std::to_string(field(v, "r")));

  const ProfileAnswer profile = calculoPerfiles_callWS(credentials, profileThrough(places, v));
  ASSERT_EQ(profile.errMSG, "OK") << profile.news.str();
  ASSERT_EQ(profile.newz.numel(), places.size());
  for (std::size_t k = 0; k < places.size(); ++k) {
    EXPECT_NEAR(profile.newz.number(k), places[k].z, 1e-6) << "profile, place " << k;
    EXPECT_NEAR(profile.sigmaNewz.number(k), places[k].sigma, 1e-6) << "profile error " << k;
  }

  const std::vector<double> xs{places.front().x}, ys{places.front().y};
  const DropPathAnswer drop =
      gota_callWS(credentials, xs, ys, survey().x, survey().y, survey().z, v, 1, 2);
  ASSERT_FALSE(drop.failed()) << drop.s.str();
  EXPECT_NEAR(drop.pp.number(0, 2), places.front().z, 1e-6) << "drop path start";
  if (GetParam() != 1) {
    EXPECT_GT(drop.s.number(0, 0), 1) << "a drop on a hillside moves";
  }

  for (const Place& p : places) {
    const double area = 0.008 * 0.008;
    const VolumeAnswer standard = volumenes_estandar_callWS(credentials, volumeAround(p, v, false));
    ASSERT_EQ(standard.errText, "No problem");
    EXPECT_NEAR(standard.SingleVolEstimate.number(0) / area, p.z - 150, 1e-4) << "standard";
    const VolumeAnswer advanced = volumenes_avanzado_callWS(credentials, volumeAround(p, v, false));
    ASSERT_EQ(advanced.errText, "No problem");
    EXPECT_NEAR(advanced.VolEstimate.number(0, 1) / area, p.z - 150, 1e-4) << "advanced";
    const VolumeAnswer dam = volumenes_estandar_callWS(credentials, volumeAround(p, v, true));
    ASSERT_EQ(dam.errText, "No problem");
    EXPECT_NEAR(dam.SingleVolEstimate.number(0) / area, p.z - 150, 1e-4) << "dam reference";
  }
}

// Every model the fit returns: all of 1 to 15 but the logarithmic one.
INSTANTIATE_TEST_SUITE_P(FittedModels, KrigingRoutes,
                         ::testing::Values(1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15),
                         [](const auto& info) {
                           return "model" + std::to_string(int(info.param));
                         });

}  // namespace
}  // namespace calvian::remote::test
