/*
 * Runs the callbacks of graphics objects, bound functions and texts alike. runCallback finds the
 * callback an object holds for a property, or its default, and hands a copy to runCallbackValue,
 * which pushes a context on the world's stack, runs the callback and pops the context however it
 * ends. A text is parsed, its names are checked, and its calls run in order, each by a built-in or
 * a registered function. gcbo and gcbf read the top of that same stack, so they answer for the
 * innermost callback. Errors become console lines, save WaitNotScripted and a nested bad_alloc,
 * which go on to the caller.
 */
#include "platform/graphics/callback_runner.h"

#include <chrono>
#include <new>

#include "platform/graphics/action_guard.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/callback_parser.h"
#include "platform/graphics/console.h"
#include "platform/graphics/current_objects.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/events.h"
#include "platform/graphics/function_registry.h"
#include "platform/graphics/model.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/waits.h"
#include "platform/numeric/freed_memory.h"

namespace calvian::hg {

using val::Value;

namespace {

// How long an action runs before the memory it freed is given back when it ends.
constexpr std::chrono::milliseconds kLongAction{50};

using Builtin = void (*)(const std::vector<Value>&, const CallContext&);

Handle handleArg(const std::vector<Value>& args, std::size_t i, const char* fn) {
  if (i >= args.size() || !args[i].isNumeric() || args[i].numel() != 1)
    throw Error(std::string(fn) + ": expected a graphics handle");
  return args[i].number(0);
}

void builtinUiresume(const std::vector<Value>& args, const CallContext&) {
  if (args.empty()) {
    const Handle f = currentFigure();
    if (f != kRoot) uiresume(f);
    return;
  }
  // An empty argument does nothing, unlike a missing one: uiresume(gcbf) in a callback without a
  // figure passes an empty value here.
  if (!args[0].isEmpty()) uiresume(handleArg(args, 0, "uiresume"));
}

void builtinDelete(const std::vector<Value>& args, const CallContext&) {
  for (const Value& v : args) deleteObjects(v);
}

void builtinSet(const std::vector<Value>& args, const CallContext&) {
  // The count must be odd, one handle value and whole pairs, so 3, 5 or 7. It is checked even when
  // the handle value is empty.
  if (args.size() < 3 || args.size() % 2 == 0)
    throw Error("set: expected a handle and property/value pairs");
  if (args[0].isEmpty()) return;
  for (std::size_t i = 1; i + 1 < args.size(); i += 2) {
    // args[0] may hold several handles: each property goes to all of them before the next pair is
    // taken.
    for (double h : args[0].numbers()) set(h, args[i].str(), args[i + 1]);
  }
}

void builtinSetappdata(const std::vector<Value>& args, const CallContext&) {
  if (args.size() != 3) throw Error("setappdata: expected a handle, a name and a value");
  setappdata(handleArg(args, 0, "setappdata"), args[1].str(), args[2]);
}

void builtinClosereq(const std::vector<Value>&, const CallContext& ctx) {
  const Handle f = ctx.figure != kRoot ? ctx.figure : currentFigure();
  if (f != kRoot) deleteObject(f);
}

void builtinClose(const std::vector<Value>& args, const CallContext&) {
  const Handle f = args.empty() ? currentFigure() : handleArg(args, 0, "close");
  if (f != kRoot && ishandle(f)) closeRequest(f);
}

void builtinDrawnow(const std::vector<Value>&, const CallContext&) {
  drawnow();
}

Builtin findBuiltin(std::string_view name) {
  if (name == "uiresume") return builtinUiresume;
  if (name == "delete") return builtinDelete;
  if (name == "set") return builtinSet;
  if (name == "setappdata") return builtinSetappdata;
  if (name == "closereq") return builtinClosereq;
  if (name == "close") return builtinClose;
  if (name == "drawnow") return builtinDrawnow;
  return nullptr;
}

Value evaluate(const CallbackArg& arg, const CallContext& ctx) {
  // kRoot in a context stands for no object, and the called function sees that as an empty value.
  auto handleOrEmpty = [](Handle h) { return h == kRoot ? Value() : Value(h); };
  switch (arg.kind) {
    case ArgKind::Literal:
      return arg.literal;
    case ArgKind::Gcbo:
      return handleOrEmpty(ctx.object);
    case ArgKind::Gcbf:
      return handleOrEmpty(ctx.figure);
    case ArgKind::Gcf:
      return Value(gcf());
    case ArgKind::Gca:
      return Value(gca());
    case ArgKind::GuidataGcbo:
    case ArgKind::GuidataGcbf: {
      const Handle h = arg.kind == ArgKind::GuidataGcbo ? ctx.object : ctx.figure;
      return figureOf(h) == kRoot ? Value() : guidata(h);
    }
    case ArgKind::CurrentFigure:
      return handleOrEmpty(currentFigure());
  }
  return Value();
}

void runText(const std::string& text, const CallContext& ctx) {
  std::string why;
  const auto calls = parseCallbackText(text, &why);
  if (!calls) {
    consoleLine("Refused callback text \"" + text + "\": " + why);
    return;
  }
  for (const CallbackCall& call : *calls) {
    // Every name is checked before the first call runs: "delete(gcbo); nosuch" deletes nothing
    // when nosuch is unknown.
    if (!findBuiltin(call.name) && !findFunction(call.name)) {
      consoleLine("Unknown function '" + call.name + "' in callback \"" + text + "\"");
      return;
    }
  }
  for (const CallbackCall& call : *calls) {
    std::vector<Value> args;
    args.reserve(call.args.size());
    // Arguments are worked out just before their own call, so in "close; set(gcf,'Tag','a')" gcf
    // is asked after the close.
    for (const CallbackArg& a : call.args) args.push_back(evaluate(a, ctx));
    if (Builtin b = findBuiltin(call.name)) {
      b(args, ctx);
    } else if (const ProgramFunction* f = findFunction(call.name)) {
      (*f)(args, ctx);
    }
  }
}

std::string describe(Handle h, std::string_view where) {
  DressedRow row;
  const Object* o = world().see(h, row);
  // The callback may have deleted its own object before it failed; then only where is left to name
  // it.
  if (!o) return std::string(where);
  std::string d = std::string(typeName(o->type));
  if (!o->tag.empty()) d += " '" + o->tag + "'";
  return d + " " + std::string(where);
}

}  // namespace

void runCallbackValue(const Callback& callback, Handle h, const Value& eventData,
                      std::string_view where) {
  if (callback.isEmpty()) return;
  auto& stack = world().callbackStack;
  stack.push_back({h, figureOf(h), eventData});
  // A copy, because callbacks started by this one push and pop on the same stack while ctx is in
  // use.
  const CallContext ctx = stack.back();
  // A user's action that ran long may have freed hundreds of megabytes on its way (the columns
  // of an import, a request's text): once it is over, they go back to the system rather than
  // stay with the allocator. Short actions, such as the pointer's motion, are not held up.
  struct Pop {
    bool outermost;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    // Runs on every way out, rethrown exceptions included, and after the catch blocks, which still
    // find the context on the stack.
    ~Pop() {
      world().callbackStack.pop_back();
      if (outermost && std::chrono::steady_clock::now() - start >= kLongAction)
        num::returnFreedMemory();
    }
  } pop{stack.size() == 1};
  try {
    runGuarded([&] {
      if (callback.isBound()) {
        callback.function()(ctx);
      } else {
        runText(callback.text(), ctx);
      }
    });
  } catch (const WaitNotScripted&) {
    // Caught first, since a later clause would turn it into a console line and the caller would
    // not see it.
    throw;
  } catch (const std::bad_alloc& e) {
    // A callback run by another one fails the whole action, which the outermost one puts back.
    if (!pop.outermost) throw;
    consoleLine("Error in the " + describe(h, where) + ": " + e.what());
  } catch (const std::exception& e) {
    // The error stops at this callback: when a nested one fails here, the callback that started it
    // goes on.
    consoleLine("Error in the " + describe(h, where) + ": " + e.what());
  } catch (...) {
    consoleLine("Error in the " + describe(h, where));
  }
}

// True means a callback was run, even if it failed and was reported; false means there was no
// object or nothing to run.
bool runCallback(Handle h, PropId id, const Value& eventData) {
  DressedRow row;  // a row of a batch runs its type's default callbacks, if any
  const Object* o = world().see(h, row);
  if (!o) return false;
  const Callback* cb = o->findCallback(id);
  Callback fallback;
  if (!cb) {
    const PropertyDef* d = detail::findDef(*o, id);
    if (!d || d->kind != PropKind::Callback || d->defaultValue.isEmpty()) return false;
    // The default is a text in the property's definition. fallback is declared outside this block
    // because cb points to it below.
    fallback = Callback::text(d->defaultValue.str());
    cb = &fallback;
  }
  // A callback the object holds but that is empty ends here, without the default being tried.
  if (cb->isEmpty()) return false;
  const Callback copy = *cb;  // the callback may replace itself while it runs
  runCallbackValue(copy, h, eventData, propName(id));
  return true;
}

bool runCallback(Handle h, std::string_view propertyName, const Value& eventData) {
  DressedRow row;
  const Object* o = world().see(h, row);
  if (!o) return false;
  return runCallback(h, typeTable(o->type).lookup(propertyName).id, eventData);
}

Handle gcbo() {
  const auto& stack = world().callbackStack;
  return stack.empty() ? kRoot : stack.back().object;
}

Handle gcbf() {
  const auto& stack = world().callbackStack;
  // The figure was recorded when the callback began, so the answer stays the same even if the
  // object has since been deleted.
  return stack.empty() ? kRoot : stack.back().figure;
}

}  // namespace calvian::hg
