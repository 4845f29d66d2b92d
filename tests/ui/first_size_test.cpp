// The window's first size on a screen smaller than its design, here the
// test server's 1280 x 1024 screen seen through a scale factor of 2, as a
// high-density screen gives: the window fits the screen's available area.

#include <stdlib.h>

#include <QScreen>

#include "ui/main_window.h"
#include "ui_test_support.h"

namespace vellox {

class FirstSizeTest : public QObject {
  Q_OBJECT

 private slots:
  void firstSizeFitsTheScreen();
};

void FirstSizeTest::firstSizeFitsTheScreen() {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  QVERIFY2(area.width() < 976, "the screen is meant to be smaller than the window's design");
  ViewerState state = testing::NewState();
  const InterfaceStrings strings;
  MainWindow window(state, strings);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QVERIFY2(area.contains(window.frameGeometry()),
           qPrintable(QString("window %1x%2+%3+%4 in %5x%6")
                          .arg(window.frameGeometry().width())
                          .arg(window.frameGeometry().height())
                          .arg(window.frameGeometry().x())
                          .arg(window.frameGeometry().y())
                          .arg(area.width())
                          .arg(area.height())));
}

}  // namespace vellox

int main(int argc, char** argv) {
  vellox::testing::UiTestEnvironment environment;
  vellox::testing::gEnvironment = &environment;
  setenv("QT_SCALE_FACTOR", "2", 1);
  vellox::registerMessageScheme();
  QApplication app(argc, argv);
  vellox::FirstSizeTest test;
  return QTest::qExec(&test, argc, argv);
}
#include "first_size_test.moc"
