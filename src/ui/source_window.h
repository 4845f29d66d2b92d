#pragma once
// A window with the raw text of the opened file, as it is on disk: read-only,
// lines not wrapped, tabs kept, with a find bar (Ctrl+F). Ctrl+W closes it,
// and so does Esc once the find bar is closed. Each use opens a window of its
// own, which goes away when closed.

#include <QByteArray>
#include <QString>
#include <QTextDocument>
#include <QWidget>

#include <string>

#include "present/interface_strings.h"

class QPlainTextEdit;

namespace vellox {

class FindBar;

// The bytes as text: a byte-order mark chooses UTF-8 or UTF-16; without
// one, each line that is valid UTF-8 is read as such, and any other line in
// `charset`, the one the message's text declares, as its body is read (an
// empty, unknown or Latin-1 label reads it as windows-1252), so that no
// byte is lost.
QString sourceText(const QByteArray& bytes, const std::string& charset = {});

class SourceWindow : public QWidget {
  Q_OBJECT

 public:
  explicit SourceWindow(const InterfaceStrings& strings, QWidget* parent = nullptr);

  // Shows the file's text, its 8-bit lines read in `charset`, captioned
  // "Source - <path>". False when the file cannot be read (the window is
  // then left empty).
  bool load(const QString& path, const std::string& charset = {});

  QPlainTextEdit* text() const { return text_; }
  FindBar* finder() const { return findBar_; }

 private:
  // Selects the next match of `text` from the cursor on (wrapping round at
  // the end) and tells the bar which one it is of how many.
  void find(const QString& text, QTextDocument::FindFlags flags);
  void escape();

  QPlainTextEdit* text_;
  FindBar* findBar_;
};

}  // namespace vellox
