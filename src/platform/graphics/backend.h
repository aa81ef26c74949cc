#pragma once

#include <span>

#include "platform/graphics/handle.h"
#include "platform/graphics/prop_id.h"

namespace calvian::hg {

struct PropertyChange {
  Handle object;
  PropId id;
};

// Told of every change of the object tree, so that a window system can mirror the objects
// (windows, widgets, menus) and a renderer can repaint. Notifications arrive after the change,
// except objectDeleting, which arrives while the object can still be read. A created object is
// the newest child of its parent (a created tree is told parent first); childrenReordered comes
// only when existing children change places (Children set, Parent set, menu Position,
// bringToFront). The
// state that events write (CurrentPoint, SelectionType, CurrentObject, ...) is not told.
class ModelObserver {
 public:
  virtual ~ModelObserver() = default;
  virtual void objectCreated(Handle) {}
  // Objects made under one CreationBatch, told at its end: the live ones, oldest first, all of
  // the same parent. The default tells each one as objectCreated.
  virtual void objectsCreated(Handle /*parent*/, const Handles& created) {
    for (Handle h : created) objectCreated(h);
  }
  virtual void propertyChanged(Handle, PropId) {}
  // Changes made under one ChangeBatch (change_batch.h), told at its end in the order made; the
  // default tells each one as propertyChanged.
  virtual void propertiesChanged(std::span<const PropertyChange> changes) {
    for (const PropertyChange& c : changes) propertyChanged(c.object, c.id);
  }
  // The same properties of many objects changed by one write (setMany), told as one record in
  // the order of the other changes; the default tells each object's changes in turn.
  virtual void objectsChanged(std::span<const Handle> objects, std::span<const PropId> ids) {
    for (Handle h : objects)
      for (PropId id : ids) propertyChanged(h, id);
  }
  virtual void childrenReordered(Handle /*parent*/) {}
  virtual void objectDeleting(Handle) {}
  // The program gave a control the keyboard focus of its window (focusControl, events.h).
  virtual void focusGiven(Handle /*control*/) {}
};

// Many objects made together (a point import): while a batch is open, objects created without
// children are told to the observers only when the outermost batch ends, one objectsCreated
// call per run of the same parent, so that observers do their work once per batch. An object
// deleted before the end is never told.
class CreationBatch {
 public:
  CreationBatch();
  ~CreationBatch();
  CreationBatch(const CreationBatch&) = delete;
  CreationBatch& operator=(const CreationBatch&) = delete;
};

// Observers are not owned; remove one before destroying it.
void addObserver(ModelObserver* observer);
void removeObserver(ModelObserver* observer);

// The window system tells the model the size of the screen (pixels) and its resolution; they
// are the root's ScreenSize (and MonitorPositions) and ScreenPixelsPerInch. Observers are told
// of each of these that changes, as for a set().
void setScreen(double widthPixels, double heightPixels, double pixelsPerInch);

}  // namespace calvian::hg
