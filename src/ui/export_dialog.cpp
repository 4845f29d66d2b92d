#include "ui/export_dialog.h"

#include <QFileInfo>

#include "present/message_export.h"
#include "shared/dialog_filter.h"
#include "ui/dialog_filter_text.h"
#include "ui/qt_text.h"

namespace vellox {

namespace {

std::string exportFilter(const InterfaceStrings& strings) {
  // A language file's label cannot add a type: "|" would.
  const auto label = [&](UiText text) {
    std::string said = strings[text];
    std::erase(said, '|');
    return said;
  };
  return label(UiText::HtmlFileType) + "|*.html;*.htm|" + label(UiText::TextFileType) +
         "|*.txt|" + label(UiText::PdfFileType) + "|*.pdf|" + label(UiText::AllFilesType) +
         "|*.*";
}

}  // namespace

ExportDialog::ExportDialog(const InterfaceStrings& strings, QWidget* parent)
    : QFileDialog(parent), filter_(exportFilter(strings)) {
  setObjectName("exportDialog");
  // Qt's own dialog: the name box must follow the type while it is open,
  // which the desktop's dialogs do not let a program do.
  setOption(QFileDialog::DontUseNativeDialog);
  setAcceptMode(QFileDialog::AcceptSave);
  setFileMode(QFileDialog::AnyFile);
  setNameFilters(qtDialogFilter(filter_).split(";;"));
  setSizeGripEnabled(true);
  connect(this, &QFileDialog::filterSelected, this, &ExportDialog::followType);
  followType(selectedNameFilter());
}

int ExportDialog::typeIndex() const {
  return static_cast<int>(nameFilters().indexOf(selectedNameFilter())) + 1;
}

std::string ExportDialog::typeExtension() const {
  try {
    return FilterExtension(filter_, typeIndex());
  } catch (const std::out_of_range&) {
    return {};
  }
}

void ExportDialog::followType(const QString&) {
  const std::string extension = typeExtension();
  // Also what the dialog adds to a bare name before it asks about replacing
  // a file, so that the question is about the file really written.
  setDefaultSuffix(extension.size() > 1 ? toQString(extension.substr(1)) : QString());
  const QString current = selectedFiles().value(0);
  if (current.isEmpty() || QFileInfo(current).fileName().isEmpty()) return;
  selectFile(QFileInfo(toQString(WithExportExtension(toUtf8(current), extension))).fileName());
}

QString ExportDialog::choose(const QString& proposedName) {
  // The proposal shows its extension, so that a subject such as "v1.2
  // notes" is not taken for a name with one.
  selectFile(proposedName.isEmpty()
                 ? QString()
                 : toQString(WithExportExtension(toUtf8(proposedName), typeExtension())));
  if (exec() != QDialog::Accepted) return {};
  const QString chosen = selectedFiles().value(0);
  if (chosen.isEmpty() || QFileInfo(chosen).fileName().isEmpty()) return {};
  const std::string path = toUtf8(chosen);
  return HasExtension(path) ? chosen : toQString(WithExportExtension(path, typeExtension()));
}

}  // namespace vellox
