/*
 * Gathers inputs into named values and saves them as a .mat file, turning a standard exception
 * while saving into a console line.
 */
#include "remote/diagnostic_dump.h"

#include <exception>

#include "platform/graphics/console.h"
#include "platform/value/paths.h"

namespace calvian::remote {

void writeDump(const std::string& client, const val::MatVariables& variables) {
  try {
    // The user folder is looked up inside the try too, so a fault there is also only reported.
    val::saveMat(val::userDir() / (client + ".mat"), variables);
  } catch (const std::exception& e) {
    hg::consoleLine("The diagnostic dump " + client + ".mat cannot be written: " + e.what());
  }
}

val::MatVariables credentialVariables(const Credentials& credentials) {
  return {{"user", val::Value(credentials.user)}, {"key", val::Value(credentials.key)}};
}

val::Value columnValue(val::StridedColumn values) {
  return val::Value::column(std::vector<double>(values.begin(), values.end()));
}

}  // namespace calvian::remote
