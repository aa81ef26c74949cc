#pragma once

#include <span>
#include <vector>

#include "platform/graphics/backend.h"

namespace calvian::hg {

// Many property writes told together (the look of every chosen point changed at once): while a
// batch is open, the changes of objects the observers already know are gathered, and when the
// outermost batch ends each observer is told of all of them in one propertiesChanged call, in
// the order they were made; a write of the same properties on many objects (setMany) is kept as
// one record and told as one objectsChanged call. Objects deleted before the end are left out.
class ChangeBatch {
 public:
  ChangeBatch();
  ~ChangeBatch();
  ChangeBatch(const ChangeBatch&) = delete;
  ChangeBatch& operator=(const ChangeBatch&) = delete;
};

namespace detail {
// Keeps a change for the open batch; false when no batch is open (tell it now).
bool deferChange(Handle object, PropId id);
// Keeps one write of `ids` on every object of `objects` for the open batch, which must be open.
void deferRun(Handles objects, std::vector<PropId> ids);
// The same with the list lent rather than given: it must stay as it is until the outermost
// batch ends.
void deferLentRun(std::span<const Handle> objects, std::vector<PropId> ids);
// How many batches are open.
int openBatches();
}  // namespace detail

}  // namespace calvian::hg
