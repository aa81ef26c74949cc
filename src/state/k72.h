#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The program's main function and single entry point of every user command: k72(action). Menu
// items, toolbar buttons, window callbacks and other parts of the program call it with the name
// of an action; the parts that own the actions register them here. Every call writes a trace
// line to the console and resets the main window's pointer before it acts; a name that no action
// handles writes one console line and does nothing else.
//   registerAction("salvar", [] { saveJob(); });
//   k72("salvar");
namespace calvian {

using ActionHandler = std::function<void()>;

// Runs an action by its exact (case-sensitive) name; no name means "start". Exceptions of the
// action reach the caller (the callback runner prints them and the event loop goes on).
void k72(std::string_view action = "start");

// Adds or replaces the handler of an action name.
void registerAction(std::string name, ActionHandler handler);
void unregisterAction(std::string_view name);
bool isAction(std::string_view name);
// The names of the registered actions, sorted.
std::vector<std::string> actionNames();

// setearTitulo: the main window's title "<PROGRAMA> - [<trabajo>]".
void setearTitulo(const std::string& trabajo);
std::string tituloDe(const std::string& trabajo);

// The line style at position indice (1 to 4) of "-", "--", ":", "-."; throws Error otherwise.
std::string estilo(int indice);

}  // namespace calvian
