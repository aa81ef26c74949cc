/*
 * Checks the exact bytes that writeTxtFile puts into TXT.TXT, from the texts and proxy settings
 * that the fixture places in programState().
 */
#include "settings/txt_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "program_test_support.h"

namespace calvian {
namespace {

using val::Value;

class TxtFileTest : public test::ProgramTest {
 protected:
  // Sets the state directly, without a start; PROXY at 0 leaves the address and port out of the
  // file.
  TxtFileTest() {
    ProgramState& s = programState();
    s.TEXTOS = Value::structure();
    s.TEXTOS.setField("INFOCalculoRemoto", Value("Cálculo remoto"));
    s.TEXTOS.setField("INFOProcesando", Value("Procesando"));
    s.valoresPorDefecto = Value::structure();
    s.valoresPorDefecto.setField("PROXY", Value(0.0));
    s.valoresPorDefecto.setField("PROXYAddress", Value("proxy.example"));
    s.valoresPorDefecto.setField("PROXYPort", Value(""));
  }
  // Binary mode keeps each carriage return, which text mode would drop on Windows.
  static std::string bytesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
};

TEST_F(TxtFileTest, TwoLinesWithoutProxyFourWithItEachEndedByCarriageReturnLineFeed) {
  // Longer than the new content, so leftover bytes would show if the file were not truncated.
  home.write("TXT.TXT", "an older and much longer file that must not survive\n");
  writeTxtFile();
  EXPECT_EQ(txtFilePath(), home / "TXT.TXT");
  EXPECT_EQ(bytesOf(txtFilePath()), "C\xC3\xA1lculo remoto\r\nProcesando\r\n");

  programState().valoresPorDefecto.setField("PROXY", Value(1.0));
  writeTxtFile();
  EXPECT_EQ(bytesOf(txtFilePath()), "C\xC3\xA1lculo remoto\r\nProcesando\r\nproxy.example\r\n\r\n");
}

}  // namespace
}  // namespace calvian
