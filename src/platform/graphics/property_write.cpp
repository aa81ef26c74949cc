// Writing properties: checks, typed storage and the side effects the runtime gives them
// (modes that turn manual, unit conversions, child order, parent changes).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/graphics/axes_limits.h"
#include "platform/graphics/model.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/object_batch.h"
#include "platform/graphics/patch_data.h"
#include "platform/graphics/units.h"
#include "platform/graphics/value_check.h"
#include "platform/value/error.h"

namespace calvian::hg::detail {

using val::Value;

namespace {

// Properties whose setting turns a mode to manual, and the mode.
struct ModePair {
  PropId value, mode;
};
// Read in both directions: applyModeChange goes from a mode to its value, writeProperty from a
// value to its mode. Each value and each mode stands in one row only, so the first match is the
// whole answer.
constexpr ModePair kModes[] = {
    {prop::XLim, prop::XLimMode},
    {prop::YLim, prop::YLimMode},
    {prop::ZLim, prop::ZLimMode},
    {prop::XTick, prop::XTickMode},
    {prop::YTick, prop::YTickMode},
    {prop::ZTick, prop::ZTickMode},
    {prop::XTickLabel, prop::XTickLabelMode},
    {prop::YTickLabel, prop::YTickLabelMode},
    {prop::ZTickLabel, prop::ZTickLabelMode},
    {prop::CLim, prop::CLimMode},
    {prop::DataAspectRatio, prop::DataAspectRatioMode},
    {prop::PlotBoxAspectRatio, prop::PlotBoxAspectRatioMode},
    {prop::CameraPosition, prop::CameraPositionMode},
    {prop::CameraTarget, prop::CameraTargetMode},
    {prop::CameraUpVector, prop::CameraUpVectorMode},
    {prop::CameraViewAngle, prop::CameraViewAngleMode},
};

[[noreturn]] void fail(const Object& o, const PropertyDef& def, const std::string& why) {
  throw Error(badValueMessage(o.type, def, why));
}

// A value identical to the table's default is erased instead of kept, so objects hold only what
// differs from their type's table. Code that needs the value afterwards must therefore fall back
// to the default, as storedOrDefault does.
void store(Object& o, const PropertyDef& def, Value v) {
  if (v.identical(def.defaultValue)) {
    o.eraseValue(def.id);
  } else {
    o.storeValue(def.id, std::move(v));
  }
}

// Empty input is not an error here: it comes back as kAutoParent, and the caller decides what that
// means. Anything else must be one number that is a live handle.
Handle singleHandle(const Object& o, const PropertyDef& def, const Value& v) {
  if (v.isEmpty()) return kAutoParent;
  if (!v.isNumeric() || v.numel() != 1 || !world().live(v.number(0)))
    fail(o, def, "must be the handle of an existing object");
  return v.number(0);
}

void reorderChildren(Object& o, const PropertyDef& def, const Value& v) {
  const Handles given = handlesOf(v);
  std::vector<Handle> shown, hidden;
  DressedRow row;  // the points of a batch are read as rows
  for (Handle h : o.children()) {
    const Object* c = world().see(h, row);
    if (c && handleShown(*c)) {
      shown.push_back(h);
    } else {
      hidden.push_back(h);
    }
  }
  // A reordering names each shown child once: strike each one named off the list of the shown,
  // kept by serial.
  bool reordering = given.size() == shown.size();
  // One flag per serial from the lowest to the highest shown child. With shown serials 5, 7 and 8
  // there are four flags, the one for 6 being false. Given 8, 5, 5, the second 5 finds its flag
  // already cleared and the order is refused; since the counts are equal, passing every test means
  // that each shown child was named once.
  if (reordering && !shown.empty()) {
    std::size_t lo = SIZE_MAX, hi = 0;
    for (Handle h : shown) {
      lo = std::min(lo, World::serialOf(h));
      hi = std::max(hi, World::serialOf(h));
    }
    std::vector<bool> unnamed(hi - lo + 1, false);
    for (Handle h : shown) unnamed[World::serialOf(h) - lo] = true;
    for (Handle h : given) {
      // The root and dead handles become SIZE_MAX, which lies above hi and so fails the range test
      // before the flags are indexed.
      const std::size_t s = h != kRoot && world().live(h) ? World::serialOf(h) : SIZE_MAX;
      if (s < lo || s > hi || !unnamed[s - lo]) {
        reordering = false;
        break;
      }
      unnamed[s - lo] = false;
    }
  }
  if (!reordering) fail(o, def, "must be a reordering of the current children");
  // Hidden children keep their places below the shown ones.
  RareList<HandleSerial>& children = o.childrenToChange();
  // Changed only after the whole order has been accepted, so a refused one leaves the children as
  // they were. The list runs opposite to the property: given a, b, c, it ends in c, b, a, after
  // the hidden ones.
  children.resize(0);
  children.insert(children.end(), hidden.begin(), hidden.end());
  children.insert(children.end(), given.rbegin(), given.rend());
  notifyReordered(o);
}

// Every check comes before the first change of a link, so a refused parent leaves the tree
// untouched.
void reparent(Object& o, const PropertyDef& def, const Value& v) {
  const Handle target = singleHandle(o, def, v);
  Object* np = world().find(target);
  if (!np || !canBeChildOf(o.type, np->type))
    fail(o, def, std::string("a ") + typeName(o.type) + " cannot be a child of that object");
  // The walk up from the new parent starts at the parent itself, so it also refuses making an
  // object its own parent. Without it a cycle could form and walks up to the root would not end.
  for (Object* p = np; p && p->type != Type::Root; p = world().find(p->parent))
    if (p == &o) fail(o, def, "an object cannot be its own descendant");
  // The old parent is found through o.parent, so it has to be unlinked before linkChild attaches
  // the object elsewhere.
  if (Object* old = world().find(o.parent)) {
    unlinkChild(*old, o.handle);
    notifyReordered(*old);
  }
  linkChild(*np, o);
  notifyChanged(o, prop::Parent);
}

void checkHandleTarget(Object& o, const PropertyDef& def, const Value& v) {
  const Handle h = singleHandle(o, def, v);
  // An empty value clears the property and needs no test of its target.
  if (h == kAutoParent) return;
  Object& t = world().require(h);
  switch (def.id) {
    case prop::CurrentAxes:
      if (t.type != Type::Axes || t.parent != o.handle)
        fail(o, def, "must be an axes of this figure");
      break;
    case prop::CurrentFigure:
      if (t.type != Type::Figure) fail(o, def, "must be a figure");
      break;
    case prop::UIContextMenu:
      if (t.type != Type::Uicontextmenu || figureObject(t) != figureObject(o))
        fail(o, def, "must be a context menu of the same figure");
      break;
    default:
      break;
  }
}

// A change of Units keeps the object where it is: its Position is converted.
void convertForUnits(Object& o, const std::string& newUnits) {
  // The old units are read from the object itself, so this has to run before the new word is
  // stored. After that the two words would be equal and nothing would be converted.
  const std::string oldUnits = word(o, prop::Units);
  if (oldUnits == newUnits) return;
  const Unit from = unitFromWord(oldUnits), to = unitFromWord(newUnits);
  if (o.type == Type::Text) {
    // A text goes by way of its anchor in pixels, which is then expressed in the new units; its
    // third coordinate is handed over from the stored Position.
    const auto anchor = textAnchorPixels(o.handle);
    const StoredValue p = storedOrDefault(o, prop::Position);
    const Point3 q = textPointFromPixels(o.handle, anchor[0], anchor[1], p->number(2), to);
    store(o, defOf(o, prop::Position), Value::row({q[0], q[1], q[2]}));
    return;
  }
  if (o.type != Type::Figure && o.type != Type::Axes && o.type != Type::Uicontrol) return;
  if (o.type == Type::Figure) {
    // The pointer position is in the figure's units too: it stays at the same pixel.
    const PixelRect box = pixelPosition(o.handle);
    // The point is converted as a rectangle of no width and height, measured against the figure's
    // own box, and only the first two results are kept. The figure's Position below is measured
    // against its reference size instead.
    const StoredValue cp = storedOrDefault(o, prop::CurrentPoint);
    const Rect4 at = rectFromPixels(
        rectToPixels({cp->number(0), cp->number(1), 0, 0}, from, box.w, box.h), to, box.w, box.h);
    store(o, defOf(o, prop::CurrentPoint), Value::row({at[0], at[1]}));
  }
  const auto ref = referenceSize(o.handle);
  const StoredValue p = storedOrDefault(o, prop::Position);
  const Rect4 px =
      rectToPixels({p->number(0), p->number(1), p->number(2), p->number(3)}, from, ref[0], ref[1]);
  const Rect4 r = rectFromPixels(px, to, ref[0], ref[1]);
  store(o, defOf(o, prop::Position), Value::row({r[0], r[1], r[2], r[3]}));
}

// The height a normalized font size is a fraction of.
double fontReferenceHeight(Object& o) {
  // Controls and axes use their own height, other objects the plot box of their axes. With no axes
  // the height is 1, so a normalized size then counts as that many pixels.
  if (o.type == Type::Uicontrol || o.type == Type::Axes) return pixelPosition(o.handle).h;
  if (Object* ax = axesObject(o)) return AxesView(ax->handle).plotBox().h;
  return 1.0;
}

void convertForFontUnits(Object& o, const std::string& newUnits) {
  const std::string oldUnits = word(o, prop::FontUnits);
  if (oldUnits == newUnits) return;
  auto toPixels = [&](const std::string& u, double size) {
    const Unit unit = unitFromWord(u);
    return unit == Unit::Normalized ? size * fontReferenceHeight(o) : size * pixelsPer(unit);
  };
  const double px = toPixels(oldUnits, number(o, prop::FontSize));
  // The pixels in one new unit. A size of 0.1 in a plot box 200 pixels high is 20 pixels; if one
  // new unit is 2 pixels, the stored size becomes 10.
  const double perUnit = toPixels(newUnits, 1.0);
  store(o, defOf(o, prop::FontSize), Value(px / perUnit));
}

// Setting a mode to manual keeps the value the automatic mode gave; back to auto forgets it.
void applyModeChange(Object& o, PropId modeId, const std::string& newMode) {
  // Must run while the old mode is still stored: readProperty then yields the value the automatic
  // mode gives, which is frozen into the object. Setting manual on a mode that is already manual
  // changes nothing.
  for (const ModePair& m : kModes) {
    if (m.mode != modeId) continue;
    const PropertyDef* valueDef = findDef(o, m.value);
    if (!valueDef) return;
    if (newMode == "manual" && word(o, modeId) != "manual") {
      store(o, *valueDef, readProperty(o, *valueDef));
    } else if (newMode == "auto") {
      o.eraseValue(m.value);
    }
  }
}

void setMenuPosition(Object& o, const PropertyDef& def, const Value& v) {
  Object* parent = world().find(o.parent);
  // Positions are rounded before the test, so 2.4 means 2 and 0.4 is refused.
  const double want = std::round(v.number(0));
  if (!parent || want < 1) fail(o, def, "must be a position from 1");
  auto& c = parent->childrenToChange();
  // The menu is taken out first, so that the count below covers only its siblings. Moving A to 3
  // among A, B, C leaves B, C; the count ends at 2 without a match and A goes to the end. Moving C
  // to 1 stops at A and inserts before it. Children that are not menus are passed over without
  // being counted.
  c.erase(std::find(c.begin(), c.end(), o.handle));
  double n = 0;
  auto it = c.begin();
  for (; it != c.end(); ++it) {
    const Object* s = world().find(*it);
    if (s && s->type == Type::Uimenu && ++n == want) break;
  }
  c.insert(it, o.handle);
  notifyReordered(*parent);
}

}  // namespace

void writeCallback(Object& o, const PropertyDef& def, Callback callback) {
  o.storeCallback(def.id, std::move(callback));
  notifyChanged(o, def.id);
}

// Writes a point that still waits as a row of a batch, without needing an object for it. False
// means that nothing was written, because the property is not one of these four or the handle is
// no waiting row.
bool writeRowValue(Handle h, const PropertyDef& def, const Value& given) {
  if (def.id != prop::Visible && def.id != prop::Selected && def.id != prop::Tag &&
      def.id != prop::UserData)
    return false;
  World& w = world();
  std::size_t r = 0;
  BatchRows* rows = w.waitingRow(h, r);
  if (!rows) return false;
  // Checked before the row is touched, so a refused value throws with the row unchanged.
  const Value v = checkValue(rows->type(), def, given);
  if (def.id == prop::Tag) {
    rows->setTag(r, v.str());
  } else if (def.id == prop::UserData) {
    rows->setData(r, v);
  } else if (def.id == prop::Visible) {
    rows->setVisible(r, v.isText("on"));
  } else {
    rows->setSelected(r, v.isText("on"));
  }
  // notifyChanged takes an object, so the row is dressed as one for the call, after the write so
  // that it carries the new value.
  DressedRow dressed;
  notifyChanged(dressed.dress(*rows, r), def.id);
  return true;
}

bool writeRowNumbers(Handle h, std::span<const std::pair<const PropertyDef*, const Value*>> props) {
  World& w = world();
  std::size_t r = 0;
  BatchRows* rows = w.waitingRow(h, r);
  if (!rows || props.empty()) return false;
  // Numbers are collected first and written together at the end, so a property that does not
  // qualify makes the whole call return false with none of the earlier ones applied.
  std::vector<std::pair<PropId, double>> numbers;
  numbers.reserve(props.size());
  for (const auto& [def, given] : props) {
    if (!plainStored(rows->type(), *def) || !rows->hasNumbers(r, def->id)) return false;
    // A single real number passes its check as it is; anything else goes writeProperty's way
    // (which checks it, and throws for a value it refuses).
    if (!PointTable::isBareNumber(*given) || given->identical(def->defaultValue)) return false;
    const Value v = checkValue(rows->type(), *def, *given);
    // A number that the check would alter is left to the general way too, so only values kept
    // exactly as given are written here.
    if (!v.identical(*given)) return false;
    numbers.emplace_back(def->id, v.number(0));
  }
  return rows->writeNumbers(r, numbers);
}

void writeProperty(Object& o, const PropertyDef& def, const Value& given) {
  if (def.readOnly())
    throw Error("The " + std::string(typeName(o.type)) + " property '" + def.name +
                "' is read-only");
  switch (def.id) {
    // Children and Parent are links between objects, not stored values; their functions send their
    // own notifications, hence the early returns.
    case prop::Children:
      reorderChildren(o, def, given);
      return;
    case prop::Parent:
      reparent(o, def, given);
      return;
    default:
      break;
  }
  if (def.kind == PropKind::Callback) {
    if (!given.isEmpty() && !(given.isChar() && given.rows() == 1))
      fail(o, def, "a callback must be a text");
    writeCallback(o, def, Callback::text(given.str()));
    return;
  }
  // Checked before any side effect below, so a value refused here leaves the object as it was.
  Value v = checkValue(o.type, def, given);
  switch (def.id) {
    case prop::Tag:
      o.tag = v.str();
      break;
    case prop::UserData:
      o.userData = std::move(v);
      break;
    case prop::Visible:
      o.visible = v.isText("on");
      break;
    case prop::Selected:
      o.selected = v.isText("on");
      break;
    case prop::HandleVisibility:
      o.handleVisibility = v.isText("on")         ? HandleVisibility::On
                           : v.isText("callback") ? HandleVisibility::Callback
                                                  : HandleVisibility::Off;
      break;
    default:
      // Handles are tested for the right kind of target first; an empty one erases the stored
      // value, and a valid one is stored as a fresh number.
      if (def.kind == PropKind::Handle) {
        checkHandleTarget(o, def, v);
        if (v.isEmpty()) {
          o.eraseValue(def.id);
        } else {
          o.storeValue(def.id, Value(v.number(0)));
        }
        break;
      }
      // A menu's position is its place among its siblings, so the list is changed and no value is
      // stored.
      if (def.id == prop::Position && o.type == Type::Uimenu) {
        setMenuPosition(o, def, v);
        return;
      }
      // The conversions and applyModeChange read the old units or mode from the object, so they
      // come before the store below.
      if (def.id == prop::Units) convertForUnits(o, v.str());
      if (def.id == prop::FontUnits) convertForFontUnits(o, v.str());
      if (o.type == Type::Axes) {
        if (def.kind == PropKind::Enum) applyModeChange(o, def.id, v.str());
        // Setting XLim, for example, also stores "manual" in XLimMode. The mode is stored
        // directly, so it sends no notification of its own and does not freeze the automatic value
        // that is about to be replaced.
        for (const ModePair& m : kModes)
          if (m.value == def.id && findDef(o, m.mode)) store(o, defOf(o, m.mode), Value("manual"));
      }
      store(o, def, std::move(v));
      if (o.type == Type::Patch) syncPatchData(o, def.id);
      break;
  }
  notifyChanged(o, def.id);
}

}  // namespace calvian::hg::detail
