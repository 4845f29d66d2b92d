// The main window's outputs: print, print preview and export. Whatever asks
// (the tool bar, a key, the body's menu), each runs here, the same way: the
// print copy makes the document while the event loop runs, the busy bar
// shows meanwhile and can cancel, and a failure says what failed in the
// window's language.

#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>

#include <memory>

#include "present/message_export.h"
#include "shared/file_names.h"
#include "ui/busy_bar.h"
#include "ui/export_dialog.h"
#include "ui/main_window.h"
#include "ui/pdf_delivery.h"
#include "ui/print_copy.h"
#include "ui/print_preview_dialog.h"
#include "ui/qt_text.h"

namespace vellox {
namespace {

const QMarginsF kPageMargins(15, 15, 15, 15);  // millimetres, as the PDF export has them

QPageLayout exportLayout() {
  return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, kPageMargins,
                     QPageLayout::Millimeter);
}

// The printer's paper and orientation; its margins unless it has none, as a
// printer to a file has by default, where the export's margins keep the
// text off the paper's edge.
QPageLayout printLayout(const QPrinter& printer) {
  QPageLayout layout = printer.pageLayout();
  layout.setUnits(QPageLayout::Millimeter);
  if (layout.margins().isNull()) {
    layout.setMinimumMargins(QMarginsF());
    layout.setMargins(kPageMargins);
  }
  return layout;
}

}  // namespace

int MainWindow::beginOutput() {
  printing_ = true;
  busyBar_->show();
  return ++output_;
}

void MainWindow::endOutput(int output, bool ok, const QString& failure) {
  if (output != output_ || !printing_) return;
  printing_ = false;
  busyBar_->hide();
  if (!ok) {
    // Opened, not run: the window goes on while the box is up.
    auto* box = new QMessageBox(QMessageBox::Critical, title(), failure, QMessageBox::Ok, this);
    box->setObjectName("outputFailure");
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
  }
  emit outputFinished(ok);
}

void MainWindow::cancelOutput() {
  if (!printing_) return;
  ++output_;
  printCopy_->cancel();
  printing_ = false;
  busyBar_->hide();
  emit outputFinished(false);
}

QString MainWindow::failureText(UiText text, const QString& detail) const {
  const QString said = toQString(strings_[text]);
  return detail.isEmpty() ? said : said + "\n\n" + detail;
}

void MainWindow::printMessage() {
  if (state_.FileName.empty() || printing_) return;
  auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
  QPrintDialog dialog(printer.get(), this);
  if (dialog.exec() != QDialog::Accepted || printing_) return;
  const int output = beginOutput();
  printCopy_->makePdf(printLayout(*printer), [this, output, printer](const QByteArray& pdf) {
    if (pdf.isEmpty()) return endOutput(output, false, failureText(UiText::PrintFailed, {}));
    deliverPdf(*printer, pdf, windowTitle(), this, [this, output](const QString& error) {
      endOutput(output, error.isEmpty(), failureText(UiText::PrintFailed, error));
    });
  });
}

void MainWindow::previewMessage() {
  if (state_.FileName.empty() || printing_) return;
  const int output = beginOutput();
  // The paper a print starts with: the preview shows what it would give.
  const QPrinter printer(QPrinter::HighResolution);
  printCopy_->makePdf(printLayout(printer), [this, output](const QByteArray& pdf) {
    if (pdf.isEmpty()) return endOutput(output, false, failureText(UiText::PreviewFailed, {}));
    auto* preview = new PrintPreviewDialog(strings_, pdf, this);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->resize(size() * 9 / 10);
    connect(preview, &PrintPreviewDialog::printRequested, this, &MainWindow::printMessage,
            Qt::QueuedConnection);
    endOutput(output, true);
    preview->open();
  });
}

void MainWindow::exportMessage() {
  if (state_.FileName.empty() || printing_) return;
  if (exportDialog_ == nullptr) exportDialog_ = new ExportDialog(strings_, this);
  const QString path = exportDialog_->choose(toQString(SanitizeFileName(subject_)));
  if (path.isEmpty() || printing_) return;
  exportTo(path);
}

void MainWindow::exportTo(const QString& path) {
  const int output = beginOutput();
  const QString failure = toQString(WithName(strings_[UiText::ExportFailed], toUtf8(path)));
  const auto finish = [this, output, failure](bool ok, const QString& detail = {}) {
    endOutput(output, ok, detail.isEmpty() ? failure : failure + "\n\n" + detail);
  };
  const std::string file = toUtf8(path);
  switch (ExportFormatOf(file)) {
    case ExportFormat::Pdf:
      printCopy_->makePdf(exportLayout(), [path, finish](const QByteArray& pdf) {
        QString error;
        if (pdf.isEmpty()) return finish(false);
        finish(writeWholeFile(path, pdf, &error), error);
      });
      return;
    case ExportFormat::Text:
      printCopy_->readText([file, finish](const QString& text) {
        finish(!text.isNull() && WriteTextExport(file, toUtf8(text)));
      });
      return;
    case ExportFormat::Html:
      printCopy_->readHtml([this, file, finish](const QString& html) {
        finish(!html.isNull() && WriteHtmlExport(file, toUtf8(html), state_.WorkFolder));
      });
      return;
  }
}

}  // namespace vellox
