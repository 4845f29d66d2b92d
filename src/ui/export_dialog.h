#pragma once
// The save dialog of the export command: HTML, text, PDF or any file. The
// name's extension follows the type the user picks, and the type picked last
// is offered again next time.

#include <QFileDialog>

#include <string>

#include "present/interface_strings.h"

namespace vellox {

class ExportDialog : public QFileDialog {
  Q_OBJECT

 public:
  // The types' labels come from `strings`.
  explicit ExportDialog(const InterfaceStrings& strings, QWidget* parent = nullptr);

  // Shows the dialog with `proposedName` in the name box. The chosen path,
  // given the chosen type's extension when it has none; "" when cancelled.
  QString choose(const QString& proposedName);

  // The chosen type, counting from 1: HTML, text, PDF, all files.
  int typeIndex() const;

 private:
  // The name box takes the extension of the type now chosen.
  void followType(const QString& qtFilter);
  std::string typeExtension() const;

  // "label|patterns|..." pairs, as FilterExtension reads them.
  std::string filter_;
};

}  // namespace vellox
