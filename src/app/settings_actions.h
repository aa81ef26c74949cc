#pragma once

// Small settings: the snap tolerance (picked in the drawing), the number formats, the
// drop-path method, the folders of jobs and data files, and the cancel of a pick in progress.
namespace calvian {

void setearTolerancia();
void setearformato();
void setearAlgoritmoGotas(int method);
// Asks for a folder until one exists and can be entered, or the question is cancelled.
// `field` is DirectorioTrabajos or DirectorioDatos.
void setearDirectorioDefecto(const char* field);
void doCancel();

void registerSettingsActions();

}  // namespace calvian
