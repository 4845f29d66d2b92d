#include "ui/print_copy.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include <functional>
#include <memory>
#include <optional>

#include "ui/message_page.h"
#include "ui/message_view.h"
#include "ui/remote_content_filter.h"

namespace vellox {
namespace {

constexpr char kHeaderScriptName[] = "print-header";
// Loads and scripts end long before this; it only keeps a page that hangs
// from holding the window forever. Printing has no limit: a printer dialog
// or a long document may take what it takes.
constexpr int kWaitLimitMs = 60000;

// The result of one of the page's asynchronous calls, waited for with the
// event loop running, so that callers can use it in order. The wait ends with
// the result, when the page's renderer dies, or after `limitMs` (0: no
// limit). A result that comes after the wait gave up goes nowhere.
template <typename T>
class Pending {
 public:
  std::function<void(T)> setter() const {
    return [state = state_](T value) {
      if (state->done) return;
      state->done = true;
      state->value = std::move(value);
      if (state->loop != nullptr) state->loop->quit();
    };
  }

  std::optional<T> wait(QWebEnginePage* page, int limitMs = kWaitLimitMs) {
    if (!state_->done) {
      QEventLoop loop;
      QObject::connect(page, &QWebEnginePage::renderProcessTerminated, &loop, &QEventLoop::quit);
      if (limitMs > 0) QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
      state_->loop = &loop;
      loop.exec(QEventLoop::ExcludeUserInputEvents);
      state_->loop = nullptr;
    }
    if (!state_->done) return std::nullopt;
    return state_->value;
  }

 private:
  struct State {
    bool done = false;
    T value{};
    QEventLoop* loop = nullptr;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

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
    : QWebEngineView(parent), page_(new MessagePage(source->profile(), this)) {
  setObjectName("printCopy");
  page_->setUrlRequestInterceptor(source->contentFilter());
  setPage(page_);
  // Never shown: it exists for the commands, not for the eye.
  hide();
  setAttribute(Qt::WA_DontShowOnScreen);
  connect(source, &MessageView::documentRequested, this, &PrintCopy::follow);
}

PrintCopy::~PrintCopy() {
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

bool PrintCopy::prepare() {
  if (documentUrl_.isEmpty()) return false;
  if (loadedUrl_ == documentUrl_) return true;
  if (busy_) return false;
  busy_ = true;
  const QUrl url = documentUrl_;
  Pending<bool> loaded;
  const QMetaObject::Connection done = connect(
      page_, &QWebEnginePage::loadingChanged, this,
      [url, set = loaded.setter()](const QWebEngineLoadingInfo& info) {
        if (info.url() != url) return;
        if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus) set(true);
        if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus) set(false);
      });
  page_->setDocumentUrl(url);
  page_->load(url);
  const std::optional<bool> ok = loaded.wait(page_);
  disconnect(done);
  busy_ = false;
  // The view may have moved on to another document meanwhile.
  if (ok.value_or(false) && url == documentUrl_) loadedUrl_ = url;
  return loadedUrl_ == documentUrl_;
}

QVariant PrintCopy::evaluate(const QString& script) {
  Pending<QVariant> result;
  page_->runJavaScript(script, QWebEngineScript::ApplicationWorld, result.setter());
  return result.wait(page_).value_or(QVariant());
}

QString PrintCopy::bodyHtml() {
  const QVariant html = evaluate("document.body ? document.body.innerHTML : ''");
  return html.isValid() ? html.toString() : QString();
}

QString PrintCopy::bodyText() {
  const QVariant text = evaluate(kTextScript);
  // The frames are gone from the page: the next command loads it again.
  loadedUrl_.clear();
  return text.isValid() ? text.toString() : QString();
}

void PrintCopy::framesToBlocks() {
  evaluate(kFramesToBlocksScript);
  // The page now differs from the document (its markup, not what it shows):
  // a later export loads the document again.
  loadedUrl_.clear();
}

bool PrintCopy::printOn(QPrinter* printer) {
  framesToBlocks();
  Pending<bool> printed;
  const QMetaObject::Connection done =
      connect(this, &QWebEngineView::printFinished, this, printed.setter());
  print(printer);
  const std::optional<bool> ok = printed.wait(page_, 0);
  disconnect(done);
  return ok.value_or(false);
}

bool PrintCopy::savePdf(const QString& path) {
  framesToBlocks();
  Pending<bool> written;
  const QMetaObject::Connection done =
      connect(page_, &QWebEnginePage::pdfPrintingFinished, this,
              [path, set = written.setter()](const QString& file, bool success) {
                if (file == path) set(success);
              });
  page_->printToPdf(path, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
  const std::optional<bool> ok = written.wait(page_, 0);
  disconnect(done);
  return ok.value_or(false);
}

}  // namespace vellox
