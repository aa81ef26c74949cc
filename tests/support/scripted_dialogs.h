#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/standard_dialogs.h"

namespace calvian::hg {

// Standard dialogs for tests: answers given in advance, used in the order the program opens
// the dialogs, and a record of what the program asked. A dialog that finds no answer, or an
// answer of another kind, throws WaitNotScripted (never swallowed by callbacks), so a test
// cannot wait on a dialog nobody will close.
//
//   hg::ScriptedDialogs dialogs;
//   dialogs.chooseFile("/data/points.mdt").cancel();
//   importPoints();  // its file dialog gets points.mdt
//   importPoints();  // this one is cancelled
//   EXPECT_EQ(dialogs.fileRequests()[0].request.folder, "/data/");
class ScriptedDialogs : public StandardDialogs {
 public:
  ScriptedDialogs();  // installs itself, restoring the previous dialogs when destroyed
  ~ScriptedDialogs() override;
  ScriptedDialogs(const ScriptedDialogs&) = delete;
  ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

  // The next open or save dialog gives this file (folder and name are split at the last '/').
  ScriptedDialogs& chooseFile(const std::string& path, int filterIndex = 1);
  ScriptedDialogs& chooseFiles(const std::string& folder, std::vector<std::string> names,
                               int filterIndex = 1);
  ScriptedDialogs& chooseColor(const Rgb& rgb);
  ScriptedDialogs& chooseFont(const FontChoice& font);
  // The next dialog of any kind is cancelled.
  ScriptedDialogs& cancel();

  void setFontFamilies(std::vector<std::string> families) { families_ = std::move(families); }
  // Whether opening a page in the browser succeeds (it does unless told otherwise).
  void setBrowserWorks(bool works) { browserWorks_ = works; }

  std::size_t pending() const { return answers_.size(); }
  // The language the program last asked the dialogs to speak ("" before it asks).
  const std::string& language() const { return language_; }

  // What the program asked, in order: "open file: <title>", "save file: <title>",
  // "colour: <title>", "font: <title>".
  const std::vector<std::string>& asked() const { return asked_; }
  struct FileCall {
    bool save = false;
    FileRequest request;
  };
  const std::vector<FileCall>& fileRequests() const { return fileCalls_; }
  const std::vector<std::string>& pagesOpened() const { return pages_; }
  const std::vector<Handle>& figuresCopied() const { return copied_; }

  struct WaitBarRecord {
    std::string message;
    std::vector<double> fractions;  // the first is the fraction it opened with
    bool open = true;
    std::string cancelButton;  // the text of its cancel button, once it offers one
    bool cancelled = false;    // the user closed it
  };
  std::size_t waitBarCount() const { return waitBars_.size(); }
  const WaitBarRecord& waitBar(std::size_t i) const { return *waitBars_.at(i); }
  // The user closes every wait bar open now (a bar that offers no cancel stays open).
  void closeOpenWaitBars();

  std::optional<FileChoice> openFile(const FileRequest& request) override;
  std::optional<FileChoice> saveFile(const FileRequest& request) override;
  std::optional<Rgb> chooseColor(const std::optional<Rgb>& initial,
                                 const std::string& title) override;
  std::optional<FontChoice> chooseFont(const FontChoice& initial,
                                       const std::string& title) override;
  std::vector<std::string> fontFamilies() override { return families_; }
  bool openInBrowser(const std::string& address, std::function<void()> refused) override;
  std::unique_ptr<WaitBar> openWaitBar(double fraction, const std::string& message) override;
  bool copyFigureToClipboard(Handle figure) override;
  void useLanguage(const std::string& code) override { language_ = code; }

 private:
  enum class Kind { File, Color, Font, Cancel };
  struct Answer {
    Kind kind = Kind::Cancel;
    FileChoice file;
    Rgb color{};
    FontChoice font;
  };
  std::deque<Answer> answers_;
  std::vector<std::string> asked_;
  std::vector<FileCall> fileCalls_;
  std::vector<std::string> pages_;
  std::vector<Handle> copied_;
  std::vector<std::shared_ptr<WaitBarRecord>> waitBars_;
  std::vector<std::string> families_;
  bool browserWorks_ = true;
  std::string language_;
  StandardDialogs* previous_ = nullptr;

  // The next answer for a dialog of this kind; nullopt when it is a cancel.
  std::optional<Answer> next(Kind kind, const std::string& what);
  std::optional<FileChoice> fileDialog(bool save, const FileRequest& request);
};

}  // namespace calvian::hg
