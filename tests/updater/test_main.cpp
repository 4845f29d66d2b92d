// Runs every registered test class; the downloads and work folders of the
// code under test go to a private temporary folder.

#include <QApplication>
#include <QCoreApplication>
#include <QTest>

#include <cstdlib>

#include "support/test_support.h"
#include "test_registry.h"

int main(int argc, char** argv) {
  vellox::testing::TempDir temp;
  setenv("TMPDIR", temp.Path().c_str(), 1);
#ifdef VELLOX_WIDGET_TESTS
  QApplication app(argc, argv);
#else
  QCoreApplication app(argc, argv);
#endif
  int failures = 0;
  for (const auto& factory : vellox::testing::RegisteredTests()) {
    const std::unique_ptr<QObject> test = factory();
    failures += QTest::qExec(test.get(), argc, argv);
  }
  return failures == 0 ? 0 : 1;
}
