#pragma once
// The settings window: the interface language among the language files
// found (each by the language's name), links in messages on or off, remote content always shown or not,
// and the work folder (shown, not changed).

#include <QDialog>

#include <string>

#include "present/interface_strings.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace vellox {

struct SettingsValues {
  std::string language;  // "" lets the desktop's language decide
  bool linksDisabled = true;
  bool remoteContentAllowed = false;
  std::string workRoot;
};

// The language names of the ".lng" files under `home` and its sub-folders
// down to two levels, file names without extension, each name once, in
// alphabetical order; the empty name first.
QStringList languageNames(const std::string& home);

// A language as the settings list it: its file's name, which the setting
// keeps, and the language's own name, which a person reads.
struct LanguageChoice {
  QString file;   // "fra"
  QString title;  // "Français"
};

// The name a language file gives its language ([View] 00001), else the
// name of the language its ISO 639 file name stands for ("deu": German),
// else the file's name.
QString languageTitle(const std::string& languageFile);

// The languages of languageNames, without the empty one, in its order.
QList<LanguageChoice> languageChoices(const std::string& home);

class SettingsDialog : public QDialog {
  Q_OBJECT

 public:
  // Lists the language files of `languageHome` once, now.
  SettingsDialog(const InterfaceStrings& strings, const std::string& languageHome,
                 QWidget* parent = nullptr);

  // Shows `values` and waits for the user. On OK, true with `values` updated.
  bool edit(SettingsValues& values);

  QComboBox* languageList() const { return language_; }
  QCheckBox* linksDisabled() const { return linksDisabled_; }
  QCheckBox* remoteContent() const { return remoteContent_; }
  QLineEdit* workFolder() const { return workFolder_; }

 private:
  QComboBox* language_;
  QCheckBox* linksDisabled_;
  QCheckBox* remoteContent_;
  QLineEdit* workFolder_;
};

}  // namespace vellox
