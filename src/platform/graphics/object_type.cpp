/*
 * Holds the names of the object types and the rules for which type may be parent to which. Names
 * are found by a type's number, and the parent rules fall back on the list of axes children for
 * types without a case of their own.
 */
#include "platform/graphics/object_type.h"

#include <array>

#include "platform/graphics/text_compare.h"

namespace calvian::hg {

namespace {

// Indexed by the numeric value of Type, so the order must match the enum's; typeFromName turns an
// index back into a Type the same way.
constexpr std::array<const char*, kTypeCount> kNames = {
    "root",          "figure",    "axes",       "line",        "patch",     "surface",
    "text",          "rectangle", "image",      "light",       "uicontrol", "uimenu",
    "uicontextmenu", "uitoolbar", "uipushtool", "uitoggletool"};

}  // namespace

const char* typeName(Type type) {
  return kNames[static_cast<int>(type)];
}

std::optional<Type> typeFromName(std::string_view name) {
  for (int i = 0; i < kTypeCount; ++i)
    if (equalsNoCase(name, kNames[i])) return static_cast<Type>(i);
  return std::nullopt;
}

bool isAxesChild(Type type) {
  switch (type) {
    case Type::Line:
    case Type::Patch:
    case Type::Surface:
    case Type::Text:
    case Type::Rectangle:
    case Type::Image:
    case Type::Light:
      return true;
    default:
      return false;
  }
}

bool isFigureBoxChild(Type type) {
  return type == Type::Axes || type == Type::Uicontrol;
}

bool canBeChildOf(Type child, Type parent) {
  switch (child) {
    case Type::Root:
      return false;
    case Type::Figure:
      return parent == Type::Root;
    case Type::Axes:
    case Type::Uicontrol:
    case Type::Uicontextmenu:
    case Type::Uitoolbar:
      return parent == Type::Figure;
    // Menus nest: a uimenu may hang under another uimenu as well as under a figure or context
    // menu.
    case Type::Uimenu:
      return parent == Type::Figure || parent == Type::Uimenu || parent == Type::Uicontextmenu;
    case Type::Uipushtool:
    case Type::Uitoggletool:
      return parent == Type::Uitoolbar;
    // A type added to the enum without a case here is refused every parent until isAxesChild
    // accepts it.
    default:
      return isAxesChild(child) && parent == Type::Axes;
  }
}

}  // namespace calvian::hg
