/*
 * Shows a message file's raw bytes as read-only, unwrapped, fixed-width text, with a find bar
 * below. load() reads the file and turns its bytes into text through sourceText. The find bar's
 * requests reach find(), which moves the selection to a match and reports its place among all
 * matches. Esc closes the find bar first and the window after it, and closing deletes the window.
 */
#include "ui/source_window.h"

#include <QFile>
#include <QFontDatabase>
#include <QKeySequence>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QStringDecoder>
#include <QTextBlock>
#include <QVBoxLayout>

#include <string_view>

#include "mail/text_encoding.h"
#include "mail/utf8_text.h"
#include "ui/find_bar.h"

namespace vellox {

// A byte-order mark decides first. Otherwise bytes that are valid UTF-8 as a whole are taken as
// they are. Anything else is decoded line by line.
QString sourceText(const QByteArray& bytes, const std::string& charset) {
  const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(bytes);
  if (marked) {
    QStringDecoder decoder(*marked);
    return decoder.decode(bytes);
  }
  const std::string_view raw(bytes.constData(), static_cast<size_t>(bytes.size()));
  if (IsValidUtf8(raw)) return QString::fromUtf8(bytes);
  // Line by line: a message may hold UTF-8 parts beside 8-bit ones.
  const TextEncodingPtr encoding = EncodingForCharset(charset);
  std::string text;
  // Leaves a quarter more room for converted bytes that widen: a 100-byte file reserves 125.
  text.reserve(raw.size() + raw.size() / 4);
  for (size_t start = 0; start < raw.size();) {
    const size_t newline = raw.find('\n', start);
    // Each line keeps its newline, and a last line without one runs to the end of the data.
    const size_t end = newline == std::string_view::npos ? raw.size() : newline + 1;
    const std::string_view line = raw.substr(start, end - start);
    // Only lines that are not valid UTF-8 go through the charset's encoding.
    if (IsValidUtf8(line))
      text += line;
    else
      text += encoding->ToUtf8(line);
    start = end;
  }
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

SourceWindow::SourceWindow(const InterfaceStrings& strings, QWidget* parent)
    : QWidget(parent), text_(new QPlainTextEdit(this)), findBar_(new FindBar(strings, this)) {
  setObjectName("sourceWindow");
  setWindowTitle("Source");
  setAttribute(Qt::WA_DeleteOnClose);
  resize(800, 600);
  text_->setObjectName("sourceText");
  text_->setReadOnly(true);
  // Read-only, but a caret for the keys and for find to start from.
  text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text_->setWordWrapMode(QTextOption::NoWrap);
  text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // A tab as wide as eight characters, as text editors show it.
  text_->setTabStopDistance(8 * text_->fontMetrics().horizontalAdvance(' '));
  findBar_->hide();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(text_, 1);
  layout->addWidget(findBar_);

  // Only the backward and case-sensitive flags carry over from the find bar to the text document's
  // search.
  connect(findBar_, &FindBar::findRequested, this,
          [this](const QString& text, QWebEnginePage::FindFlags flags) {
            QTextDocument::FindFlags documentFlags;
            if (flags & QWebEnginePage::FindBackward) documentFlags |= QTextDocument::FindBackward;
            if (flags & QWebEnginePage::FindCaseSensitively)
              documentFlags |= QTextDocument::FindCaseSensitively;
            find(text, documentFlags);
          });
  // When the find bar closes, the keyboard focus goes back to the text.
  connect(findBar_, &FindBar::closed, text_, qOverload<>(&QWidget::setFocus));
  auto* findKey = new QShortcut(QKeySequence::Find, this);
  connect(findKey, &QShortcut::activated, findBar_, &FindBar::open);
  auto* closeKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), this);
  connect(closeKey, &QShortcut::activated, this, &QWidget::close);
  auto* escapeKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escapeKey, &QShortcut::activated, this, &SourceWindow::escape);
}

bool SourceWindow::load(const QString& path, const std::string& charset) {
  // The title is set before opening, so a file that fails to load still names its path. On failure
  // the old text stays.
  setWindowTitle("Source - " + path);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return false;
  text_->setPlainText(sourceText(bytes, charset));
  return true;
}

void SourceWindow::escape() {
  // Esc closes what is on top: the find bar first, then the window.
  if (findBar_->isVisible()) {
    findBar_->hide();
    // An empty search clears the selection that the last match left.
    find(QString(), {});
    text_->setFocus();
    return;
  }
  close();
}

void SourceWindow::find(const QString& text, QTextDocument::FindFlags flags) {
  QTextCursor cursor = text_->textCursor();
  // Empty text only clears the selection, and showResult is not called for it.
  if (text.isEmpty()) {
    cursor.clearSelection();
    text_->setTextCursor(cursor);
    return;
  }
  QTextDocument* document = text_->document();
  // Typing more of the word searches from where the match began, not past it.
  const bool next = cursor.hasSelection() &&
                    QString::compare(cursor.selectedText(), text,
                                     flags & QTextDocument::FindCaseSensitively
                                         ? Qt::CaseSensitive
                                         : Qt::CaseInsensitive) == 0;
  // When the selection is not already this text, a forward search starts at the selection's start.
  // So typing "ab" after "a" matched at position 10 finds "ab" at 10 again, not past it.
  if (!next && !(flags & QTextDocument::FindBackward)) cursor.setPosition(cursor.selectionStart());
  QTextCursor found = document->find(text, cursor, flags);
  if (found.isNull()) {
    // Round the end to the other side.
    QTextCursor edge(document);
    if (flags & QTextDocument::FindBackward) edge.movePosition(QTextCursor::End);
    found = document->find(text, edge, flags);
  }
  // Every match is counted forward from the start. active is the 1-based place of the match found,
  // 0 when there is none: with three matches and the second one found, showResult(2, 3).
  const QTextDocument::FindFlags countFlags = flags & ~QTextDocument::FindBackward;
  int matches = 0;
  int active = 0;
  for (QTextCursor match = document->find(text, 0, countFlags); !match.isNull();
       match = document->find(text, match, countFlags)) {
    ++matches;
    if (!found.isNull() && match.selectionStart() == found.selectionStart()) active = matches;
  }
  if (!found.isNull()) text_->setTextCursor(found);
  findBar_->showResult(active, matches);
}

}  // namespace vellox
