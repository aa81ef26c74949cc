/*
 * Answers the model's requests for standard dialogs by running the matching Qt dialog and
 * translating between model values and Qt types. Files, colors and fonts follow one pattern: fill
 * the dialog from the request, run it modally, and return nullopt when the user backs out. Opening
 * a page returns without waiting and may report a failure later through a callback. The one
 * lasting state is the installed translator, which useLanguage replaces and the destructor
 * removes.
 */
#include "platform/qt/qt_standard_dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QTranslator>
#include <QUrl>
#include <algorithm>
#include <cmath>

#include "platform/graphics/units.h"
#include "platform/qt/figure_clipboard.h"
#include "platform/qt/file_name_filters.h"
#include "platform/qt/model_call.h"
#include "platform/qt/qt_wait_bar.h"
#include "platform/qt/watched_program.h"

namespace calvian::qt {

namespace {

// Opens the page with the desktop's opener, run as a program of its own so that its verdict is
// heard: `xdg-open` starts, then exits with a failure when no program takes the page (3 when
// none is found), which on a loaded desktop may take many seconds. Nothing waits for it: the
// windows go on taking input, and a failing end, whenever it comes, runs `refused`. An opener
// that keeps running has handed the page to a browser that stays in front of it.
bool openWith(const QString& opener, const QUrl& url, std::function<void()> refused) {
  // The address travels as one percent-encoded argument, so spaces in a path do not split it.
  return startWatchedProgram(QFile::encodeName(opener).toStdString(),
                             {url.toString(QUrl::FullyEncoded).toStdString()},
                             [refused = std::move(refused)](bool failed) {
                               // Only a failing end is passed on, and `refused` may be empty.
                               if (failed && refused) postModelCall(refused);
                             });
}

std::optional<hg::FileChoice> runFileDialog(const hg::FileRequest& request, bool save) {
  const QString folder =
      request.folder.empty() ? QDir::homePath() : QString::fromStdString(request.folder);
  QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(request.title), folder);
  const QStringList filters = nameFiltersOf(request.filters);
  dialog.setNameFilters(filters);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save                  ? QFileDialog::AnyFile
                     : request.multiSelect ? QFileDialog::ExistingFiles
                                           : QFileDialog::ExistingFile);
  if (!request.defaultName.empty()) dialog.selectFile(QString::fromStdString(request.defaultName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  hg::FileChoice choice;
  const QStringList files = dialog.selectedFiles();
  choice.folder = QFileInfo(files.front()).absolutePath().toStdString();
  // The folder always ends in one slash: "/home/u" becomes "/home/u/", while the root "/" stays as
  // it is.
  if (choice.folder.empty() || choice.folder.back() != '/') choice.folder += '/';
  for (const QString& f : files) choice.names.push_back(QFileInfo(f).fileName().toStdString());
  // Filters are counted from 1: the third one has index 2 and gives 3. A name not found in the
  // list gives -1 + 1 = 0, which is raised to 1.
  choice.filterIndex = std::max<int>(1, filters.indexOf(dialog.selectedNameFilter()) + 1);
  return choice;
}

// Font sizes travel in points inside Qt; other units convert through pixels.
double pointsPer(const std::string& units) {
  // With 4/3 pixels to a point, one pixel is 0.75 points, so 12 pixels are 9 points.
  if (units == "pixels") return 1.0 / hg::pixelsPer(hg::Unit::Points);
  // Goes through pixels: at 96 pixels to the inch and 4/3 pixels to the point, an inch is 96 /
  // (4/3) = 72 points. Words not handled here or above count as points.
  if (units == "inches" || units == "centimeters")
    return hg::pixelsPer(hg::unitFromWord(units)) / hg::pixelsPer(hg::Unit::Points);
  return 1.0;
}

}  // namespace

std::optional<hg::FileChoice> QtStandardDialogs::openFile(const hg::FileRequest& request) {
  return runFileDialog(request, false);
}

std::optional<hg::FileChoice> QtStandardDialogs::saveFile(const hg::FileRequest& request) {
  return runFileDialog(request, true);
}

std::optional<hg::Rgb> QtStandardDialogs::chooseColor(const std::optional<hg::Rgb>& initial,
                                                      const std::string& title) {
  const QColor start = initial ? QColor::fromRgbF(static_cast<float>((*initial)[0]),
                                                  static_cast<float>((*initial)[1]),
                                                  static_cast<float>((*initial)[2]))
                               : QColor(Qt::white);
  const QColor c =
      QColorDialog::getColor(start, QApplication::activeWindow(), QString::fromStdString(title));
  // A cancelled color dialog returns an invalid color.
  if (!c.isValid()) return std::nullopt;
  return hg::Rgb{c.redF(), c.greenF(), c.blueF()};
}

std::optional<hg::FontChoice> QtStandardDialogs::chooseFont(const hg::FontChoice& initial,
                                                            const std::string& title) {
  // Normalized sizes have no meaning outside their object: they are offered as points.
  const bool keepsUnits = initial.units != "normalized";
  // The same factor multiplies the size on the way in and divides it on the way out, so the choice
  // comes back in the caller's units.
  const double perUnit = keepsUnits ? pointsPer(initial.units) : 1.0;
  QFont start(QString::fromStdString(initial.name));
  // QFont refuses sizes of zero or less, so at least one point is offered. A normalized size of
  // 0.05 therefore starts as 1 point.
  start.setPointSizeF(std::max(1.0, initial.size * perUnit));
  start.setBold(initial.weight == "bold" || initial.weight == "demi");
  start.setItalic(initial.angle != "normal");
  bool ok = false;
  const QFont f =
      QFontDialog::getFont(&ok, start, QApplication::activeWindow(), QString::fromStdString(title));
  if (!ok) return std::nullopt;
  hg::FontChoice choice;
  choice.name = f.family().toStdString();
  choice.units = keepsUnits ? initial.units : "points";
  choice.size = f.pointSizeF() / perUnit;
  // Only two weights come back: a font that came in as "demi" is shown bold and returns as "bold".
  choice.weight = f.bold() ? "bold" : "normal";
  choice.angle = f.italic() ? "italic" : "normal";
  return choice;
}

std::vector<std::string> QtStandardDialogs::fontFamilies() {
  std::vector<std::string> out;
  for (const QString& family : QFontDatabase::families()) out.push_back(family.toStdString());
  return out;
}

bool QtStandardDialogs::openInBrowser(const std::string& address, std::function<void()> refused) {
  const QString text = QString::fromStdString(address);
  // Text without "://" is taken as a file path, and a relative one is resolved against the current
  // directory.
  const QUrl url =
      text.contains("://") ? QUrl(text) : QUrl::fromLocalFile(QFileInfo(text).absoluteFilePath());
  const QString opener = QStandardPaths::findExecutable("xdg-open");
  // Here true means only that the opener was started, and its later failure arrives through
  // `refused`. Without xdg-open, the result of openUrl is the whole answer and `refused` is not
  // called.
  if (!opener.isEmpty()) return openWith(opener, url, std::move(refused));
  return QDesktopServices::openUrl(url);
}

std::unique_ptr<hg::WaitBar> QtStandardDialogs::openWaitBar(double fraction,
                                                            const std::string& message) {
  return std::make_unique<QtWaitBar>(fraction, message);
}

bool QtStandardDialogs::copyFigureToClipboard(hg::Handle figure) {
  return qt::copyFigureToClipboard(figure);
}

QtStandardDialogs::QtStandardDialogs() = default;

QtStandardDialogs::~QtStandardDialogs() {
  // The code is lowercased to "en", which installs nothing, so this just takes the current
  // translator out of the application before its owner is destroyed.
  useLanguage("EN");
}

void QtStandardDialogs::useLanguage(const std::string& code) {
  if (translator_) {
    // The old translator goes before the new one is tried, so a language whose file cannot be
    // loaded leaves the dialogs in Qt's built-in English, not in the previous language.
    QCoreApplication::removeTranslator(translator_.get());
    translator_.reset();
  }
  const QString language = QString::fromStdString(code).toLower();
  if (language.isEmpty() || language == "en") return;
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load("qtbase_" + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return;
  // The application does not take ownership, so the member must keep the translator alive while it
  // is installed. One that fails to load is freed by the local pointer.
  QCoreApplication::installTranslator(translator.get());
  translator_ = std::move(translator);
}

}  // namespace calvian::qt
