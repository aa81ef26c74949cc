// Reading properties: stored values, defaults and the properties the model computes.
#include <algorithm>

#include "platform/graphics/axes_limits.h"
#include "platform/graphics/axes_view.h"
#include "platform/graphics/image_axis.h"
#include "platform/graphics/model.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/text_extent.h"

namespace calvian::hg::detail {

using val::Value;

namespace {

// Axis index for the limit and tick functions: 0 for x, 1 for y, 2 for z. The z ids share the
// default, so an id of no axis would also come out as 2; pass only the limit, tick and tick label
// ids.
int limitDim(PropId id) {
  switch (id) {
    case prop::XLim:
    case prop::XTick:
    case prop::XTickLabel:
      return 0;
    case prop::YLim:
    case prop::YTick:
    case prop::YTickLabel:
      return 1;
    default:
      return 2;
  }
}

Value point3(const Point3& p) {
  return Value::row({p[0], p[1], p[2]});
}

Value rowOf(const std::array<double, 4>& a) {
  return Value::row({a[0], a[1], a[2], a[3]});
}

// Axes properties whose automatic mode computes them.
bool readAxesComputed(const Object& o, PropId id, Value& out) {
  // True means that out holds the answer. False sends readProperty on to the stored value or the
  // default, and out is left untouched.
  switch (id) {
    case prop::XLim:
    case prop::YLim:
    case prop::ZLim: {
      const auto lim = axesLimits(o, limitDim(id));
      out = Value::row({lim[0], lim[1]});
      return true;
    }
    case prop::XTick:
    case prop::YTick:
    case prop::ZTick:
      out = Value::row(axesTicks(o, limitDim(id)));
      return true;
    case prop::XTickLabel:
    case prop::YTickLabel:
    case prop::ZTickLabel:
      out = axesTickLabels(o, limitDim(id));
      return true;
    case prop::CLim: {
      const auto lim = axesColorLimits(o);
      out = Value::row({lim[0], lim[1]});
      return true;
    }
    case prop::View:
      // A camera placed by hand shows its own direction.
      if (word(o, prop::CameraPositionMode) != "manual") return false;
      {
        // With the camera position set by hand, the angles are worked out from the view and a
        // stored View is passed over.
        const auto azEl = AxesView(o.handle).viewAngles();
        out = Value::row({azEl[0], azEl[1]});
        return true;
      }
    default:
      break;
  }
  // This name is not in the fixed list, so it has no constant to use as a case label; its id is
  // looked up once and kept.
  static const PropId warpToFill = propIdOf("WarpToFill");
  if (id == warpToFill) {
    out = Value(AxesView(o.handle).warpToFill() ? "on" : "off");
    return true;
  }
  const PropId modeOf[][2] = {{prop::DataAspectRatio, prop::DataAspectRatioMode},
                              {prop::PlotBoxAspectRatio, prop::PlotBoxAspectRatioMode},
                              {prop::CameraPosition, prop::CameraPositionMode},
                              {prop::CameraTarget, prop::CameraTargetMode},
                              {prop::CameraUpVector, prop::CameraUpVectorMode},
                              {prop::CameraViewAngle, prop::CameraViewAngleMode}};
  for (const auto& pair : modeOf) {
    if (pair[0] != id) continue;
    // A manual mode means the value was set explicitly, so the stored one is to be read.
    if (word(o, pair[1]) == "manual") return false;
    const AxesView view(o.handle);
    switch (id) {
      case prop::DataAspectRatio:
        out = point3(view.dataAspectRatio());
        break;
      case prop::PlotBoxAspectRatio:
        out = point3(view.plotBoxAspectRatio());
        break;
      case prop::CameraPosition:
        out = point3(view.cameraPosition());
        break;
      case prop::CameraTarget:
        out = point3(view.cameraTarget());
        break;
      case prop::CameraUpVector:
        out = point3(view.cameraUpVector());
        break;
      // CameraViewAngle is the one id of modeOf left for this branch. A new pair added above needs
      // its own case, or it would be answered with the view angle.
      default:
        out = Value(view.cameraViewAngle());
        break;
    }
    return true;
  }
  return false;
}

// A stored handle can outlive its object, so one that is no longer live reads as empty. The
// element count is tested first because number(0) needs an element.
Value liveHandleOrEmpty(const Value& v) {
  if (v.isNumeric() && v.numel() == 1 && world().live(v.number(0))) return v;
  return Value();
}

// The place of a menu among its sibling menus, counting from 1 in creation order.
double menuPosition(const Object& o) {
  const Object* parent = world().find(o.parent);
  if (!parent) return 1;
  // Counts menus up to and including this one and passes over other children: among a menu, a
  // context menu and a second menu, the second menu gets 2.
  double n = 0;
  for (Handle h : parent->children()) {
    const Object* c = world().find(h);
    if (c && c->type == Type::Uimenu) ++n;
    if (h == o.handle) break;
  }
  return n;
}

}  // namespace

// The most specific source wins: first the cases by id, then what an axes computes, then
// callbacks, and last the stored value or the default. A case that ends in break has nothing of
// its own for this object and goes on to the later steps.
Value readProperty(const Object& o, const PropertyDef& def) {
  switch (def.id) {
    case prop::Children: {
      Handles shown;
      DressedRow row;
      // Walks the list backwards, so the child added last comes first; children that are not found
      // or whose handles are hidden are left out.
      for (auto it = o.children().rbegin(); it != o.children().rend(); ++it) {
        const Object* c = world().see(*it, row);
        if (c && handleShown(*c)) shown.push_back(*it);
      }
      return handlesValue(shown);
    }
    case prop::Parent:
      return o.type == Type::Root ? Value() : Value(o.parent);
    case prop::Type:
      return Value(typeName(o.type));
    case prop::Tag:
      return Value(o.tag);
    case prop::UserData:
      return o.userData.get();
    case prop::Visible:
      return onOff(o.visible);
    case prop::Selected:
      return onOff(o.selected);
    case prop::BeingDeleted:
      return onOff(o.beingDeleted);
    case prop::HandleVisibility:
      return Value(handleVisibilityWord(o.handleVisibility));
    case prop::CallbackObject: {
      const auto& stack = world().callbackStack;
      return stack.empty() ? Value() : Value(stack.back().object);
    }
    case prop::Extent:
      if (o.type == Type::Text || o.type == Type::Uicontrol) return rowOf(extentOf(o.handle));
      break;
    case prop::Position:
      if (o.type == Type::Uimenu) return Value(menuPosition(o));
      break;
    case prop::XData:
    case prop::YData:
      // An image's default places its cells at 1..n.
      if (o.type == Type::Image && !o.findValue(def.id)) {
        const ImageAxis a = imageAxis(o, def.id == prop::XData ? 0 : 1);
        return Value::row({a.first, a.last});
      }
      break;
    default:
      break;
  }
  if (o.type == Type::Axes) {
    Value computed;
    if (readAxesComputed(o, def.id, computed)) return computed;
  }
  if (def.kind == PropKind::Callback) {
    const Callback* cb = o.findCallback(def.id);
    return cb ? Value(cb->text()) : def.defaultValue;
  }
  const StoredValue stored = o.findValue(def.id);
  // Handle properties skip the table's default: with nothing stored they read as empty.
  if (def.kind == PropKind::Handle) return stored ? liveHandleOrEmpty(*stored) : Value();
  return stored ? *stored : def.defaultValue;
}

}  // namespace calvian::hg::detail
