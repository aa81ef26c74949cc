#pragma once

#include <span>

// The actions of k72 that arm the drawing modes, and the print actions, kept as a table: each
// row names its action, the mode it arms, the variables it clears, its hint, the window handlers
// it installs, whether it promotes its palette button and what follows. One function runs every
// row.
namespace calvian {

// Variables an arming action clears.
enum ClearedVariable : unsigned {
  kNone = 0,
  kOrigenSegmento = 1u << 0,
  kUltimoPunto = 1u << 1,
  kOrigenPoligonal = 1u << 2,
  kPatchPoligonal = 1u << 3,
  kObjPersistente = 1u << 4,
  kVenimosDe = 1u << 5,
};

enum class Promote { No, Yes, WithConsoleLine, WithoutPicture };

struct ArmingRow {
  const char* action;
  const char* mode;  // nullptr: OpEnDibujo stays as it is
  unsigned cleared;
  const char* hint;  // TEXTOS key; nullptr: no hint
  const char* down;  // WindowButtonDownFcn; nullptr: left as it is
  const char* motion;
  const char* up;
  const char* pointer;
  Promote promote;
  void (*followUp)();  // nullptr: nothing follows
};

// The rows of the drawing tools and of the text mode.
std::span<const ArmingRow> drawingArmingRows();
std::span<const ArmingRow> textArmingRows();

// Arms one row: the armed mode ends first (its rubber bands, boxes and picks go), then the
// promotion, the hint, the mode, the cleared variables, the handlers, the new mode's own reset
// and the follow-up.
void armRow(const ArmingRow& row);

// Registers the rows' actions, the print actions and 'propiedadesLayer' with k72.
void registerDrawingActions();

}  // namespace calvian
