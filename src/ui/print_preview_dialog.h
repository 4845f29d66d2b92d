#pragma once
// The print preview: the very PDF the printer would get, shown page by page
// (QtPdf draws it), with a button that prints and one that closes.

#include <QBuffer>
#include <QDialog>

#include "present/interface_strings.h"

class QPdfDocument;
class QPdfView;

namespace vellox {

class PrintPreviewDialog : public QDialog {
  Q_OBJECT

 public:
  PrintPreviewDialog(const InterfaceStrings& strings, const QByteArray& pdf,
                     QWidget* parent = nullptr);

  QPdfDocument* document() const { return document_; }

 signals:
  void printRequested();

 private:
  QBuffer bytes_;
  QPdfDocument* document_;
  QPdfView* view_;
};

}  // namespace vellox
