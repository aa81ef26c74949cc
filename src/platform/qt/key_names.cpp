/*
 * Turns a Qt key press into the character, name and modifiers the program reads. keyStrokeOf
 * settles the character first, from kNamedKeys or else from the event's text, and hands it to
 * nameOf, which falls back on it when no table or key range supplies a name. Both tables are
 * constant and nothing is kept between calls, so a stroke depends on its arguments alone.
 */
#include "platform/qt/key_names.h"

#include <array>

namespace calvian::qt {

namespace {

// In character an empty string and nullptr differ: "" replaces the event's text with nothing,
// while nullptr leaves that text in place. The name lookups in nameOf don't read this field.
struct NamedKey {
  int key;
  const char* name;
  const char* character;  // nullptr: what the key event typed
};

// Keys whose name is not their character.
constexpr std::array kNamedKeys = {
    NamedKey{Qt::Key_Return, "return", "\r"},
    NamedKey{Qt::Key_Enter, "return", "\r"},
    NamedKey{Qt::Key_Escape, "escape", "\x1b"},
    NamedKey{Qt::Key_Backspace, "backspace", "\b"},
    NamedKey{Qt::Key_Delete, "delete", "\x7f"},
    NamedKey{Qt::Key_Tab, "tab", "\t"},
    NamedKey{Qt::Key_Backtab, "tab", "\t"},
    NamedKey{Qt::Key_Space, "space", " "},
    NamedKey{Qt::Key_Left, "leftarrow", "\x1c"},
    NamedKey{Qt::Key_Right, "rightarrow", "\x1d"},
    NamedKey{Qt::Key_Up, "uparrow", "\x1e"},
    NamedKey{Qt::Key_Down, "downarrow", "\x1f"},
    NamedKey{Qt::Key_Home, "home", ""},
    NamedKey{Qt::Key_End, "end", ""},
    NamedKey{Qt::Key_PageUp, "pageup", ""},
    NamedKey{Qt::Key_PageDown, "pagedown", ""},
    NamedKey{Qt::Key_Insert, "insert", ""},
    NamedKey{Qt::Key_Shift, "shift", ""},
    NamedKey{Qt::Key_Control, "control", ""},
    NamedKey{Qt::Key_Alt, "alt", ""},
    NamedKey{Qt::Key_AltGr, "alt", ""},
    NamedKey{Qt::Key_Meta, "windows", ""},
    NamedKey{Qt::Key_CapsLock, "capslock", ""},
    NamedKey{Qt::Key_NumLock, "numlock", ""},
    NamedKey{Qt::Key_ScrollLock, "scrolllock", ""},
    NamedKey{Qt::Key_Pause, "pause", ""},
    NamedKey{Qt::Key_Print, "printscreen", ""},
    NamedKey{Qt::Key_Menu, "menu", ""},
    NamedKey{Qt::Key_Period, "period", nullptr},
    NamedKey{Qt::Key_Comma, "comma", nullptr},
    NamedKey{Qt::Key_Semicolon, "semicolon", nullptr},
    NamedKey{Qt::Key_Slash, "slash", nullptr},
    NamedKey{Qt::Key_Backslash, "backslash", nullptr},
    NamedKey{Qt::Key_Apostrophe, "quote", nullptr},
    NamedKey{Qt::Key_QuoteLeft, "backquote", nullptr},
    NamedKey{Qt::Key_BracketLeft, "leftbracket", nullptr},
    NamedKey{Qt::Key_BracketRight, "rightbracket", nullptr},
    NamedKey{Qt::Key_Equal, "equal", nullptr},
    NamedKey{Qt::Key_Minus, "hyphen", nullptr},
};

// The keys of the numeric pad that are not digits.
constexpr std::array kPadKeys = {
    NamedKey{Qt::Key_Plus, "add", nullptr},          NamedKey{Qt::Key_Minus, "subtract", nullptr},
    NamedKey{Qt::Key_Asterisk, "multiply", nullptr}, NamedKey{Qt::Key_Slash, "divide", nullptr},
    NamedKey{Qt::Key_Period, "decimal", nullptr},    NamedKey{Qt::Key_Comma, "decimal", nullptr},
};

std::string numbered(const char* stem, int n) {
  std::string name(stem);
  name.append(std::to_string(n));
  return name;
}

// The order of the tests decides the name. With the keypad flag Key_Minus is "subtract", without
// it "hyphen"; the keypad's Enter has no entry in kPadKeys and falls through to "return".
std::string nameOf(int key, bool keypad, const std::string& typed) {
  if (keypad) {
    // Key_4 with the keypad flag gives "numpad4"; without it the digit test further down gives
    // "4".
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return numbered("numpad", key - Qt::Key_0);
    for (const NamedKey& k : kPadKeys)
      if (k.key == key) return k.name;
  }
  for (const NamedKey& k : kNamedKeys)
    if (k.key == key) return k.name;
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return std::string(1, char('a' + (key - Qt::Key_A)));
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return std::string(1, char('0' + (key - Qt::Key_0)));
  // The function key codes are consecutive, so Key_F12 is 11 past Key_F1 and becomes "f12".
  if (key >= Qt::Key_F1 && key <= Qt::Key_F35) return numbered("f", key - Qt::Key_F1 + 1);
  // The remaining keys, an accented letter for one, are named by what they typed. Going through
  // QString lowers whole characters instead of single UTF-8 bytes. A key that typed nothing gets
  // an empty name.
  return QString::fromStdString(typed).toLower().toStdString();
}

}  // namespace

KeyStroke keyStrokeOf(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  KeyStroke s;
  s.modifiers.shift = modifiers & Qt::ShiftModifier;
  s.modifiers.control = modifiers & Qt::ControlModifier;
  s.modifiers.alt = modifiers & Qt::AltModifier;
  s.character = text.toStdString();
  for (const NamedKey& k : kNamedKeys) {
    // The table wins over the event's text: Key_Left yields character 28 even when Qt reports no
    // text for it.
    if (k.key == key && k.character) {
      s.character = k.character;
      break;
    }
  }
  s.name = nameOf(key, modifiers & Qt::KeypadModifier, s.character);
  return s;
}

}  // namespace calvian::qt
