#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/color.h"
#include "platform/graphics/handle.h"
#include "platform/value/value.h"

// The standard dialogs and desktop services of the window system (file, colour and font
// choosers, the wait bar, the web browser, the installed fonts, the clipboard), behind an interface
// the program calls without knowing the toolkit. The Qt backend installs real dialogs; without a
// backend every dialog answers "cancelled" and lists are empty; tests install ScriptedDialogs.
//
//   hg::FileRequest request;
//   request.title = "Choose a point file";
//   request.folder = dataFolder;
//   request.filters = hg::fileFiltersOf(filterValue);
//   const auto choice = hg::standardDialogs().openFile(request);
//   if (!choice) return;  // cancelled
//   readPoints(choice->path());
namespace calvian::hg {

// One entry of a file dialog's type list: patterns separated by ";" ("*.tmt;*.TMT") and the
// text shown for them ("Job files"). An empty description shows the patterns instead. A
// pattern matches names whatever the letter case of their extension.
struct FileFilter {
  std::string patterns;
  std::string description;
};

// The filter argument in the runtime's forms: a text ("*.tmt" or "*.mdt;*.txt"), a cell list
// of such texts (one entry each), or a cell of rows {patterns, description}. An empty value
// gives no filter (every file). Throws Error for anything else.
std::vector<FileFilter> fileFiltersOf(const val::Value& filter);

struct FileRequest {
  std::string title;
  std::string folder;       // where the dialog starts; empty: the user's home folder
  std::string defaultName;  // the name proposed in the name box
  std::vector<FileFilter> filters;
  bool multiSelect = false;  // open dialogs only: several files may be chosen
};

struct FileChoice {
  std::string folder;              // absolute, ending with '/'
  std::vector<std::string> names;  // one name, or several from a multi-select dialog
  int filterIndex = 1;             // the filter in use when the user accepted, from 1

  std::string path(std::size_t i = 0) const { return folder + names.at(i); }
};

// The five font properties of texts and controls, as the font chooser takes and gives them.
struct FontChoice {
  std::string name = "Helvetica";
  double size = 10;
  std::string units = "points";
  std::string weight = "normal";  // "normal" or "bold"
  std::string angle = "normal";   // "normal" or "italic"
};

// A progress window. It shows from its creation until it is destroyed.
class WaitBar {
 public:
  virtual ~WaitBar() = default;
  // The fraction done, from 0 to 1 (clamped).
  virtual void update(double fraction) = 0;
  virtual void setMessage(const std::string& message) = 0;
  // From here on the user may stop the work: the bar shows a button with this text, and its close
  // box stops the work too. Before, the bar cannot be closed.
  virtual void offerCancel(const std::string& buttonText) = 0;
  // Whether the user has asked to stop since offerCancel.
  virtual bool cancelled() const = 0;
};

class StandardDialogs {
 public:
  virtual ~StandardDialogs() = default;
  // The file to read, or nullopt when the user cancels.
  virtual std::optional<FileChoice> openFile(const FileRequest& request);
  // The file to write, or nullopt when the user cancels. The name is given as typed: callers
  // add their extension.
  virtual std::optional<FileChoice> saveFile(const FileRequest& request);
  // A colour, or nullopt when the user cancels.
  virtual std::optional<Rgb> chooseColor(const std::optional<Rgb>& initial,
                                         const std::string& title);
  // A font, or nullopt when the user cancels; the size comes back in the initial units.
  virtual std::optional<FontChoice> chooseFont(const FontChoice& initial, const std::string& title);
  // The font families installed on the computer.
  virtual std::vector<std::string> fontFamilies();
  // The dialogs of the window system itself (file, colour and font dialogs, their buttons) speak
  // the program's language from now on: a language code such as "ES". English, or a language
  // the window system has no texts for, gives its own English texts.
  virtual void useLanguage(const std::string& code);
  // Opens a web address or a local file (an HTML page) in the web browser; false when it could
  // not be started. An opener that starts and later ends in a failure (no program took the page)
  // runs `refused` from the event loop, however long it took; one that keeps running is a browser.
  virtual bool openInBrowser(const std::string& address, std::function<void()> refused = {});
  virtual std::unique_ptr<WaitBar> openWaitBar(double fraction, const std::string& message);
  // Puts a picture of the figure (its axes and drawn objects) on the clipboard; false when
  // there is no clipboard.
  virtual bool copyFigureToClipboard(Handle figure);
};

// The dialogs in use: the installed ones, or the cancelling defaults.
StandardDialogs& standardDialogs();
// Not owned; nullptr restores the defaults.
void installStandardDialogs(StandardDialogs* dialogs);

}  // namespace calvian::hg
