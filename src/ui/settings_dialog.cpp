#include "ui/settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "shared/file_names.h"
#include "shared/folder_scanner.h"
#include "ui/qt_text.h"

namespace vellox {
namespace {

constexpr int kFieldWidth = 281;
constexpr int kLabelIndent = 8;  // the rows sit under the "General" heading

QLabel* rowLabel(const std::string& text, QWidget* buddy, QWidget* parent) {
  auto* label = new QLabel(toQString(text), parent);
  label->setBuddy(buddy);
  label->setIndent(kLabelIndent);
  return label;
}

}  // namespace

QStringList languageNames(const std::string& home) {
  QStringList found;
  FolderScanner scanner;
  scanner.Folder = home;
  scanner.Filter = "*.lng";
  scanner.Recursive = true;
  scanner.MaxDepth = 2;
  scanner.OnFile = [&found](FolderScanner&, const std::string& path) {
    const QString name = toQString(FileNameWithoutExt(path));
    if (!found.contains(name)) found << name;
  };
  scanner.Execute();
  found.removeAll(QString());
  std::sort(found.begin(), found.end(), [](const QString& a, const QString& b) {
    const int order = QString::compare(a, b, Qt::CaseInsensitive);
    return order != 0 ? order < 0 : a < b;
  });
  found.prepend(QString());
  return found;
}

SettingsDialog::SettingsDialog(const InterfaceStrings& strings, const std::string& languageHome,
                               QWidget* parent)
    : QDialog(parent),
      language_(new QComboBox(this)),
      linksDisabled_(new QCheckBox(this)),
      remoteContent_(new QCheckBox(this)),
      workFolder_(new QLineEdit(this)) {
  setObjectName("settingsDialog");
  setWindowTitle(toQString(strings[UiText::SettingsCaption]));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

  language_->setObjectName("language");
  language_->setEditable(false);
  language_->addItems(languageNames(languageHome));
  language_->setFixedWidth(kFieldWidth);
  linksDisabled_->setObjectName("linksDisabled");
  remoteContent_->setObjectName("remoteContent");
  workFolder_->setObjectName("workFolder");
  workFolder_->setReadOnly(true);
  workFolder_->setEnabled(false);
  workFolder_->setFixedWidth(kFieldWidth);

  auto* heading = new QLabel(toQString(strings[UiText::SettingsGeneral]), this);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);

  auto* rows = new QGridLayout;
  rows->setHorizontalSpacing(16);
  rows->setVerticalSpacing(6);
  rows->addWidget(rowLabel(strings[UiText::SettingsLanguage], language_, this), 0, 0);
  rows->addWidget(language_, 0, 1);
  rows->addWidget(rowLabel(strings[UiText::SettingsDisableLinks], linksDisabled_, this), 1, 0);
  rows->addWidget(linksDisabled_, 1, 1, Qt::AlignLeft);
  rows->addWidget(rowLabel(strings[UiText::SettingsRemoteContent], remoteContent_, this), 2, 0);
  rows->addWidget(remoteContent_, 2, 1, Qt::AlignLeft);
  rows->addWidget(rowLabel(strings[UiText::SettingsWorkFolder], workFolder_, this), 3, 0);
  rows->addWidget(workFolder_, 3, 1);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(toQString(strings[UiText::SettingsOk]),
                                       QDialogButtonBox::AcceptRole);
  ok->setObjectName("ok");
  ok->setDefault(true);
  buttons->addButton(toQString(strings[UiText::SettingsCancel]), QDialogButtonBox::RejectRole)
      ->setObjectName("cancel");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 15, 16, 12);
  layout->setSpacing(8);
  layout->addWidget(heading);
  layout->addLayout(rows);
  layout->addStretch(1);
  layout->addWidget(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool SettingsDialog::edit(SettingsValues& values) {
  workFolder_->setText(toQString(values.workRoot));
  linksDisabled_->setChecked(values.linksDisabled);
  remoteContent_->setChecked(values.remoteContentAllowed);
  language_->setCurrentIndex(static_cast<int>(
      language_->findText(toQString(values.language), Qt::MatchFixedString)));
  if (exec() != QDialog::Accepted) return false;

  const std::string folder(toUtf8(workFolder_->text().trimmed()));
  values.workRoot = folder.empty() || folder.back() == '/' ? folder : folder + '/';
  values.linksDisabled = linksDisabled_->isChecked();
  values.remoteContentAllowed = remoteContent_->isChecked();
  values.language = toUtf8(language_->currentText());
  return true;
}

}  // namespace vellox
