#pragma once

#include <string>
#include <vector>

#include "platform/value/mat_file.h"
#include "platform/value/strided_column.h"
#include "remote/credentials.h"

// The diagnostic dump `<client>.mat` a client writes when its answer has an empty block: the
// inputs as the client holds them and the answer vector, for looking into a failed calculation.
namespace calvian::remote {

// Writes `<client>.mat` in the user folder, replacing an earlier one. A dump that cannot be
// written is reported on the console; the calculation goes on.
void writeDump(const std::string& client, const val::MatVariables& variables);

// The two credential values under their dump names.
val::MatVariables credentialVariables(const Credentials& credentials);

// A list of numbers as a column, as the dumps keep vectors.
val::Value columnValue(val::StridedColumn values);

}  // namespace calvian::remote
