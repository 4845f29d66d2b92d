#include "ui/print_copy.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QWebEngineLoadingInfo>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include <utility>

#include "ui/message_page.h"
#include "ui/message_view.h"
#include "ui/remote_content_filter.h"

namespace vellox {
namespace {

constexpr char kHeaderScriptName[] = "print-header";

// The script that puts the header block at the top of the body, in the
// application's world, apart from the message's own scripts.
QWebEngineScript headerScript(const QString& html) {
  const QString literal =
      QString::fromUtf8(QJsonDocument(QJsonArray{html}).toJson(QJsonDocument::Compact));
  QWebEngineScript script;
  script.setName(kHeaderScriptName);
  script.setWorldId(QWebEngineScript::ApplicationWorld);
  script.setInjectionPoint(QWebEngineScript::DocumentReady);
  script.setRunsOnSubFrames(false);
  script.setSourceCode(
      QString("if (document.body) document.body.insertAdjacentHTML('afterbegin', %1[0]);")
          .arg(literal));
  return script;
}

// A frame is one box on paper: what passes the end of a page would be cut.
// For printing, each HTML part's frame gives way to a block holding the
// frame's content in a shadow root, which keeps the part's style sheet to
// itself as the frame did and flows across pages. Nodes are copied from the
// parsed frame, never parsed again, so a part cannot escape its block; the
// page's scripts are off, so nothing copied runs.
constexpr char kFramesToBlocksScript[] = R"(
(function () {
  var frames = document.querySelectorAll('iframe.vx-html');
  for (var i = 0; i < frames.length; ++i) {
    var frame = frames[i];
    var doc = frame.contentDocument;
    var host = document.createElement('div');
    if (doc && doc.body) {
      var root = host.attachShadow({mode: 'open'});
      var styles = doc.head ? doc.head.querySelectorAll('style') : [];
      for (var s = 0; s < styles.length; ++s) root.appendChild(document.importNode(styles[s], true));
      // Not a div: the part's rules for its own divs must not hide it.
      var body = document.createElement('vx-body');
      body.style.display = 'block';
      var style = doc.body.getAttribute('style');
      if (style) body.setAttribute('style', 'display:block;' + style);
      for (var n = doc.body.firstChild; n; n = n.nextSibling) body.appendChild(document.importNode(n, true));
      root.appendChild(body);
    }
    frame.replaceWith(host);
  }
})();
)";

// The text of the page in order, each frame's rendered text in its place.
constexpr char kTextScript[] = R"(
(function () {
  var frames = document.querySelectorAll('iframe.vx-html');
  for (var i = 0; i < frames.length; ++i) {
    var doc = frames[i].contentDocument;
    var text = document.createElement('div');
    text.style.whiteSpace = 'pre-wrap';
    text.textContent = doc && doc.body ? doc.body.innerText : '';
    frames[i].replaceWith(text);
  }
  return document.body ? document.body.innerText : '';
})();
)";

}  // namespace

PrintCopy::PrintCopy(MessageView* source, QWidget* parent)
    : QWebEngineView(parent), source_(source), page_(new MessagePage(source->profile(), this)) {
  setObjectName("printCopy");
  page_->setUrlRequestInterceptor(source->contentFilter());
  setPage(page_);
  // Never shown: it exists for the commands, not for the eye.
  hide();
  setAttribute(Qt::WA_DontShowOnScreen);
  connect(source, &MessageView::documentRequested, this, &PrintCopy::follow);
  // A signature's status filled in: the copy is made again from the document.
  connect(source, &MessageView::documentUpdated, this, [this] { loadedUrl_.clear(); });
  connect(page_, &QWebEnginePage::loadingChanged, this, &PrintCopy::onLoading);
  // A dead renderer answers nothing more: the request fails, the next one
  // loads the document again.
  connect(page_, &QWebEnginePage::renderProcessTerminated, this, [this] {
    stepRunning_ = false;
    loaded_ = nullptr;
    loadedUrl_.clear();
    ++request_;
    Step fail = std::exchange(fail_, nullptr);
    if (fail) fail();
    if (Step next = std::exchange(waiting_, nullptr)) next();
  });
}

PrintCopy::~PrintCopy() {
  // Whatever the engine still hands back while the page goes is for no one.
  ++request_;
  waiting_ = nullptr;
  fail_ = nullptr;
  loaded_ = nullptr;
  // The page goes before the profile it was made on, which the view owns.
  delete page_;
}

void PrintCopy::setHeader(const QString& html) {
  QWebEngineScriptCollection& scripts = page_->scripts();
  for (const QWebEngineScript& old : scripts.find(kHeaderScriptName)) scripts.remove(old);
  if (!html.isEmpty()) scripts.insert(headerScript(html));
}

void PrintCopy::follow(const QUrl& url) {
  documentUrl_ = url;
  loadedUrl_.clear();
}

void PrintCopy::start(Step run, Step fail) {
  ++request_;
  // Laid out at the window's width, the frames of the HTML export get the
  // heights they show with.
  if (size() != source_->size()) resize(source_->size());
  fail_ = std::move(fail);
  if (!stepRunning_) {
    run();
    return;
  }
  // The engine still works for the request before: this one starts when
  // that step comes back. A load can be stopped at once.
  if (abandonLoad()) {
    run();
    return;
  }
  waiting_ = std::move(run);
}

bool PrintCopy::abandonLoad() {
  if (!loaded_) return false;
  loaded_ = nullptr;
  stepRunning_ = false;
  page_->triggerAction(QWebEnginePage::Stop);
  return true;
}

void PrintCopy::cancel() {
  ++request_;
  fail_ = nullptr;
  waiting_ = nullptr;
  abandonLoad();
}

void PrintCopy::stepBack() { stepRunning_ = false; }

bool PrintCopy::current(int request) {
  if (request == request_) return true;
  if (Step next = std::exchange(waiting_, nullptr)) next();
  return false;
}

void PrintCopy::withDocument(const std::function<void()>& then) {
  if (documentUrl_.isEmpty()) {
    if (Step fail = std::exchange(fail_, nullptr)) fail();
    return;
  }
  if (loadedUrl_ == documentUrl_) {
    then();
    return;
  }
  const int request = request_;
  const QUrl url = documentUrl_;
  stepRunning_ = true;
  loaded_ = [this, request, url, then](bool ok) {
    stepBack();
    if (!current(request)) return;
    // The view may have moved on to another document meanwhile.
    if (ok && url == documentUrl_) {
      loadedUrl_ = url;
      then();
    } else if (Step fail = std::exchange(fail_, nullptr)) {
      fail();
    }
  };
  loadStarted_ = false;
  loadingUrl_ = url;
  page_->setDocumentUrl(url);
  page_->load(url);
}

void PrintCopy::onLoading(const QWebEngineLoadingInfo& info) {
  if (!loaded_ || info.url() != loadingUrl_) return;
  bool ok = false;
  switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
      loadStarted_ = true;
      return;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
      ok = true;
      break;
    case QWebEngineLoadingInfo::LoadFailedStatus:
    case QWebEngineLoadingInfo::LoadStoppedStatus:
      break;
    default:
      return;
  }
  // The end of an abandoned load of the same address, which ours replaced.
  if (!loadStarted_) return;
  std::exchange(loaded_, nullptr)(ok);
}

void PrintCopy::evaluate(const QString& script, std::function<void(const QVariant&)> then) {
  const int request = request_;
  stepRunning_ = true;
  page_->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                       [this, request, then = std::move(then)](const QVariant& value) {
                         stepBack();
                         if (current(request)) then(value);
                       });
}

void PrintCopy::makePdf(const QPageLayout& layout, PdfResult done) {
  start(
      [this, layout, done] {
        withDocument([this, layout, done] {
          evaluate(kFramesToBlocksScript, [this, layout, done](const QVariant&) {
            // The page now differs from the document (its markup, not what
            // it shows): a later export loads the document again.
            loadedUrl_.clear();
            const int request = request_;
            stepRunning_ = true;
            page_->printToPdf(
                [this, request, done](const QByteArray& pdf) {
                  stepBack();
                  if (!current(request)) return;
                  fail_ = nullptr;
                  done(pdf);
                },
                layout);
          });
        });
      },
      [done] { done(QByteArray()); });
}

void PrintCopy::readHtml(TextResult done) {
  start(
      [this, done] {
        withDocument([this, done] {
          evaluate("document.body ? document.body.innerHTML : ''",
                   [this, done](const QVariant& html) {
                     fail_ = nullptr;
                     done(html.isValid() ? html.toString() : QString());
                   });
        });
      },
      [done] { done(QString()); });
}

void PrintCopy::readText(TextResult done) {
  start(
      [this, done] {
        withDocument([this, done] {
          evaluate(kTextScript, [this, done](const QVariant& text) {
            // The frames are gone from the page: the next request loads it again.
            loadedUrl_.clear();
            fail_ = nullptr;
            done(text.isValid() ? text.toString() : QString());
          });
        });
      },
      [done] { done(QString()); });
}

}  // namespace vellox
