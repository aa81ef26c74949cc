#pragma once

#include <memory>

#include "platform/graphics/standard_dialogs.h"

class QTranslator;

namespace calvian::qt {

// The standard dialogs on Qt: QFileDialog, QColorDialog, QFontDialog, the wait bar, the
// desktop's web browser, the font database and the clipboard. The dialogs are modal over the
// active window. They speak the program's language through Qt's own translations (the
// qtbase_<code>.qm files of Qt's translations folder).
class QtStandardDialogs : public hg::StandardDialogs {
 public:
  QtStandardDialogs();
  ~QtStandardDialogs() override;

  std::optional<hg::FileChoice> openFile(const hg::FileRequest& request) override;
  std::optional<hg::FileChoice> saveFile(const hg::FileRequest& request) override;
  std::optional<hg::Rgb> chooseColor(const std::optional<hg::Rgb>& initial,
                                     const std::string& title) override;
  std::optional<hg::FontChoice> chooseFont(const hg::FontChoice& initial,
                                           const std::string& title) override;
  std::vector<std::string> fontFamilies() override;
  bool openInBrowser(const std::string& address, std::function<void()> refused) override;
  std::unique_ptr<hg::WaitBar> openWaitBar(double fraction, const std::string& message) override;
  bool copyFigureToClipboard(hg::Handle figure) override;
  void useLanguage(const std::string& code) override;

 private:
  std::unique_ptr<QTranslator> translator_;  // installed while a language other than English is
};

}  // namespace calvian::qt
