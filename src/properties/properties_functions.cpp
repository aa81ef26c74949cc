/*
 * Makes the dialog object of each option window, so that its name is registered before a callback
 * text asks for it, and sets the routine that closes the dialogs whose object has been taken away
 * from the plan.
 */
#include "properties/properties_functions.h"

#include "properties/editarpuntos_export.h"
#include "properties/marker_export.h"
#include "properties/menuacotaciones_export.h"
#include "properties/menuredondeadas_export.h"
#include "properties/proplineas_export.h"
#include "properties/propnorte_export.h"
#include "properties/proppuntos_export.h"
#include "properties/proprectangle_export.h"
#include "properties/proptextos_export.h"
#include "state/dialogs_on_plan.h"

namespace calvian::properties {

void registerPropertiesFunctions() {
  // Each dialog registers its name when it is first made.
  menuacotaciones();
  editarpuntos();
  menuredondeadas();
  markerChooser();
  proplineas();
  proppuntos();
  proptextos();
  proprectangle();
  propnorte();
  setDialogsOfTakenObjects(&PropertyDialog::closeThoseOfTakenObjects);
}

}  // namespace calvian::properties
