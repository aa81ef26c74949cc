#pragma once

// What a press may land on in the line-editing and measuring modes, and the word that refuses
// any other press; run once every mode is registered.
//   registerPressRoles();
namespace calvian::editor {

void registerPressRoles();

}  // namespace calvian::editor
