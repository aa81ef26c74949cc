/*
 * Checks how keyStrokeOf turns a Qt key, its modifiers and its typed text into a character and a
 * lower-case key name. Each table row is fed through once and both results are compared. The name
 * ignores Shift, so Shift+A gives the character "A" but the name "a". A last call checks the
 * modifier flags on their own.
 */
#include "platform/qt/key_names.h"

#include <gtest/gtest.h>

namespace calvian::qt {
namespace {

TEST(KeyNames, GiveTheCharacterAndTheNameTheProgramReads) {
  struct Case {
    int key;
    Qt::KeyboardModifiers mods;
    const char* text;
    const char* character;
    const char* name;
  };
  // The keypad 7 becomes "numpad7", but the keypad arrow and Enter keep the names of their
  // main-block twins. Where Qt supplies no text, Delete and the arrows still have to yield a
  // control character, such as "\x1c" for Left.
  const Case cases[] = {
      {Qt::Key_A, Qt::NoModifier, "a", "a", "a"},
      {Qt::Key_A, Qt::ShiftModifier, "A", "A", "a"},
      {Qt::Key_7, Qt::NoModifier, "7", "7", "7"},
      {Qt::Key_7, Qt::KeypadModifier, "7", "7", "numpad7"},
      {Qt::Key_Plus, Qt::KeypadModifier, "+", "+", "add"},
      {Qt::Key_Return, Qt::NoModifier, "\r", "\r", "return"},
      {Qt::Key_Enter, Qt::KeypadModifier, "\r", "\r", "return"},
      {Qt::Key_Escape, Qt::NoModifier, "\x1b", "\x1b", "escape"},
      {Qt::Key_Delete, Qt::NoModifier, "", "\x7f", "delete"},
      {Qt::Key_Backspace, Qt::NoModifier, "\b", "\b", "backspace"},
      {Qt::Key_Space, Qt::NoModifier, " ", " ", "space"},
      {Qt::Key_Left, Qt::NoModifier, "", "\x1c", "leftarrow"},
      {Qt::Key_Right, Qt::NoModifier, "", "\x1d", "rightarrow"},
      {Qt::Key_Up, Qt::NoModifier, "", "\x1e", "uparrow"},
      {Qt::Key_Down, Qt::KeypadModifier, "", "\x1f", "downarrow"},
      {Qt::Key_F1, Qt::NoModifier, "", "", "f1"},
      {Qt::Key_F12, Qt::NoModifier, "", "", "f12"},
      {Qt::Key_Shift, Qt::ShiftModifier, "", "", "shift"},
      {Qt::Key_Control, Qt::ControlModifier, "", "", "control"},
      {Qt::Key_Period, Qt::NoModifier, ".", ".", "period"},
      {Qt::Key_Minus, Qt::NoModifier, "-", "-", "hyphen"},
      {Qt::Key_C, Qt::ControlModifier, "\x03", "\x03", "c"},
  };
  for (const Case& c : cases) {
    const KeyStroke k = keyStrokeOf(c.key, c.mods, QString::fromLatin1(c.text));
    EXPECT_EQ(k.character, c.character) << c.name;
    EXPECT_EQ(k.name, c.name);
  }
  const KeyStroke k = keyStrokeOf(Qt::Key_X, Qt::ShiftModifier | Qt::ControlModifier, "X");
  EXPECT_TRUE(k.modifiers.shift);
  EXPECT_TRUE(k.modifiers.control);
  EXPECT_FALSE(k.modifiers.alt);
}

}  // namespace
}  // namespace calvian::qt
