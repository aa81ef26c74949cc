/*
 * Reads one record from a MAT file and takes two pictures out of it, checking each step so that a
 * returned pair holds two non-empty values.
 */
#include "dialogs/lamp_images.h"

#include "platform/value/error.h"
#include "platform/value/mat_file.h"
#include "platform/value/paths.h"

namespace calvian::dialogs {

using val::Value;

LampImages loadLampImages() {
  const auto file = val::shareDir() / "botones.mat";
  const val::MatVariables vars = val::loadMat(file, {"IMAGENES"});
  const Value* images = val::findVariable(vars, "IMAGENES");
  if (!images || !images->isStruct()) throw Error(file.string() + " holds no IMAGENES record");
  const Value* on = images->findField("lamparitaON");
  const Value* off = images->findField("lamparitaOFF");
  // The null tests come first because an absent field has nothing to ask isEmpty().
  if (!on || !off || on->isEmpty() || off->isEmpty())
    throw Error(file.string() + " lacks the pictures lamparitaON and lamparitaOFF");
  return {*on, *off};
}

}  // namespace calvian::dialogs
