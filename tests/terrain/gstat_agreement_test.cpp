// Ordinary kriging against gstat's answers for the same data and variograms, recorded by
// bench/terrain/gstat_fixture.R.
#include <gtest/gtest.h>

#include <charconv>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "kriging/krige1.h"
#include "kriging/ukstd.h"

namespace calvian::terrain {
namespace {

// Rows of a fixture as text fields, without the header. Fields are split at bare commas, so a
// quoted comma would split too. A file that does not open fails the test, but the function still
// returns, with no rows.
std::vector<std::vector<std::string>> readCsv(const std::string& name) {
  std::ifstream in(std::string(CALVIAN_FIXTURES) + "/terrain/" + name);
  EXPECT_TRUE(in) << name;
  std::vector<std::vector<std::string>> rows;
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::stringstream ss(line);
    for (std::string f; std::getline(ss, f, ',');) fields.push_back(f);
    rows.push_back(fields);
  }
  return rows;
}

// Text that does not start with a number, even one behind a blank or a plus sign, gives 0 without
// an error.
double number(std::string_view text) {
  double v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

std::vector<double> numbers(const std::string& text) {
  std::vector<double> v;
  std::stringstream ss(text);
  for (std::string w; ss >> w;) v.push_back(number(w));
  return v;
}

TEST(GstatAgreement, OrdinaryKrigingEstimatesAndVariancesMatch) {
  const auto data = readCsv("gstat_ok_data.csv");
  const Eigen::Index N = Eigen::Index(data.size());
  Eigen::VectorXd X(N), Y(N), Z(N);
  for (Eigen::Index i = 0; i < N; ++i) {
    X(i) = number(data[i][0]);
    Y(i) = number(data[i][1]);
    Z(i) = number(data[i][2]);
  }
  // Grouped by the case name in column 0, in file order. The other columns are x, y, the expected
  // estimate and the expected variance.
  std::map<std::string, std::vector<std::vector<std::string>>> predictions;
  for (auto& row : readCsv("gstat_ok_predictions.csv")) predictions[row[0]].push_back(row);

  const auto cases = readCsv("gstat_ok_cases.csv");
  ASSERT_EQ(cases.size(), 5u);
  for (const auto& c : cases) {
    // Column 2 lists the model numbers, column 3 their parameters in the same order: "1 1;4 30"
    // would be two structures, each a sill and a range.
    const std::vector<double> models = numbers(c[2]);
    std::vector<std::vector<double>> paramRows;
    std::stringstream ps(c[3]);
    for (std::string r; std::getline(ps, r, ';');) paramRows.push_back(numbers(r));
    Eigen::MatrixXd param(paramRows.size(), 2);
    for (std::size_t i = 0; i < paramRows.size(); ++i)
      param.row(i) << paramRows[i][0], paramRows[i][1];

    // The matrix carries the last structure; the estimator sums all of them. For the nugget
    // case the matrix must hold the sum too, so it is built from the summed structures here.
    VariogramRecord v;
    v.model = models.back();
    v.Sill = param(param.rows() - 1, 0);
    v.Range = param(param.rows() - 1, 1);
    Eigen::MatrixXd a = krige1(X, Y, v).a;
    if (models.size() == 2) {
      VariogramRecord nugget;
      nugget.model = 1;
      nugget.Sill = param(0, 0);
      nugget.Range = 1;
      Eigen::MatrixXd an = krige1(X, Y, nugget).a;
      // Both matrices carry the border of ones in their last column. Clearing it in the nugget's
      // matrix keeps the border at 1 in the sum, where it would otherwise become 2.
      an.col(N).setZero();
      a += an;
    }

    const auto& rows = predictions[c[0]];
    Eigen::VectorXd Xt(rows.size()), Yt(rows.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
      Xt(k) = number(rows[k][1]);
      Yt(k) = number(rows[k][2]);
    }
    UkstdOptions options;
    options.results = 2;
    // A case with 0 in this column keeps the default NMAX.
    if (number(c[1]) > 0) options.NMAX = number(c[1]);
    // Degree 0 leaves the constant as the only drift term, which makes this ordinary kriging.
    const UkstdResult r = ukstd(Z, a, 0, "monom   ", models, param, X, Y, Xt, Yt, options);
    for (std::size_t k = 0; k < rows.size(); ++k) {
      EXPECT_NEAR(r.Zaster(k), number(rows[k][3]), 1e-9) << c[0] << " point " << k;
      EXPECT_NEAR(r.sigma(k), number(rows[k][4]), 1e-9) << c[0] << " point " << k;
    }
  }
}

}  // namespace
}  // namespace calvian::terrain
