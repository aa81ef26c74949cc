#include "platform/graphics/waits.h"

#include "platform/graphics/event_loop.h"
#include "platform/graphics/model.h"
#include "platform/graphics/object_api.h"
#include "platform/value/error.h"

namespace calvian::hg {

using val::Value;

namespace {

std::string describe(Handle h) {
  DressedRow row;
  const Object* o = world().see(h, row);
  if (!o) return "a deleted object";
  std::string d = typeName(o->type);
  if (!o->tag.empty()) d += " '" + o->tag + "'";
  if (o->type == Type::Figure) {
    const std::string name = detail::word(*o, prop::Name);
    if (!name.empty()) d += " \"" + name + "\"";
  }
  return d;
}

// Runs a wait with its frame on the stack of active waits.
void runWait(Handle h, const std::function<bool(const WaitFrame&)>& done, const std::string& what) {
  auto& frames = world().waits;
  const std::size_t index = frames.size();
  frames.push_back({h, false});
  struct Pop {
    std::size_t index;
    ~Pop() { world().waits.resize(index); }
  } pop{index};
  eventLoop().waitUntil([&] { return done(world().waits[index]); }, what);
}

}  // namespace

EventLoop& eventLoop() {
  World& w = world();
  return w.loop ? *w.loop : *w.headlessLoop;
}

void installEventLoop(EventLoop* loop) {
  world().loop = loop;
}

void uiwait(Handle figure) {
  if (!ishandle(figure)) return;
  runWait(
      figure, [](const WaitFrame& f) { return f.resumed || !ishandle(f.object); },
      "uiwait on " + describe(figure));
}

void uiresume(Handle figure) {
  for (WaitFrame& f : world().waits)
    if (f.object == figure) f.resumed = true;
}

void waitfor(Handle h) {
  if (!ishandle(h)) return;
  runWait(
      h, [](const WaitFrame& f) { return !ishandle(f.object); }, "waitfor " + describe(h));
}

void waitfor(Handle h, std::string_view property) {
  if (!ishandle(h)) return;
  const Value initial = get(h, property);
  const std::string name(property);
  runWait(
      h,
      [&](const WaitFrame& f) { return !ishandle(f.object) || !(get(f.object, name) == initial); },
      "waitfor " + describe(h) + " " + name);
}

void waitfor(Handle h, std::string_view property, const Value& value) {
  if (!ishandle(h)) return;
  const std::string name(property);
  runWait(
      h, [&](const WaitFrame& f) { return !ishandle(f.object) || get(f.object, name) == value; },
      "waitfor " + describe(h) + " " + name);
}

void pause(double seconds) {
  World& w = world();
  ++w.pauseDepth;
  try {
    eventLoop().pause(seconds);
  } catch (...) {
    --w.pauseDepth;
    throw;
  }
  --w.pauseDepth;
  detail::releaseHeldInput();
}

void drawnow() {
  eventLoop().drawnow();
}

std::optional<PickedPoint> ginput(Handle figure) {
  if (!ishandle(figure) || typeOf(figure) != Type::Figure)
    throw Error("ginput: not a figure handle");
  PointRequest request;
  request.figure = figure;
  PointRequest* previous = world().pointRequest;
  world().pointRequest = &request;
  struct Restore {
    PointRequest* previous;
    ~Restore() { world().pointRequest = previous; }
  } restore{previous};
  // Presses and keys that came while the program was busy (a calculation, an animation) were
  // held for later: they are the user's answers to this request, taken in their order before
  // waiting for new ones.
  World& w = world();
  while (!request.done && w.pauseDepth == 0 && !w.heldInput.empty()) {
    std::function<void()> next = std::move(w.heldInput.front());
    w.heldInput.erase(w.heldInput.begin());
    detail::InputScope scope;
    next();
  }
  if (!request.done)
    runWait(
        figure, [&](const WaitFrame& f) { return request.done || !ishandle(f.object); },
        "ginput in " + describe(figure));
  if (!request.done || request.empty) return std::nullopt;
  return PickedPoint{request.x, request.y, request.button};
}

// A hold counts as a pause for the input that arrives meanwhile; what it held stays for the next
// ginput, or runs once no pause and no input is running.
InputHold::InputHold() {
  ++world().pauseDepth;
}

InputHold::~InputHold() {
  --world().pauseDepth;
}

bool isWaiting() {
  return !world().waits.empty();
}

}  // namespace calvian::hg
