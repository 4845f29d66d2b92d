/*
 * Sends a finished PDF to a file when the printer writes PDF, else pipes it into `lp` with
 * arguments taken from the printer's settings. `done` is called once, with an empty string on
 * success; the process is then deleted later.
 */
#include "ui/pdf_delivery.h"

#include <QPrinter>
#include <QProcess>
#include <QSaveFile>

#include <algorithm>
#include <memory>

namespace vellox {

bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* error) {
  QSaveFile file(path);
  // QSaveFile replaces the target only on commit, which is skipped after a short write, so a
  // failed write leaves the old file as it was.
  if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
    return true;
  if (error != nullptr) *error = file.errorString();
  return false;
}

QStringList lpArguments(const QPrinter& printer, const QString& title) {
  QStringList arguments;
  if (!printer.printerName().isEmpty()) arguments << "-d" << printer.printerName();
  if (printer.copyCount() > 1) arguments << "-n" << QString::number(printer.copyCount());
  // The range's end is never below its start: from 3 to 0 gives "3-3".
  if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0)
    arguments << "-P"
              << QString("%1-%2").arg(printer.fromPage()).arg(std::max(printer.toPage(),
                                                                       printer.fromPage()));
  if (!title.isEmpty()) arguments << "-t" << title;
  // The document comes on standard input.
  arguments << "--" << "-";
  return arguments;
}

void deliverPdf(const QPrinter& printer, const QByteArray& pdf, const QString& title,
                QObject* context, std::function<void(const QString& error)> done) {
  if (printer.outputFormat() == QPrinter::PdfFormat) {
    QString error;
    done(writeWholeFile(printer.outputFileName(), pdf, &error) ? QString() : error);
    return;
  }
  // The process and both connections belong to `context`, so nothing is reported once it is gone.
  auto* lp = new QProcess(context);
  // A process that fails to start may report both an error and its end:
  // `done` hears of the first only.
  auto report = [lp, done, reported = std::make_shared<bool>(false)](const QString& error) {
    if (*reported) return;
    *reported = true;
    done(error);
    lp->deleteLater();
  };
  QObject::connect(lp, &QProcess::errorOccurred, context,
                   [lp, report](QProcess::ProcessError) { report("lp: " + lp->errorString()); });
  QObject::connect(lp, &QProcess::finished, context, [lp, report](int code, QProcess::ExitStatus) {
    // Without error text the exit code stands in: code 1 with nothing on standard error gives "lp:
    // 1".
    const QString said = QString::fromLocal8Bit(lp->readAllStandardError()).trimmed();
    report(code == 0 ? QString() : "lp: " + (said.isEmpty() ? QString::number(code) : said));
  });
  lp->start("lp", lpArguments(printer, title));
  // Written right after start: QProcess holds the bytes until the process runs, and closing the
  // channel then ends lp's input.
  lp->write(pdf);
  lp->closeWriteChannel();
}

}  // namespace vellox
