// The point reader over many generated files, written as instruments, spreadsheets and GIS
// exports write them, with faults put in: prints how many files were read right, asked about,
// refused at a line, and read wrong (must be none), the same for the files written with the
// identifier after the height, and the first few read wrong (five, or as many as asked).
//   point_file_run [files] [seed] [shown]
//   point_file_run --file <file seed>    (one file, as a run names it)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "point_file_generator.h"

int main(int argc, char** argv) {
  using namespace calvian::exchange::testing;
  // One generated file, by the seed a run printed: how it was written, its bytes and the verdict.
  if (argc > 2 && std::string(argv[1]) == "--file") {
    const GeneratedFile file = generatePointFile(std::strtoull(argv[2], nullptr, 10));
    const Judgement j = judgePointFile(file);
    std::printf("%s\n%s\nverdict %d %s\n", file.how.c_str(), file.bytes.c_str(),
                static_cast<int>(j.verdict), j.why.c_str());
    return 0;
  }
  const unsigned long long files = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100000;
  const unsigned long long seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
  const unsigned long long shown = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 5;
  unsigned long long counts[4] = {0, 0, 0, 0}, idLast[4] = {0, 0, 0, 0};
  for (unsigned long long k = 0; k < files; ++k) {
    const GeneratedFile file = generatePointFile(seed * 1000003ULL + k);
    const Judgement j = judgePointFile(file);
    const int v = static_cast<int>(j.verdict);
    if (j.verdict == Verdict::Wrong && counts[v] < shown)
      std::printf("wrong, file seed %llu: %s\n  %s\n%s\n", seed * 1000003ULL + k, j.why.c_str(),
                  file.how.c_str(), file.bytes.c_str());
    ++counts[v];
    if (file.how.find("identifier last") != std::string::npos) ++idLast[v];
  }
  std::printf(
      "readings considered, with the identifier first and after the height:\n"
      "  decimal points, four or five fields (a missing code is an empty code)\n"
      "  decimal points, as many fields (six or more) on every line, the later ones unread\n"
      "  whole coordinates, heights with a decimal comma, no code\n"
      "  the same with a code (where a line has six fields, or a word follows a whole height\n"
      "    after an identifier written first), a line with fields after its code read so\n"
      "  every line with a final comma read with and without an empty last field\n"
      "  every number with a decimal comma: refused where it reads, as no line tells which is "
      "whole\n");
  std::printf("files %llu, read right %llu, asked %llu, refused %llu, wrong %llu\n", files,
              counts[0], counts[1], counts[2], counts[3]);
  std::printf(
      "identifier last: files %llu, read right %llu, asked %llu, refused %llu, wrong %llu\n",
      idLast[0] + idLast[1] + idLast[2] + idLast[3], idLast[0], idLast[1], idLast[2], idLast[3]);
  return counts[3] == 0 ? 0 : 1;
}
