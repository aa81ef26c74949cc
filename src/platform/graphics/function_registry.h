#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/callback.h"
#include "platform/value/value.h"

namespace calvian::hg {

// A program function that callback texts may name: it gets the parsed arguments (gcbo, gcbf
// and guidata already replaced by their values) and the context of the running callback.
using ProgramFunction =
    std::function<void(const std::vector<val::Value>& args, const CallContext&)>;

// The table of the program's functions, filled by main (and by tests).
void registerFunction(std::string name, ProgramFunction function);
void unregisterFunction(std::string_view name);
// The function of a name, or nullptr.
const ProgramFunction* findFunction(std::string_view name);

}  // namespace calvian::hg
