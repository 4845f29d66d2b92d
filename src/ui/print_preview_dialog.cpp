/*
 * Shows a PDF held in memory as a stack of pages fitted to the dialog's width, with a print button
 * and a close button. The bytes are kept in the dialog's own buffer, which QPdfDocument reads from
 * while the dialog lives.
 */
#include "ui/print_preview_dialog.h"

#include <QDialogButtonBox>
#include <QPdfDocument>
#include <QPdfView>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/qt_text.h"

namespace vellox {

PrintPreviewDialog::PrintPreviewDialog(const InterfaceStrings& strings, const QByteArray& pdf,
                                       QWidget* parent)
    : QDialog(parent), document_(new QPdfDocument(this)), view_(new QPdfView(this)) {
  setObjectName("printPreview");
  setWindowTitle(toQString(strings[UiText::PreviewCaption]));
  bytes_.setData(pdf);
  // The buffer has to be open for reading before the document loads from it.
  bytes_.open(QIODevice::ReadOnly);
  document_->load(&bytes_);
  view_->setDocument(document_);
  view_->setPageMode(QPdfView::PageMode::MultiPage);
  view_->setZoomMode(QPdfView::ZoomMode::FitToWidth);
  view_->setPageSpacing(12);
  view_->setDocumentMargins(QMargins(12, 12, 12, 12));
  QPalette colours = view_->palette();
  colours.setColor(QPalette::Dark, QColor(128, 128, 128));
  view_->setPalette(colours);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* print =
      buttons->addButton(toQString(strings[UiText::PreviewPrint]), QDialogButtonBox::AcceptRole);
  print->setObjectName("previewPrint");
  buttons->addButton(toQString(strings[UiText::PreviewClose]), QDialogButtonBox::RejectRole);
  // The dialog closes as accepted before the signal goes out, so a handler that prints finds it
  // already hidden.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    accept();
    emit printRequested();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(view_, 1);
  layout->addWidget(buttons);
}

}  // namespace vellox
