/*
 * Lists the ".lng" language files and edits the settings in a fixed-size dialog. languageFiles
 * scans the folder once per call, keeps the first file of each name and sorts the names.
 * languageNames and languageChoices both build on that list. The dialog fills its language list
 * from it in the constructor. edit() loads the values into the widgets, runs the dialog modally,
 * and writes the widgets back into the values only when OK was pressed.
 */
#include "ui/settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "mail/utf8_text.h"
#include "shared/file_names.h"
#include "shared/folder_scanner.h"
#include "shared/ini_file.h"
#include "ui/qt_text.h"

namespace vellox {
namespace {

// The language list and the work folder field share this width, so their right edges line up.
constexpr int kFieldWidth = 281;
constexpr int kLabelIndent = 8;  // the rows sit under the "General" heading

// The buddy lets the label's mnemonic move focus to its field.
QLabel* rowLabel(const std::string& text, QWidget* buddy, QWidget* parent) {
  auto* label = new QLabel(toQString(text), parent);
  label->setBuddy(buddy);
  label->setIndent(kLabelIndent);
  return label;
}

// The language files under `home`, by name: the first file found of each.
std::vector<std::pair<QString, std::string>> languageFiles(const std::string& home) {
  // Names come as the scanner meets the files, so of two files with one name only the earlier one
  // found is kept. A path with no name left after its extension is dropped is skipped.
  std::vector<std::pair<QString, std::string>> found;
  FolderScanner scanner;
  scanner.Folder = home;
  scanner.Filter = "*.lng";
  scanner.Recursive = true;
  scanner.MaxDepth = 2;
  scanner.OnFile = [&found](FolderScanner&, const std::string& path) {
    const QString name = toQString(FileNameWithoutExt(path));
    if (name.isEmpty()) return;
    if (std::none_of(found.begin(), found.end(), [&](const auto& f) { return f.first == name; }))
      found.emplace_back(name, path);
  };
  scanner.Execute();
  // Ordered ignoring case, with a case-sensitive compare only to break ties, so the order is
  // total: "Deu" and "deu" are equal ignoring case, and "Deu" comes first because upper-case
  // letters sort before lower-case ones.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    const int order = QString::compare(a.first, b.first, Qt::CaseInsensitive);
    return order != 0 ? order < 0 : a.first < b.first;
  });
  return found;
}

}  // namespace

QStringList languageNames(const std::string& home) {
  // The empty name first stands for the desktop's language.
  QStringList names{QString()};
  for (const auto& [name, path] : languageFiles(home)) names << name;
  return names;
}

QString languageTitle(const std::string& languageFile) {
  const UiTextEntry& entry = UiTextTable()[static_cast<size_t>(UiText::LanguageName)];
  const std::string own = IniFile(languageFile).ReadString(entry.Section, entry.Key);
  // A name that is not valid UTF-8 is read as Windows-1252 and converted.
  if (!own.empty()) return toQString(IsValidUtf8(own) ? own : Windows1252ToUtf8(own));
  // Older files name no language: a file named by its ISO 639 code ("deu")
  // still shows the language's name.
  const QString name = toQString(FileNameWithoutExt(languageFile));
  // AnyLanguageCode accepts two- and three-letter codes. A code that maps to no language, or to C,
  // falls back to the file's name.
  const QLocale::Language language = QLocale::codeToLanguage(name, QLocale::AnyLanguageCode);
  if (language != QLocale::AnyLanguage && language != QLocale::C)
    return QLocale::languageToString(language);
  return name;
}

QList<LanguageChoice> languageChoices(const std::string& home) {
  QList<LanguageChoice> choices;
  for (const auto& [name, path] : languageFiles(home)) choices.push_back({name, languageTitle(path)});
  return choices;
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
  // A fixed-size dialog with a title, a system menu and a close button only.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

  language_->setObjectName("language");
  language_->setEditable(false);
  // Each language by its name ("English", "Français"); the setting keeps
  // the file's. The first entry leaves the choice to the desktop.
  language_->addItem(toQString(strings[UiText::DesktopLanguage]), QString());
  for (const LanguageChoice& choice : languageChoices(languageHome))
    language_->addItem(choice.title, choice.file);
  language_->setFixedWidth(kFieldWidth);
  linksDisabled_->setObjectName("linksDisabled");
  remoteContent_->setObjectName("remoteContent");
  workFolder_->setObjectName("workFolder");
  // Read-only and disabled: the folder is only shown, so edit() gets back what it showed, trimmed.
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
  // The dialog takes the layout's size hint and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool SettingsDialog::edit(SettingsValues& values) {
  workFolder_->setText(toQString(values.workRoot));
  linksDisabled_->setChecked(values.linksDisabled);
  remoteContent_->setChecked(values.remoteContentAllowed);
  // Picks the first item whose file name equals the setting ignoring case, so "FRA" selects the
  // "fra" item. With no match the index stays -1 and no item is selected. On OK, currentData() is
  // then empty and the setting becomes "", the desktop's language.
  int current = -1;
  for (int i = 0; i < language_->count() && current < 0; ++i)
    if (QString::compare(language_->itemData(i).toString(), toQString(values.language),
                         Qt::CaseInsensitive) == 0)
      current = i;
  language_->setCurrentIndex(current);
  if (exec() != QDialog::Accepted) return false;

  const std::string folder(toUtf8(workFolder_->text().trimmed()));
  // Adds a trailing slash to a folder that lacks one: "C:/work" becomes "C:/work/", while "" and
  // "C:/work/" stay as they are.
  values.workRoot = folder.empty() || folder.back() == '/' ? folder : folder + '/';
  values.linksDisabled = linksDisabled_->isChecked();
  values.remoteContentAllowed = remoteContent_->isChecked();
  values.language = toUtf8(language_->currentData().toString());
  return true;
}

}  // namespace vellox
