#pragma once

#include <Eigen/Core>
#include <memory>

#include "kriging/variogram_record.h"

namespace calvian::terrain {

class KrigingFactors;

// The ordinary kriging model of one data set and variogram, for estimates one point at a time:
// the matrix of krige1 factorised once, as ukstd's full neighbourhood factorises it, so every
// estimate here equals ukstd's at that point. An estimate costs one pass over the data for the
// height and the slope and one triangular solve for the variance.
class KrigingSystem {
 public:
  // Kriging needs an (N + 1)² system and a few copies of it while it is built; more points than
  // this would take gigabytes.
  static constexpr Eigen::Index kMaxPoints = 5000;

  // Throws calvian::Error as krige1 and ukstd do for a variogram or data they cannot use, and
  // for more than kMaxPoints points.
  KrigingSystem(const Eigen::VectorXd& X, const Eigen::VectorXd& Y, const Eigen::VectorXd& Z,
                const VariogramRecord& variogram);
  ~KrigingSystem();
  KrigingSystem(const KrigingSystem&) = delete;
  KrigingSystem& operator=(const KrigingSystem&) = delete;

  struct Estimate {
    double height = 0;
    double variance = 0;
    double dzdx = 0, dzdy = 0;  // the surface gradient
  };
  // The estimate at (x, y). The gradient is analytic where the model has a derivative (models 1
  // to 8); otherwise central differences of the height over a step far below the data's
  // spacing.
  Estimate at(double x, double y) const;
  // The height alone (one pass over the data).
  double height(double x, double y) const;

 private:
  struct Model;
  std::unique_ptr<Model> model_;
};

}  // namespace calvian::terrain
