#pragma once
// The print copy: a hidden second page of the message view's document, with
// the print header block at the top of its body. Printing, the print preview
// and the exports work on it, so what they give is the message as it shows
// plus its header fields. It loads the view's document only when a request
// needs it, and again after the view loads a new one.
//
// Every request is asynchronous: it returns at once and its result comes to
// its callback from the event loop, so the window answers meanwhile. One
// request runs at a time; a new one ends the one before (its callback never
// comes), and cancel() ends it without a successor.

#include <QByteArray>
#include <QPageLayout>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QWebEngineView>

#include <functional>

namespace vellox {

class MessagePage;
class MessageView;

class PrintCopy : public QWebEngineView {
  Q_OBJECT

 public:
  // An empty array or a null string when the document could not be loaded
  // or read.
  using PdfResult = std::function<void(const QByteArray& pdf)>;
  using TextResult = std::function<void(const QString& text)>;

  // Follows `source`: its profile serves the document, its filter decides on
  // remote content, and each document it loads makes this copy out of date.
  PrintCopy(MessageView* source, QWidget* parent);
  ~PrintCopy() override;

  // The block put at the top of the body of the documents loaded from now
  // on ("" for none). Inserted by a script of our own, which runs while the
  // message's scripts are off.
  void setHeader(const QString& html);

  // The document as PDF with `layout`: the engine's own output, text as
  // text and pictures as pictures. HTML parts flow across pages.
  void makePdf(const QPageLayout& layout, PdfResult done);
  // The body's markup and its rendered text, header block included.
  void readHtml(TextResult done);
  void readText(TextResult done);
  // Ends the running request: its callback never comes.
  void cancel();

 private:
  using Step = std::function<void()>;
  void start(Step run, Step fail);
  // Each step hands its result on only while its request is the current one;
  // a step that comes back for an ended request starts the one waiting.
  bool current(int request);
  void stepBack();
  void withDocument(const std::function<void()>& then);
  void onLoading(const QWebEngineLoadingInfo& info);
  // A load can be left at any time (the engine stops it); true when one was.
  bool abandonLoad();
  void evaluate(const QString& script, std::function<void(const QVariant&)> then);
  void follow(const QUrl& url);

  MessageView* source_;
  MessagePage* page_;
  QUrl documentUrl_;  // the view's document
  QUrl loadedUrl_;    // the one this copy holds as loaded, unchanged
  int request_ = 0;   // the current request's number
  bool stepRunning_ = false;  // the engine owes us a step's result
  Step waiting_;      // a request to start once the engine's step is back
  Step fail_;         // fails the current request (its renderer died)
  std::function<void(bool)> loaded_;  // the load step's, while it runs
  QUrl loadingUrl_;                   // the address it loads
  bool loadStarted_ = false;          // the engine reported our load started
};

}  // namespace vellox
