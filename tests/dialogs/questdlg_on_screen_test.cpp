// The question dialog in real windows (Qt on the offscreen platform): drawn with its icon and
// buttons, and answered by a click on a native button while the dialog waits.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "dialogs/questdlg_morvela.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/world.h"
#include "platform/qt/figure_window.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/window_mirror.h"

namespace calvian::dialogs {
namespace {

struct Seen {
  std::vector<std::string> labels;
  std::vector<bool> bold;
  std::vector<int> tops;
  bool iconDrawn = false;
  std::string title;
};

hg::Handle questionWindow() {
  for (hg::Handle h : hg::allChildren(hg::kRoot))
    if (hg::get(h, "Name").str() == "Pregunta") return h;
  return hg::kRoot;
}

// Whether the window's picture holds the question icon: blue pixels at its left.
bool hasBlueAtLeft(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < std::min(image.width(), 70); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.blue() > 150 && c.red() < 100) return true;
    }
  return false;
}

TEST(QuestionDialogOnScreen, IsDrawnWithItsButtonsAndAnsweredByARealClick) {
  hg::ScopedWorld world;
  auto backend = qt::installQtBackend(*qApp);
  hg::setScreen(1000, 800, 96);
  Seen seen;
  // Looks at the dialog once it waits, then clicks its second button.
  std::function<void()> act = [&] {
    const hg::Handle fig = questionWindow();
    if (!hg::isWaiting() || fig == hg::kRoot) {
      QTimer::singleShot(10, act);
      return;
    }
    qt::FigureWindow* window = backend->windows().window(fig);
    ASSERT_NE(window, nullptr);
    seen.title = window->windowTitle().toStdString();
    seen.iconDrawn = hasBlueAtLeft(window->grab().toImage());
    QPushButton* second = nullptr;
    for (int i = 1; i <= 3; ++i) {
      const hg::Handles found = hg::findall(fig, hg::Query().tag("Btn" + std::to_string(i)));
      ASSERT_EQ(found.size(), 1u);
      auto* button = qobject_cast<QPushButton*>(backend->windows().controlWidget(found[0]));
      ASSERT_NE(button, nullptr);
      EXPECT_TRUE(button->isVisible());
      seen.labels.push_back(button->text().toStdString());
      seen.bold.push_back(button->font().bold());
      seen.tops.push_back(button->geometry().top());
      if (i == 2) second = button;
    }
    const QPointF centre(second->width() / 2.0, second->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, centre, second->mapToGlobal(centre), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, second->mapToGlobal(centre),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(second, &press);
    QApplication::sendEvent(second, &release);
  };
  QTimer::singleShot(0, act);
  // Nothing can hang: a dialog still open after a while is closed (and answers "").
  QTimer::singleShot(10000, [] {
    if (const hg::Handle fig = questionWindow(); fig != hg::kRoot) hg::closeRequest(fig);
  });

  const std::string answer =
      questdlgMorvela("¿Guardar los cambios?", "Pregunta", {"Sí", "No", "Cancelar"}, "Sí");
  EXPECT_EQ(answer, "No");
  EXPECT_EQ(seen.labels, (std::vector<std::string>{"Sí", "No", "Cancelar"}));
  EXPECT_EQ(seen.bold, (std::vector<bool>{true, false, false}));
  ASSERT_EQ(seen.tops.size(), 3u);
  EXPECT_EQ(seen.tops[0], seen.tops[1]);
  EXPECT_EQ(seen.tops[1], seen.tops[2]);
  EXPECT_EQ(seen.title, "Pregunta");
  EXPECT_TRUE(seen.iconDrawn);
  EXPECT_EQ(questionWindow(), hg::kRoot);
}

}  // namespace
}  // namespace calvian::dialogs

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
