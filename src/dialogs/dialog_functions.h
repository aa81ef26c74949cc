#pragma once

// Registers the common dialogs' functions that callback texts name, so that those texts run:
// "msgbox #FigKeyPressFcn" and "questdlg #FigKeyPressFcn;" (the key-press entries of the
// message box and the question dialog), "prendoApago2(f,i)" and "showHide" (the rows and the
// slider of the layer list), and msgboxMorvela, errordlgMorvela, warndlgMorvela, infodlgMorvela
// and questdlgMorvela in their calling forms. The dialogs register them themselves before they
// first need them; main calls this at start-up so that texts in saved windows run as well.
namespace calvian::dialogs {

void registerDialogFunctions();

// Registers them once per run.
void ensureDialogFunctions();

}  // namespace calvian::dialogs
