// The viewer as a program: a termination signal ends it at once, with the
// donation reminder due, where a person's close would have shown it.
#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QProcess>
#include <QTest>

#include "ui_test_support.h"

namespace vellox {

class ProgramTerminationTest : public QObject {
  Q_OBJECT

 private slots:
  void signalEndsTheViewerAtOnce_data();
  void signalEndsTheViewerAtOnce();
};

namespace {

// The work folders the viewer holds under the per-user work root.
int WorkFolderCount() {
  const QDir tmp(testing::gEnvironment->Path("tmp"));
  int count = 0;
  for (const QString& root : tmp.entryList({"Vellox-*"}, QDir::Dirs | QDir::NoDotAndDotDot))
    count += QDir(tmp.filePath(root)).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
  return count;
}

}  // namespace

void ProgramTerminationTest::signalEndsTheViewerAtOnce_data() {
  QTest::addColumn<int>("signalNumber");
  QTest::newRow("SIGTERM") << SIGTERM;
  QTest::newRow("SIGINT") << SIGINT;
  QTest::newRow("SIGHUP") << SIGHUP;
}

void ProgramTerminationTest::signalEndsTheViewerAtOnce() {
  QFETCH(int, signalNumber);
  const QString message = testing::gEnvironment->Path("m.eml");
  QFile file(message);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write("Subject: x\r\n\r\nbody\r\n");
  file.close();
  // A fresh profile: nobody said thank you, the reminder was never shown.
  QCOMPARE(WorkFolderCount(), 0);

  QProcess viewer;
  viewer.setProcessChannelMode(QProcess::ForwardedChannels);
  viewer.start(VELLOX_EXE, {message});
  QVERIFY(viewer.waitForStarted());
  // The message is open once its work folder is there.
  QTRY_COMPARE_WITH_TIMEOUT(WorkFolderCount(), 1, 60000);
  QCOMPARE(viewer.state(), QProcess::Running);

  ::kill(static_cast<pid_t>(viewer.processId()), signalNumber);
  // The about window would keep the program alive until a person clicks.
  QVERIFY2(viewer.waitForFinished(5000), "still running after the signal");
  QCOMPARE(viewer.exitStatus(), QProcess::NormalExit);
  QCOMPARE(viewer.exitCode(), 0);
  QCOMPARE(WorkFolderCount(), 0);
}

}  // namespace vellox

VELLOX_UI_TEST_MAIN(vellox::ProgramTerminationTest)
#include "program_termination_test.moc"
