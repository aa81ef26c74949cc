#pragma once

#include <string>

// Key presses in the program's windows ("teclazo"): F1 opens the help page of what the user is
// looking at, Delete cuts the selection, any other key only writes a console line.
namespace calvian {

void teclazo();

// The help pages of a topic: the page itself and the contents page of its chapter, both
// relative to the help folder.
struct HelpTopic {
  std::string page;
  std::string chapter;
};

// The topic text of a window: the tooltip under the pointer in the main window, a fixed text
// per tool window, "anything" (no topic) for the others.
std::string topicTextOf(double window);
// The pages of a topic text; the welcome page when no topic matches.
HelpTopic helpTopicOf(const std::string& topicText);
HelpTopic welcomeTopic();

// F1: finds the topic of the current window, writes main.htm (frames: the contents, the
// chapter, the topic and a tip) and tip.htm into the user folder and opens main.htm.
void contextHelp();

}  // namespace calvian
