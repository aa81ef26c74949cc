/*
 * Operates the Qt standard dialogs as a user would and checks what the callers receive. A dialog
 * call blocks, so whenShown must be queued before it: a timer then finds the active modal dialog,
 * fills it in and accepts or rejects it, and the call returns. The lambdas may capture locals by
 * reference because those locals stay alive while the call blocks. Wait bars do not block, so
 * those tests hold the bar and look at its QProgressDialog directly. The clipboard test needs no
 * dialog at all.
 */
#include "platform/qt/qt_standard_dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "platform/qt/qt_wait_bar.h"
#include "qt_fixture.h"

namespace calvian::qt {
namespace {

using val::Value;

// Closes every dialog and fails the test, so that a dialog that does not behave never hangs.
void rejectAll(const char* why) {
  ADD_FAILURE() << why;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
}

// Acts on the modal dialog once it is up; it must be gone soon after.
template <typename Dialog>
void whenShown(std::function<void(Dialog*)> act, int triesLeft = 300) {
  // Retries every 10 ms, so 300 tries give the dialog about three seconds to appear. The timers
  // keep firing inside the dialog's own event loop.
  QTimer::singleShot(10, qApp, [act, triesLeft] {
    if (auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
      act(d);
      // QPointer turns null if the dialog is deleted first, so the late check never touches a
      // freed dialog.
      QTimer::singleShot(3000, qApp, [left = QPointer<Dialog>(d)] {
        if (left && left->isVisible()) rejectAll("the dialog stayed open");
      });
    } else if (triesLeft > 0) {
      whenShown<Dialog>(act, triesLeft - 1);
    } else {
      rejectAll("the expected dialog did not come up");
    }
  });
}

// Types a file name into a file dialog's name box (selectFile leaves a focused box alone).
void typeName(QFileDialog* d, const QString& name) {
  if (auto* box = d->findChild<QLineEdit*>("fileNameEdit")) {
    box->setText(name);
  } else {
    ADD_FAILURE() << "the file dialog has no name box";
  }
}

class DialogsTest : public QtBackendTest {
 protected:
  DialogsTest() {
    for (const char* name : {"a.TMT", "b.tmt", "notes.txt"}) {
      QFile f(dir.filePath(name));
      f.open(QIODevice::WriteOnly);
    }
    // The trailing slash matters: choices return their folder in this form, and path() is compared
    // with folder plus name.
    folder = dir.path().toStdString() + "/";
  }
  hg::FileRequest request(const std::string& title) {
    hg::FileRequest r;
    r.title = title;
    r.folder = folder;
    r.filters = hg::fileFiltersOf(Value("*.tmt"));
    return r;
  }

  QTemporaryDir dir;
  std::string folder;
};

TEST_F(DialogsTest, TheOpenDialogStartsInTheFolderAndGivesTheChosenFile) {
  QString shownFolder;
  QStringList shownFilters;
  whenShown<QFileDialog>([&](QFileDialog* d) {
    shownFolder = d->directory().absolutePath();
    shownFilters = d->nameFilters();
    typeName(d, "a.TMT");
    // QFileDialog makes accept() protected; going through QDialog, where it is public, still
    // reaches the override.
    static_cast<QDialog*>(d)->accept();
  });
  const auto choice = hg::standardDialogs().openFile(request("Open a job"));
  ASSERT_TRUE(choice);
  EXPECT_EQ(shownFolder, dir.path());
  EXPECT_EQ(shownFilters, QStringList{"*.tmt (*.tmt *.TMT)"});
  EXPECT_EQ(choice->folder, folder);
  EXPECT_EQ(choice->names, std::vector<std::string>{"a.TMT"});
  // Filter indexes count from 1, so the sole filter is 1.
  EXPECT_EQ(choice->filterIndex, 1);

  // Rejecting must give an empty result, which callers tell apart from a choice by testing it.
  whenShown<QFileDialog>([](QFileDialog* d) { d->reject(); });
  EXPECT_FALSE(hg::standardDialogs().openFile(request("Open a job")));
}

TEST_F(DialogsTest, TheSaveDialogGivesTheNameAsTyped) {
  whenShown<QFileDialog>([](QFileDialog* d) {
    typeName(d, "new plan");
    static_cast<QDialog*>(d)->accept();
  });
  const auto choice = hg::standardDialogs().saveFile(request("Save as..."));
  ASSERT_TRUE(choice);
  // No extension is added although the filter is *.tmt.
  EXPECT_EQ(choice->path(), folder + "new plan");
}

TEST_F(DialogsTest, ColourAndFontChoosers) {
  whenShown<QColorDialog>([](QColorDialog* d) {
    // Qt counts channels to 255 and the result runs from 0 to 1: 51 / 255 = 0.2.
    d->setCurrentColor(QColor(0, 51, 255));
    static_cast<QDialog*>(d)->accept();
  });
  const auto colour = hg::standardDialogs().chooseColor(hg::Rgb{1, 0, 0}, "Colour");
  ASSERT_TRUE(colour);
  EXPECT_NEAR((*colour)[0], 0.0, 1e-6);
  EXPECT_NEAR((*colour)[1], 0.2, 1e-6);
  EXPECT_NEAR((*colour)[2], 1.0, 1e-6);
  whenShown<QColorDialog>([](QColorDialog* d) { d->reject(); });
  EXPECT_FALSE(hg::standardDialogs().chooseColor(std::nullopt, "Colour"));

  whenShown<QFontDialog>([](QFontDialog* d) {
    QFont f("DejaVu Sans");
    f.setPointSizeF(14);
    f.setBold(true);
    d->setCurrentFont(f);
    static_cast<QDialog*>(d)->accept();
  });
  hg::FontChoice initial;
  initial.name = "DejaVu Serif";
  initial.size = 10;
  const auto font = hg::standardDialogs().chooseFont(initial, "Font");
  ASSERT_TRUE(font);
  EXPECT_EQ(font->name, "DejaVu Sans");
  EXPECT_DOUBLE_EQ(font->size, 14);
  EXPECT_EQ(font->units, "points");
  EXPECT_EQ(font->weight, "bold");
  EXPECT_EQ(font->angle, "normal");

  const auto families = hg::standardDialogs().fontFamilies();
  EXPECT_NE(std::find(families.begin(), families.end(), "DejaVu Sans"), families.end());
}

TEST_F(DialogsTest, TheWaitBarShowsTheFractionDone) {
  std::unique_ptr<hg::WaitBar> bar = hg::standardDialogs().openWaitBar(0.1, "Please wait");
  auto* qtBar = dynamic_cast<QtWaitBar*>(bar.get());
  ASSERT_NE(qtBar, nullptr);
  // The guarded pointer shows at the end that resetting the bar also deletes the dialog, once
  // settle() has run the deferred deletes.
  QPointer<QProgressDialog> dialog = qtBar->dialog();
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->labelText(), "Please wait");
  EXPECT_EQ(dialog->value(), dialog->maximum() / 10);
  bar->update(0.5);
  EXPECT_EQ(dialog->value(), dialog->maximum() / 2);
  // Fractions above 1 are held at the maximum.
  bar->update(3);
  EXPECT_EQ(dialog->value(), dialog->maximum());
  bar.reset();
  settle();
  EXPECT_TRUE(dialog.isNull());
}

TEST_F(DialogsTest, TheWaitBarClosesOnlyOnceItOffersToCancel) {
  std::unique_ptr<hg::WaitBar> bar = hg::standardDialogs().openWaitBar(0.99, "Please wait");
  QPointer<QProgressDialog> dialog = dynamic_cast<QtWaitBar*>(bar.get())->dialog();
  EXPECT_EQ(dialog->findChild<QPushButton*>(), nullptr);
  // With no cancel button the close box must be ignored: the dialog stays up and the bar does not
  // count as cancelled.
  dialog->close();  // the close box
  settle();
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_FALSE(bar->cancelled());

  bar->offerCancel("Cancelar");
  auto* button = dialog->findChild<QPushButton*>();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text(), "Cancelar");
  EXPECT_FALSE(bar->cancelled());
  // After offerCancel the same close counts as cancelling and hides the dialog; clicking the
  // button, tried below on a second bar, has the same effect on cancelled().
  dialog->close();
  settle();
  EXPECT_TRUE(bar->cancelled());
  EXPECT_FALSE(dialog->isVisible());

  std::unique_ptr<hg::WaitBar> other = hg::standardDialogs().openWaitBar(0.5, "Please wait");
  other->offerCancel("Cancel");
  dynamic_cast<QtWaitBar*>(other.get())->dialog()->findChild<QPushButton*>()->click();
  settle();
  EXPECT_TRUE(other->cancelled());
}

TEST_F(DialogsTest, TheFileDialogSpeaksTheProgramsLanguage) {
  struct Shown {
    std::string lookIn, fileName, cancel;
  };
  auto showOpenDialog = [&] {
    Shown shown;
    whenShown<QFileDialog>([&](QFileDialog* d) {
      if (auto* l = d->findChild<QLabel*>("lookInLabel")) shown.lookIn = l->text().toStdString();
      if (auto* l = d->findChild<QLabel*>("fileNameLabel"))
        shown.fileName = l->text().toStdString();
      // Leaving out the first letter matches both "Cancel" and "Cancelar" whatever its case, so
      // one search serves both languages.
      for (QPushButton* b : d->findChildren<QPushButton*>())
        if (b->text().contains("ancel")) shown.cancel = b->text().toStdString();
      d->reject();
    });
    hg::standardDialogs().openFile(request("Open a job"));
    return shown;
  };
  hg::standardDialogs().useLanguage("ES");
  const Shown spanish = showOpenDialog();
  EXPECT_EQ(spanish.lookIn, "Ver en:");
  EXPECT_EQ(spanish.fileName, "&Nombre de fichero:");
  EXPECT_EQ(spanish.cancel, "Cancelar");

  // Switching back shows that the language is taken up by dialogs opened later, not fixed by the
  // first call.
  hg::standardDialogs().useLanguage("EN");
  const Shown english = showOpenDialog();
  EXPECT_EQ(english.lookIn, "Look in:");
  EXPECT_EQ(english.fileName, "File &name:");
  EXPECT_EQ(english.cancel, "Cancel");
}

TEST_F(DialogsTest, AFigureIsCopiedToTheClipboardAsAPicture) {
  const hg::Handle fig =
      hg::create(hg::Type::Figure, hg::kRoot, {{"Position", Value::row({0, 0, 320, 200})}});
  QApplication::clipboard()->clear();
  ASSERT_TRUE(hg::standardDialogs().copyFigureToClipboard(fig));
  // The picture takes its size from the figure's Position: 320 wide and 200 high.
  EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(320, 200));
}

}  // namespace
}  // namespace calvian::qt
