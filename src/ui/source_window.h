#pragma once
// A window with the raw text of the opened file, as it is on disk: read-only,
// lines not wrapped, tabs kept. Each use opens a window of its own, which
// goes away when closed.

#include <QByteArray>
#include <QString>
#include <QWidget>

class QPlainTextEdit;

namespace vellox {

// The bytes as text: a byte-order mark chooses UTF-8 or UTF-16; without
// one, valid UTF-8 is read as such and anything else as windows-1252, so
// that no byte is lost.
QString sourceText(const QByteArray& bytes);

class SourceWindow : public QWidget {
  Q_OBJECT

 public:
  explicit SourceWindow(QWidget* parent = nullptr);

  // Shows the file's text, captioned "Source - <path>". False when the file
  // cannot be read (the window is then left empty).
  bool load(const QString& path);

  QPlainTextEdit* text() const { return text_; }

 private:
  QPlainTextEdit* text_;
};

}  // namespace vellox
