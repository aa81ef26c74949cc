// Writes, into the folder given as its argument, the tables the volume window exports: a
// standard result (volume and cut) and an advanced one (four rows by three columns) as WK1 and
// CSV, and a cut-area outline of survey-size coordinates with a missing one (99999) as CSV. The
// values go to standard output too, one file per line, with all their digits.
#include <cstdio>
#include <string>
#include <vector>

#include "exchange/csv_write.h"
#include "exchange/wk1_write.h"

using calvian::val::Value;

namespace {

void print(const std::string& name, const Value& m) {
  std::printf("%s", name.c_str());
  for (std::size_t r = 0; r < m.rows(); ++r)
    for (std::size_t c = 0; c < m.cols(); ++c) std::printf(" %.17g", m.number(r, c));
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: volume_tables_sample <folder>\n");
    return 2;
  }
  const std::string dir = std::string(argv[1]) + "/";
  const Value standard = Value::column({48.71999999999935, 61.337642857142891});
  const Value advanced = Value::matrix(4, 3,
                                       {12345.678901234, 3.0712, 7001.25, 1.5,  //
                                        -456.7891, 0, -210.5, 0,                //
                                        431.0031, 0, 199.75, 0});
  std::vector<double> outline = {456789.12,  456791.37,  99999,     456788.004,
                                 6123456.78, 6123459.01, 6123460.5, 6123457.125};
  const Value cut = Value::matrix(4, 2, outline);
  for (const auto& [name, m] : {std::pair{"standard", standard}, {"advanced", advanced}}) {
    calvian::exchange::wk1writeMORVELA(dir + name + ".wk1", m);
    calvian::exchange::csvwrite(dir + name + ".csv", m);
    print(name, m);
  }
  calvian::exchange::csvwrite(dir + "outline.csv", cut);
  print("outline", cut);
  return 0;
}
