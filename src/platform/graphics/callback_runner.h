#pragma once

#include <string_view>

#include "platform/graphics/callback.h"
#include "platform/graphics/handle.h"
#include "platform/graphics/prop_id.h"
#include "platform/value/error.h"

namespace calvian::hg {

// Runs the callback an object holds in a callback property, as the event loop does: while it
// runs, gcbo is the object and gcbf its figure. A text is parsed and run through the program's
// function table (callback_parser.h); a bound function is called. An exception out of the
// callback is printed as one console line and goes no further (WaitNotScripted excepted, which
// fails the test that caused it). Returns false when the property holds no callback.
bool runCallback(Handle h, PropId id, const val::Value& eventData = {});
bool runCallback(Handle h, std::string_view propertyName, const val::Value& eventData = {});

// Runs a callback value as if held by object h.
void runCallbackValue(const Callback& callback, Handle h, const val::Value& eventData = {},
                      std::string_view where = "callback");

// The object whose callback is running (gcbo) and its figure (gcbf); kRoot outside callbacks.
Handle gcbo();
Handle gcbf();

// Thrown by a scripted test user when a wait starts with nothing left to do; it is never
// swallowed by the callback dispatcher.
struct WaitNotScripted : Error {
  using Error::Error;
};

}  // namespace calvian::hg
