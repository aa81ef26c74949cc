#include "state/job_changes.h"

#include <algorithm>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/backend.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "state/main_window_state.h"
#include "state/passing_objects.h"
#include "state/shape_as_cancelled.h"
#include "state/shell_state.h"

namespace calvian {
namespace {

// Properties that say how the drawing is shown, not what it holds: the selection, what the
// pointer may hit, and what the zoom and pan set on texts (a text's size in the job is its Tag).
bool viewProperty(hg::PropId id, hg::Type type) {
  switch (id) {
    case hg::prop::Selected:
    case hg::prop::HitTest:
    case hg::prop::Clipping:
    case hg::prop::Units:
    case hg::prop::FontUnits:
      return true;
    case hg::prop::FontSize:
      return type == hg::Type::Text;
    default:
      return false;
  }
}

// Whether an object lies inside an axes of the main window: what the job file holds of the
// drawing and the profiles placed in it (the axes' own properties are the view).
bool inJobDrawing(hg::Handle h) {
  const hg::Handle fig = mainWindowState().fig;
  bool underAxes = false;
  for (hg::Handle p = hg::parentOf(h); p != hg::kRoot; p = hg::parentOf(p)) {
    const hg::Type t = hg::typeOf(p);
    if (t == hg::Type::Axes) {
      underAxes = true;
    } else if (t == hg::Type::Figure) {
      return underAxes && p == fig;
    }
  }
  return false;
}

// Told by the object model. Once the job is marked every notice returns at its first test, so
// a large import or a batch of writes pays nothing per object; until then a notice looks only as
// far as the first object that counts.
class JobChangeWatch final : public hg::ModelObserver {
 public:
  int quiet = 0;

  bool changed() {
    if (shellState().DebeGuardar) {
      made_.clear();
      return true;
    }
    if (std::any_of(made_.begin(), made_.end(), [](hg::Handle h) { return hg::ishandle(h); }))
      mark();
    // The rest of what the file holds is compared, not marked: a value set back as it was saved
    // leaves nothing to save.
    return shellState().DebeGuardar || (content && content() != content_);
  }
  // The job as it is now is the job of its file (or a new job).
  void forget() {
    made_.clear();
    content_ = content ? content() : 0;
  }

  // The fingerprint of what the job file holds besides its drawing's objects; none until the
  // program gives it.
  std::function<std::uint64_t()> content;

  void objectCreated(hg::Handle h) override {
    if (idle() || passingObject(h) || !inJobDrawing(h)) return;
    // A single new object may be a preview the mode deletes again: it counts if it is still
    // there when the question is put. Many single objects are work, not previews.
    if (made_.size() < kPreviewLimit) {
      made_.push_back(h);
    } else {
      mark();
    }
  }
  void objectsCreated(hg::Handle parent, const hg::Handles& created) override {
    if (idle() || created.empty()) return;
    if (hg::typeOf(parent) == hg::Type::Axes ? figureIsMain(parent) : inJobDrawing(parent)) mark();
  }
  void propertyChanged(hg::Handle h, hg::PropId id) override {
    if (!idle()) changedOne(h, id);
  }
  void propertiesChanged(std::span<const hg::PropertyChange> changes) override {
    for (const hg::PropertyChange& c : changes) {
      if (idle()) return;
      changedOne(c.object, c.id);
    }
  }
  void objectsChanged(std::span<const hg::Handle> objects,
                      std::span<const hg::PropId> ids) override {
    if (idle() || objects.empty()) return;
    const hg::Type type = hg::typeOf(objects.front());
    if (std::all_of(ids.begin(), ids.end(), [&](hg::PropId id) { return viewProperty(id, type); }))
      return;
    for (hg::Handle h : objects) {
      if (counts(h)) {
        mark();
        return;
      }
    }
  }
  void objectDeleting(hg::Handle h) override {
    if (idle()) return;
    if (const auto it = std::find(made_.begin(), made_.end(), h); it != made_.end()) {
      made_.erase(it);
      return;
    }
    if (!passingObject(h) && inJobDrawing(h)) mark();
  }

 private:
  static constexpr std::size_t kPreviewLimit = 64;

  // Marked (by a notice or by an action's own mark), the objects made so far are work whatever
  // happens to them: they are forgotten, so that a later unmarked job starts afresh.
  bool idle() {
    if (!shellState().DebeGuardar) return quiet > 0;
    made_.clear();
    return true;
  }
  void mark() {
    shellState().DebeGuardar = true;
    made_.clear();
  }
  static bool figureIsMain(hg::Handle axes) { return hg::parentOf(axes) == mainWindowState().fig; }
  bool counts(hg::Handle h) const {
    return std::find(made_.begin(), made_.end(), h) == made_.end() && !passingObject(h) &&
           inJobDrawing(h);
  }
  void changedOne(hg::Handle h, hg::PropId id) {
    if (!viewProperty(id, hg::typeOf(h)) && counts(h)) mark();
  }

  // Objects made one by one since the job was last unchanged and not deleted since.
  std::vector<hg::Handle> made_;
  // The fingerprint of the content when the job was last unchanged.
  std::uint64_t content_ = 0;
};

JobChangeWatch& watch() {
  static JobChangeWatch w;
  return w;
}

}  // namespace

void watchJobChanges(std::function<std::uint64_t()> content) {
  watch().content = std::move(content);
  hg::addObserver(&watch());
  watch().forget();
}

bool jobChanged() {
  return watch().changed();
}

void jobUnchanged() {
  shellState().DebeGuardar = false;
  watch().forget();
}

NotAJobChange::NotAJobChange() {
  ++watch().quiet;
}

NotAJobChange::~NotAJobChange() {
  --watch().quiet;
}

}  // namespace calvian
