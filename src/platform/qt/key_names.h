#pragma once

#include <QString>
#include <Qt>
#include <string>

#include "platform/graphics/events.h"

namespace calvian::qt {

// A key as the program reads it: the typed character (CurrentCharacter; empty for keys that
// type nothing), the lower-case key name (CurrentKey: "a", "return", "f1", "leftarrow",
// "period", "numpad4", ...) and the modifiers held. The arrow keys type the characters 28 to 31
// (left, right, up, down), Return types 13, Escape 27, Backspace 8, Delete 127.
struct KeyStroke {
  std::string character;
  std::string name;
  hg::Modifiers modifiers;
};

// The stroke of a Qt key event (key code, modifiers, text).
KeyStroke keyStrokeOf(int key, Qt::KeyboardModifiers modifiers, const QString& text);

}  // namespace calvian::qt
