/*
 * Plays back dialog answers queued by a test and records what the program asked. The chaining
 * calls append to answers_; file, colour and font dialogs go through next(), which logs the
 * question and takes the front answer, and a nullopt from it is passed on as a cancelled dialog.
 * Wait bars need no answer: the bar handed to the program shares a record with this object, writes
 * its progress there and reads the cancel flag from it.
 */
#include "scripted_dialogs.h"

#include <algorithm>

#include "platform/graphics/callback_runner.h"

namespace calvian::hg {

namespace {

// Indexed by the value of Kind, so the names must keep the order of its enumerators: 0 is File, 3
// is Cancel. It takes an int because Kind is private to ScriptedDialogs.
const char* kindName(int kind) {
  static const char* names[] = {"a file", "a colour", "a font", "a cancel"};
  return names[kind];
}

class RecordingWaitBar : public WaitBar {
 public:
  explicit RecordingWaitBar(std::shared_ptr<ScriptedDialogs::WaitBarRecord> record)
      : record_(std::move(record)) {}
  // waitBars_ holds the record too, so a test can still read it after the program has destroyed
  // the bar.
  ~RecordingWaitBar() override { record_->open = false; }
  void update(double fraction) override {
    record_->fractions.push_back(std::clamp(fraction, 0.0, 1.0));
  }
  void setMessage(const std::string& message) override { record_->message = message; }
  void offerCancel(const std::string& buttonText) override { record_->cancelButton = buttonText; }
  bool cancelled() const override { return record_->cancelled; }

 private:
  std::shared_ptr<ScriptedDialogs::WaitBarRecord> record_;
};

}  // namespace

// previous_ is set before the body installs this object; the other order would save a pointer to
// itself.
ScriptedDialogs::ScriptedDialogs() : previous_(&standardDialogs()) {
  installStandardDialogs(this);
}

ScriptedDialogs::~ScriptedDialogs() {
  // Dialogs installed over this object later are left in place.
  if (&standardDialogs() == this) installStandardDialogs(previous_);
}

ScriptedDialogs& ScriptedDialogs::chooseFile(const std::string& path, int filterIndex) {
  // In "/data/points.mdt" the last slash is at 5, so the folder is "/data/" and the name
  // "points.mdt". Without a slash the folder is empty and the whole path is the name.
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  return chooseFiles(folder, {path.substr(folder.size())}, filterIndex);
}

ScriptedDialogs& ScriptedDialogs::chooseFiles(const std::string& folder,
                                              std::vector<std::string> names, int filterIndex) {
  Answer a;
  a.kind = Kind::File;
  a.file.folder = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  a.file.names = std::move(names);
  a.file.filterIndex = filterIndex;
  answers_.push_back(std::move(a));
  return *this;
}

ScriptedDialogs& ScriptedDialogs::chooseColor(const Rgb& rgb) {
  Answer a;
  a.kind = Kind::Color;
  a.color = rgb;
  answers_.push_back(std::move(a));
  return *this;
}

ScriptedDialogs& ScriptedDialogs::chooseFont(const FontChoice& font) {
  Answer a;
  a.kind = Kind::Font;
  a.font = font;
  answers_.push_back(std::move(a));
  return *this;
}

ScriptedDialogs& ScriptedDialogs::cancel() {
  // A default Answer already has Kind::Cancel.
  answers_.push_back(Answer{});
  return *this;
}

std::optional<ScriptedDialogs::Answer> ScriptedDialogs::next(Kind kind, const std::string& what) {
  // Logged before the checks, so asked() also shows the dialog that throws.
  asked_.push_back(what);
  if (answers_.empty())
    throw WaitNotScripted("The test scripted no answer for the dialog (" + what + ")");
  Answer a = std::move(answers_.front());
  if (a.kind != kind && a.kind != Kind::Cancel)
    throw WaitNotScripted(std::string("The test scripted ") + kindName(static_cast<int>(a.kind)) +
                          " answer, but the program opened the dialog (" + what + ")");
  answers_.pop_front();
  if (a.kind == Kind::Cancel) return std::nullopt;
  return a;
}

std::optional<FileChoice> ScriptedDialogs::fileDialog(bool save, const FileRequest& request) {
  // Stored before next() can throw, so a test can inspect the request of an unscripted dialog too.
  fileCalls_.push_back({save, request});
  auto a = next(Kind::File, std::string(save ? "save file: " : "open file: ") + request.title);
  if (!a) return std::nullopt;
  return a->file;
}

std::optional<FileChoice> ScriptedDialogs::openFile(const FileRequest& request) {
  return fileDialog(false, request);
}

std::optional<FileChoice> ScriptedDialogs::saveFile(const FileRequest& request) {
  return fileDialog(true, request);
}

std::optional<Rgb> ScriptedDialogs::chooseColor(const std::optional<Rgb>&,
                                                const std::string& title) {
  auto a = next(Kind::Color, "colour: " + title);
  if (!a) return std::nullopt;
  return a->color;
}

std::optional<FontChoice> ScriptedDialogs::chooseFont(const FontChoice&, const std::string& title) {
  auto a = next(Kind::Font, "font: " + title);
  if (!a) return std::nullopt;
  return a->font;
}

bool ScriptedDialogs::openInBrowser(const std::string& address, std::function<void()>) {
  pages_.push_back(address);
  return browserWorks_;
}

bool ScriptedDialogs::copyFigureToClipboard(Handle figure) {
  copied_.push_back(figure);
  return true;
}

std::unique_ptr<WaitBar> ScriptedDialogs::openWaitBar(double fraction, const std::string& message) {
  auto record = std::make_shared<WaitBarRecord>();
  record->message = message;
  record->fractions.push_back(std::clamp(fraction, 0.0, 1.0));
  waitBars_.push_back(record);
  return std::make_unique<RecordingWaitBar>(record);
}

void ScriptedDialogs::closeOpenWaitBars() {
  // Only raises the flag that cancelled() returns; the bar counts as open until the program
  // destroys it.
  for (const std::shared_ptr<WaitBarRecord>& bar : waitBars_)
    if (bar->open && !bar->cancelButton.empty()) bar->cancelled = true;
}

}  // namespace calvian::hg
