#include "ui/source_window.h"

#include <QFile>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QStringDecoder>
#include <QVBoxLayout>

#include "mail/utf8_text.h"

namespace vellox {

QString sourceText(const QByteArray& bytes) {
  const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(bytes);
  if (marked) {
    QStringDecoder decoder(*marked);
    return decoder.decode(bytes);
  }
  const std::string_view raw(bytes.constData(), static_cast<size_t>(bytes.size()));
  if (IsValidUtf8(raw)) return QString::fromUtf8(bytes);
  const std::string text = Windows1252ToUtf8(raw);
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

SourceWindow::SourceWindow(QWidget* parent) : QWidget(parent), text_(new QPlainTextEdit(this)) {
  setObjectName("sourceWindow");
  setWindowTitle("Source");
  setAttribute(Qt::WA_DeleteOnClose);
  resize(800, 600);
  text_->setObjectName("sourceText");
  text_->setReadOnly(true);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text_->setWordWrapMode(QTextOption::NoWrap);
  text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // A tab as wide as eight characters, as text editors show it.
  text_->setTabStopDistance(8 * text_->fontMetrics().horizontalAdvance(' '));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(text_);
}

bool SourceWindow::load(const QString& path) {
  setWindowTitle("Source - " + path);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return false;
  text_->setPlainText(sourceText(bytes));
  return true;
}

}  // namespace vellox
