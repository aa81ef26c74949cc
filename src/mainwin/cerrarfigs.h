#pragma once

// The close request of the tool windows ("cerrarfigs"). The tool windows are made once and
// shown again by their actions, so closing any of them hides all of them and deletes none. When
// the dimension window was shown, its mode ends too: no mode, pointer tracking only, the default
// pointer, the explorer's tooltip hidden, and the hint that the task is over.
namespace calvian {

void cerrarfigs();

// Registers cerrarfigs as the program function that the tool windows' close requests name.
void registerCerrarfigs();

}  // namespace calvian
