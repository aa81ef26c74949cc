#include "mainwin/memory_guard.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

#include "dialogs/message_dialogs.h"
#include "mainwin/informacion.h"
#include "mainwin/undo_redo.h"
#include "platform/graphics/action_guard.h"
#include "platform/graphics/backend.h"
#include "platform/graphics/console.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/numeric/freed_memory.h"
#include "state/dialogs_on_plan.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"
#include "state/texts.h"
#include "state/undo_state.h"

namespace calvian {

namespace {

// Whether objects of a type hold other objects.
bool holdsObjects(hg::Type type) {
  switch (type) {
    case hg::Type::Root:
    case hg::Type::Figure:
    case hg::Type::Axes:
    case hg::Type::Uimenu:
    case hg::Type::Uicontextmenu:
    case hg::Type::Uitoolbar:
      return true;
    default:
      return false;
  }
}

// Walks the tree of objects from the root, parents before their children; `visit` says whether
// to go below an object.
template <typename Visit>
void walkObjects(Visit visit) {
  std::vector<hg::Handle> pending = hg::allChildren(hg::kRoot);
  std::unordered_set<hg::Handle> seen;
  while (!pending.empty()) {
    const hg::Handle h = pending.back();
    pending.pop_back();
    if (h == hg::kRoot || !seen.insert(h).second) continue;
    if (!visit(h) || !holdsObjects(hg::typeOf(h))) continue;
    const hg::Handles below = hg::allChildren(h);
    pending.insert(pending.end(), below.begin(), below.end());
  }
}

// Handles grow as objects are made: the newest handle made so far marks the objects an action
// makes from then on, whose handles are all above it.
class NewestHandle final : public hg::ModelObserver {
 public:
  // Starts watching the objects of the current world.
  void watch() {
    hg::removeObserver(this);
    newest = 0;
    walkObjects([this](hg::Handle h) {
      newest = std::max(newest, h);
      return true;
    });
    hg::addObserver(this);
  }
  void objectCreated(hg::Handle h) override { newest = std::max(newest, h); }
  // Told oldest first: the last is the newest.
  void objectsCreated(hg::Handle, const hg::Handles& made) override {
    if (!made.empty()) newest = std::max(newest, made.back());
  }
  hg::Handle newest = 0;
};

NewestHandle& newestHandle() {
  static NewestHandle* watch = new NewestHandle;  // told until the program ends
  return *watch;
}

// Deletes every object made after `mark` whose parent was made before it (the newer objects it
// holds go with it).
void deleteObjectsMadeAfter(hg::Handle mark) {
  hg::Handles made;
  walkObjects([&made, mark](hg::Handle h) {
    if (h <= mark) return true;
    made.push_back(h);
    return false;
  });
  for (hg::Handle h : made) hg::deleteObject(h);
}

// What an action may change of the job that a failed action puts back, taken before it runs:
// cheap enough for every callback, the pointer's motion included.
struct Before {
  hg::Handle objects = newestHandle().newest;
  std::size_t undoSteps = undoState().undoList.size();
  bool changed = shellState().DebeGuardar;
};

void putBack(const Before& before) {
  // The steps the action recorded, newest first: they restore what it changed of older objects.
  auto& steps = undoState().undoList;
  while (steps.size() > before.undoSteps && steps.size() > 1) {
    const val::Value step = steps.back();
    steps.pop_back();
    try {
      applyUndoEntry(step);
    } catch (const std::exception& e) {
      hg::consoleLine(std::string("Putting back an action that ran out of memory: ") + e.what());
    }
  }
  deleteObjectsMadeAfter(before.objects);
  shellState().DebeGuardar = before.changed;
  const hg::Handle fig = mainWindowState().fig;
  if (fig != hg::kRoot && hg::ishandle(fig)) hg::set(fig, "Pointer", val::Value("arrow"));
}

// Guards run inside guards (a callback run by another, an action run while another waits): the
// outermost one puts the whole action back.
int& guardDepth() {
  static int depth = 0;
  return depth;
}

void guarded(const std::function<void()>& action) {
  struct Depth {
    Depth() { ++guardDepth(); }
    ~Depth() { --guardDepth(); }
    Depth(const Depth&) = delete;
    Depth& operator=(const Depth&) = delete;
  };
  if (guardDepth() > 0) {
    const Depth inner;
    action();
    return;
  }
  const Before before;
  const Depth outermost;
  try {
    action();
    // Whatever the action took away from the plan (a press of an editing mode, a tool window's
    // control, a command) closes the dialog that edits it.
    keepDialogsWithPlan();
    return;
  } catch (const std::bad_alloc& e) {
    hg::consoleLine(std::string("Out of memory during an action: ") + e.what());
  }
  // What the action held is free again by now; it goes back to the system before anything else.
  num::returnFreedMemory();
  try {
    putBack(before);
    const std::string text = texto("ERRORSinMemoria");
    informacion(text);
    dialogs::errorAndWait("ERRORSinMemoria"_msg, text);
  } catch (const std::bad_alloc&) {
    hg::consoleLine("Out of memory again while putting the job back");
  }
}

}  // namespace

void installMemoryGuard() {
  newestHandle().watch();
  hg::setActionGuard(guarded);
}

}  // namespace calvian
