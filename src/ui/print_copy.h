#pragma once
// The print copy: a hidden second page of the message view's document, with
// the print header block at the top of its body. Printing, the print preview
// and the exports work on it, so what they give is the message as it shows
// plus its header fields. It loads the view's document only when a command
// needs it, and again after the view loads a new one.

#include <QString>
#include <QUrl>
#include <QWebEngineView>

class QPrinter;

namespace vellox {

class MessagePage;
class MessageView;

class PrintCopy : public QWebEngineView {
  Q_OBJECT

 public:
  // Follows `source`: its profile serves the document, its filter decides on
  // remote content, and each document it loads makes this copy out of date.
  PrintCopy(MessageView* source, QWidget* parent);
  ~PrintCopy() override;

  // The block put at the top of the body of the documents loaded from now
  // on ("" for none). Inserted by a script of our own, which runs while the
  // message's scripts are off.
  void setHeader(const QString& html);

  // Loads the view's current document when the copy does not hold it yet,
  // and waits (handling events) until it is loaded. False when there is no
  // document or it failed to load.
  bool prepare();

  // The body's markup and its rendered text, header block included. Null
  // strings when the page cannot be read.
  QString bodyHtml();
  QString bodyText();

  // Prints on `printer` (a real one, a file, or a preview's) and waits until
  // done. True when it succeeded.
  bool printOn(QPrinter* printer);
  // Writes a PDF of the copy, A4, and waits until done. True when written.
  bool savePdf(const QString& path);

 private:
  void follow(const QUrl& url);
  void framesToBlocks();
  QVariant evaluate(const QString& script);

  MessagePage* page_;
  QUrl documentUrl_;  // the view's document
  QUrl loadedUrl_;    // the one this copy holds, loaded without error
  bool busy_ = false;
};

}  // namespace vellox
