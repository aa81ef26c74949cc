#pragma once

// The two actions that write the job file: "salvar" (under the current name; save as when the
// job has none) and "salvarComo" (under a name the user chooses, which becomes the job's name and
// goes to the front of the recent-file list). A completed save clears DebeGuardar; a failed one
// shows an error dialog and changes nothing. Both end any drawing mode, and when the exit is
// waiting for the save (OpEnDibujo "salir") they run the exit again once the save is done.
namespace calvian {

void salvar();
void salvarComo();

}  // namespace calvian
