#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value/value.h"

namespace calvian::hg {

// What a callback argument is: a literal, or one of the few expressions callback texts use.
enum class ArgKind {
  Literal,        // 'text', 12.5, -3, [], [1 2 3]
  Gcbo,           // gcbo
  Gcbf,           // gcbf
  Gcf,            // gcf
  Gca,            // gca
  GuidataGcbo,    // guidata(gcbo)
  GuidataGcbf,    // guidata(gcbf)
  CurrentFigure,  // get(0,'CurrentFigure')
};

struct CallbackArg {
  ArgKind kind = ArgKind::Literal;
  val::Value literal;
};

// One call: a name and its arguments (command form "name word word" gives text arguments).
struct CallbackCall {
  std::string name;
  std::vector<CallbackArg> args;
};

// A callback text is a list of calls separated by ";" or ",". Accepted forms:
//   name            name(args)            name word word          call; call; ...
// with arguments that are texts in single quotes ('' inside for a quote), numbers, [],
// numeric rows [1 2 3], gcbo, gcbf, gcf, gca, guidata(gcbo), guidata(gcbf) and
// get(0,'CurrentFigure'). Nothing else is accepted: assignments, operators, other nested calls
// and anything the runtime would have evaluated as an expression are refused.
// Returns nullopt for a refused text, with the reason in *why.
std::optional<std::vector<CallbackCall>> parseCallbackText(std::string_view text,
                                                           std::string* why = nullptr);

}  // namespace calvian::hg
