#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace calvian::hg {

// The kinds of graphics objects. The name of each is the value of its "Type" property.
enum class Type : std::uint8_t {
  Root,
  Figure,
  Axes,
  Line,
  Patch,
  Surface,
  Text,
  Rectangle,
  Image,
  Light,
  Uicontrol,
  Uimenu,
  Uicontextmenu,
  Uitoolbar,
  Uipushtool,
  Uitoggletool,
};

inline constexpr int kTypeCount = 16;

// "root", "figure", "axes", "line", ... as the Type property reads.
const char* typeName(Type type);
// The type of a name (case-insensitive, whole name), or nullopt.
std::optional<Type> typeFromName(std::string_view name);

// True for objects drawn inside axes (line, patch, surface, text, rectangle, image, light).
bool isAxesChild(Type type);
// True for the objects that live directly in a figure's client area and have a pixel box
// (axes, uicontrol).
bool isFigureBoxChild(Type type);
// True when an object of type `child` may have a parent of type `parent`.
bool canBeChildOf(Type child, Type parent);

}  // namespace calvian::hg
