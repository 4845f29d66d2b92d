// Print to a PDF file against the PDF export, through the window's own
// commands: for each message, the seconds from the dialog's answer to the
// file written, the file's bytes and pages; and the time a print preview
// takes to open. One line per message and output, tab-separated:
//   message  output  seconds  bytes  pages  file
// Run by bench/print_pdf.sh, which makes the messages and checks the text.

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <functional>

#include "ui/main_window.h"
#include "ui/message_scheme_handler.h"
#include "ui/message_view.h"
#include "ui/print_preview_dialog.h"
#include "viewer/viewer_state.h"
#include "shared/work_root.h"

namespace {

using vellox::MainWindow;

// Answers the next modal dialog with `answer`, then starts the clock.
void answerNextDialog(std::function<void(QWidget*)> answer, QElapsedTimer* clock) {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, answer, clock] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) return;
    poll->deleteLater();
    answer(modal);
    clock->start();
  });
  poll->start(5);
}

int pages(const QString& pdf) {
  QPdfDocument document;
  return document.load(pdf) == QPdfDocument::Error::None ? document.pageCount() : -1;
}

void report(const QString& message, const char* output, double seconds, const QString& file) {
  std::printf("%s\t%s\t%.3f\t%lld\t%d\t%s\n", qPrintable(QFileInfo(message).fileName()), output,
              seconds, static_cast<long long>(QFileInfo(file).size()), pages(file),
              qPrintable(file));
  std::fflush(stdout);
}

bool waitForOutput(MainWindow& window, const std::function<void()>& command) {
  QEventLoop loop;
  bool ended = false, ok = false;
  QObject::connect(&window, &MainWindow::outputFinished, &loop, [&](bool success) {
    ended = true;
    ok = success;
    loop.quit();
  });
  command();
  if (!ended) loop.exec();
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  vellox::registerMessageScheme();
  QApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: vellox-print-bench OUT_FOLDER MESSAGE...\n");
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  const vellox::InterfaceStrings strings;
  for (int i = 2; i < argc; ++i) {
    const QString message = QFileInfo(QString::fromLocal8Bit(argv[i])).absoluteFilePath();
    const QString stem = out + '/' + QFileInfo(message).completeBaseName();
    vellox::ViewerState state;
    state.WorkRoot = vellox::UserWorkRoot();
    MainWindow window(state, strings);
    QEventLoop loading;
    QObject::connect(window.view(), &vellox::MessageView::documentLoaded, &loading,
                     &QEventLoop::quit);
    window.show();
    window.openFile(message.toStdString());
    loading.exec();

    QElapsedTimer clock;
    const QString printed = stem + "-print.pdf";
    answerNextDialog(
        [&](QWidget* dialog) {
          dialog->findChild<QLineEdit*>("filename")->setText(printed);
          QMetaObject::invokeMethod(dialog, "accept");
        },
        &clock);
    if (!waitForOutput(window, [&] { window.printMessage(); })) return 1;
    report(message, "print", clock.nsecsElapsed() / 1e9, printed);

    const QString exported = stem + "-export.pdf";
    answerNextDialog(
        [&](QWidget* dialog) {
          auto* files = qobject_cast<QFileDialog*>(dialog);
          files->findChild<QComboBox*>("fileTypeCombo")->setCurrentIndex(2);
          files->selectFile(exported);
          QMetaObject::invokeMethod(dialog, "accept");
        },
        &clock);
    if (!waitForOutput(window, [&] { window.exportMessage(); })) return 1;
    report(message, "export", clock.nsecsElapsed() / 1e9, exported);

    // The preview: from the command to its dialog open on the pages.
    clock.start();
    if (!waitForOutput(window, [&] { window.previewMessage(); })) return 1;
    const double previewSeconds = clock.nsecsElapsed() / 1e9;
    auto* preview = window.findChild<vellox::PrintPreviewDialog*>();
    std::printf("%s\tpreview\t%.3f\t-\t%d\t-\n", qPrintable(QFileInfo(message).fileName()),
                previewSeconds, preview != nullptr ? preview->document()->pageCount() : -1);
    std::fflush(stdout);
    if (preview != nullptr) preview->close();
  }
  return 0;
}
