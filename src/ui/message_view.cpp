#include "ui/message_view.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QToolTip>
#include <QWebEngineContextMenuRequest>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QMetaMethod>
#include <QMimeData>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

#include <iterator>

#include "present/frame_fit_script.h"
#include "ui/message_page.h"
#include "ui/message_scheme_handler.h"
#include "ui/qt_text.h"
#include "ui/remote_content_filter.h"
#include "viewer/start_trace.h"

namespace vellox {
namespace {

// The program's own scripts run in the application's world, apart from the
// message's (which are off), so they work while JavaScript is disabled for
// the document; on the page once it is read, not in its frames.
QWebEngineScript pageScript(const QString& name, const QString& source) {
  QWebEngineScript script;
  script.setName(name);
  script.setWorldId(QWebEngineScript::ApplicationWorld);
  script.setInjectionPoint(QWebEngineScript::DocumentReady);
  script.setRunsOnSubFrames(false);
  script.setSourceCode(source);
  return script;
}

QWebEngineScript borderlessBodyScript() {
  return pageScript("borderless-body",
                    "if (document.body) document.body.style.borderStyle = 'none';");
}

// The document's frames (one per HTML part) have no height of their own:
// each is fitted to its content, and again whenever that changes (pictures
// arriving, the window's width). Done from the page; the frames are of the
// page's origin for this only, their own scripts are off by their sandbox.
QWebEngineScript fitFramesScript() {
  const std::string_view source = FrameFitScript();
  return pageScript("fit-frames",
                    QString::fromUtf8(source.data(), static_cast<qsizetype>(source.size())));
}

// Selects the whole message: the page and the text of every frame in it.
constexpr char kSelectAllScript[] = R"(
(function () {
  if (!document.body) return false;
  window.getSelection().selectAllChildren(document.body);
  var frames = document.querySelectorAll('iframe');
  for (var i = 0; i < frames.length; ++i) {
    var doc = frames[i].contentDocument;
    if (doc && doc.body) doc.getSelection().selectAllChildren(doc.body);
  }
  return true;
})()
)";

// The selection's text and HTML, in document order, each frame it spans
// giving its whole content where it stands; null when it spans no frame
// (the engine's own copy does as well then). The text of each stretch of
// the page is what its selection gives, as rendered.
constexpr char kCopyScript[] = R"(
(function () {
  var selection = window.getSelection();
  if (!selection || selection.rangeCount === 0 || selection.isCollapsed) return null;
  var whole = selection.getRangeAt(0).cloneRange();
  var frames = Array.prototype.filter.call(document.querySelectorAll('iframe'),
                                           function (f) { return whole.intersectsNode(f); });
  if (frames.length === 0) return null;
  var texts = [], htmls = [];
  function add(text, html) {
    if (text.trim() !== '') texts.push(text.replace(/^\n+|\n+$/g, ''));
    htmls.push(html);
  }
  function stretch(range) {
    if (range.collapsed) return;
    selection.removeAllRanges();
    selection.addRange(range);
    var holder = document.createElement('div');
    holder.appendChild(range.cloneContents());
    add(selection.toString(), holder.innerHTML);
  }
  function frame(f) {
    var doc = f.contentDocument;
    if (!doc || !doc.body) return;
    var own = doc.getSelection();
    var had = own.rangeCount > 0 ? own.getRangeAt(0).cloneRange() : null;
    own.selectAllChildren(doc.body);
    var text = own.toString();
    own.removeAllRanges();
    if (had) own.addRange(had);
    // Its styles would restyle whatever it is pasted into.
    var holder = document.createElement('div');
    holder.innerHTML = doc.body.innerHTML;
    holder.querySelectorAll('style,script,link,meta').forEach(function (e) { e.remove(); });
    add(text, holder.innerHTML);
  }
  var range = document.createRange();
  range.setStart(whole.startContainer, whole.startOffset);
  frames.forEach(function (f) {
    range.setEndBefore(f);
    stretch(range.cloneRange());
    frame(f);
    range = document.createRange();
    range.setStartAfter(f);
  });
  range.setEnd(whole.endContainer, whole.endOffset);
  stretch(range);
  selection.removeAllRanges();
  selection.addRange(whole);
  return {text: texts.join('\n\n'), html: htmls.join('')};
})()
)";

// The browser's zoom steps, as Ctrl+wheel goes through them.
constexpr qreal kZoomSteps[] = {0.25, 0.33, 0.5, 0.67, 0.75, 0.8, 0.9, 1.0, 1.1,
                                1.25, 1.5,  1.75, 2.0, 2.5, 3.0, 4.0, 5.0};

bool isKey(const QKeyEvent* event, QKeySequence::StandardKey key) {
  return event->matches(key);
}

}  // namespace

MessageView::MessageView(const InterfaceStrings& strings, QWidget* parent)
    : QWebEngineView(parent),
      strings_(strings),
      // No storage name: off the record, nothing of a message is kept on disk.
      profile_(new QWebEngineProfile(this)),
      handler_(new MessageSchemeHandler(this)),
      filter_(new RemoteContentFilter(this)) {
  TraceStart("web profile made");
  profile_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
  profile_->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
  profile_->installUrlSchemeHandler(kMessageScheme, handler_);
  profile_->scripts()->insert(borderlessBodyScript());
  profile_->scripts()->insert(fitFramesScript());

  page_ = new MessagePage(profile_, this);
  page_->setUrlRequestInterceptor(filter_);
  setPage(page_);
  TraceStart("web page made");

  connect(page_, &MessagePage::externalLinkActivated, this, &MessageView::externalLinkActivated);
  connect(page_, &QWebEnginePage::linkHovered, this, &MessageView::showLinkAddress);
  connect(filter_, &RemoteContentFilter::remoteContentBlocked, this,
          &MessageView::remoteContentBlocked);
  // A refused navigation ends a "load" of its own; only our document's count.
  connect(page_, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
    if (info.url() != handler_->documentUrl()) return;
    if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
      emit documentLoaded(true);
    else if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus)
      emit documentLoaded(false);
  });
  setAcceptDrops(true);
  for (QObject* child : children())
    if (child->isWidgetType()) child->installEventFilter(this);
}

MessageView::~MessageView() {
  // The page must go before the profile it was made on.
  delete page_;
}

void MessageView::showDocument(const std::string& html, const std::string& workFolder,
                               bool fileOpen) {
  fileOpen_ = fileOpen;
  filter_->reset(remoteAlwaysAllowed_);
  // The zoom the person chose, with the keys or the wheel, stays for the
  // next document: the page applies this one to every load.
  page_->setZoomFactor(page_->zoomFactor());
  const QUrl url = handler_->setDocument(QByteArray(html.data(), static_cast<qsizetype>(html.size())),
                                         toQString(workFolder));
  page_->setDocumentUrl(url);
  page_->load(url);
  emit documentRequested(url);
}

void MessageView::updateDocument(const std::string& html) {
  handler_->replaceDocument(QByteArray(html.data(), static_cast<qsizetype>(html.size())));
  emit documentUpdated();
}

void MessageView::setFrameBanner(const std::string& id, const std::string& frameClass,
                                 const std::string& bandHtml) {
  const QString arguments = QString::fromUtf8(
      QJsonDocument(QJsonArray{toQString(id), toQString(frameClass), toQString(bandHtml)})
          .toJson(QJsonDocument::Compact));
  page_->runJavaScript(QStringLiteral("(function (a) {"
                                      "  var frame = document.getElementById(a[0]);"
                                      "  if (!frame || !frame.firstElementChild) return;"
                                      "  frame.className = a[1];"
                                      "  frame.firstElementChild.innerHTML = a[2];"
                                      "})(") + arguments + ")",
                       QWebEngineScript::ApplicationWorld);
}

void MessageView::showRemoteContent() {
  filter_->allowRemote();
  page_->load(handler_->documentUrl());
  emit documentRequested(handler_->documentUrl());
}

void MessageView::setLinksEnabled(bool enabled) { page_->setLinksEnabled(enabled); }

void MessageView::selectAll() {
  page_->runJavaScript(QString::fromUtf8(kSelectAllScript), QWebEngineScript::ApplicationWorld);
}

void MessageView::copy() {
  page_->runJavaScript(
      QString::fromUtf8(kCopyScript), QWebEngineScript::ApplicationWorld,
      [view = QPointer<MessageView>(this)](const QVariant& result) {
        if (!view) return;
        const QVariantMap copy = result.toMap();
        if (copy.isEmpty()) {
          view->page_->triggerAction(QWebEnginePage::Copy);
        } else {
          auto* contents = new QMimeData;
          contents->setText(copy.value("text").toString());
          contents->setHtml(copy.value("html").toString());
          QGuiApplication::clipboard()->setMimeData(contents);
        }
        emit view->copied();
      });
}

void MessageView::zoomIn() {
  const qreal now = page_->zoomFactor();
  for (const qreal step : kZoomSteps)
    if (step > now + 0.001) return page_->setZoomFactor(step);
}

void MessageView::zoomOut() {
  const qreal now = page_->zoomFactor();
  for (auto step = std::rbegin(kZoomSteps); step != std::rend(kZoomSteps); ++step)
    if (*step < now - 0.001) return page_->setZoomFactor(*step);
}

void MessageView::resetZoom() { page_->setZoomFactor(1.0); }

void MessageView::copyLinkAddress(const QUrl& url) {
  auto* contents = new QMimeData;
  contents->setText(url.toString(QUrl::FullyEncoded));
  contents->setUrls({url});
  QGuiApplication::clipboard()->setMimeData(contents);
}

void MessageView::showLinkAddress(const QString& url) {
  hoveredLink_ = url;
  if (url.isEmpty()) {
    QToolTip::hideText();
    return;
  }
  // Links are off by default: the address still shows, with why a click
  // does nothing.
  QString tip = url.toHtmlEscaped();
  if (!page_->linksEnabled()) tip += "<br><i>" + toQString(strings_[UiText::LinksOffHint]).toHtmlEscaped() + "</i>";
  QToolTip::showText(QCursor::pos(), "<p style='white-space:pre'>" + tip + "</p>", this);
}

void MessageView::childEvent(QChildEvent* event) {
  // The engine's widget that takes the keys comes and goes with the page.
  if (event->added() && event->child()->isWidgetType()) event->child()->installEventFilter(this);
  QWebEngineView::childEvent(event);
}

bool MessageView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
    return QWebEngineView::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  const bool selectAllKey = isKey(key, QKeySequence::SelectAll);
  const bool copyKey = isKey(key, QKeySequence::Copy);
  if (!selectAllKey && !copyKey) return QWebEngineView::eventFilter(watched, event);
  // Ours, not the engine's, which would leave the frames out.
  event->accept();
  if (event->type() == QEvent::ShortcutOverride) return true;
  if (selectAllKey)
    selectAll();
  else
    copy();
  return true;
}

void MessageView::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();
  // Neither the engine's menu nor ours while no file is open.
  if (!fileOpen_) return;
  setFocus();
  QMenu menu(this);
  menu.addAction(toQString(strings_[UiText::SelectAllItem]), this, &MessageView::selectAll);
  QAction* copy = menu.addAction(toQString(strings_[UiText::CopyItem]), this, &MessageView::copy);
  copy->setEnabled(page_->hasSelection());
  const QWebEngineContextMenuRequest* request = lastContextMenuRequest();
  if (request != nullptr && request->linkUrl().isValid()) {
    const QUrl link = request->linkUrl();
    menu.addAction(toQString(strings_[UiText::CopyLinkAddress]), this,
                   [link] { copyLinkAddress(link); });
  }
  menu.addSeparator();
  const auto addCommand = [&](UiText text, void (MessageView::*signal)()) {
    QAction* action = menu.addAction(toQString(strings_[text]), this, signal);
    action->setEnabled(isSignalConnected(QMetaMethod::fromSignal(signal)));
  };
  addCommand(UiText::ShowSourceItem, &MessageView::showSourceRequested);
  menu.addSeparator();
  addCommand(UiText::PrintItem, &MessageView::printRequested);
  addCommand(UiText::PrintPreviewItem, &MessageView::printPreviewRequested);
  menu.addSeparator();
  addCommand(UiText::ExportItem, &MessageView::exportRequested);
  for (QAction* command : windowCommands_) {
    if (command == nullptr)
      menu.addSeparator();
    else if (command->menu() != nullptr)
      menu.addMenu(command->menu());
    else
      menu.addAction(command);
  }
  menu.exec(event->globalPos());
}

void MessageView::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MessageView::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MessageView::dropEvent(QDropEvent* event) {
  if (!event->mimeData()->hasUrls()) return;
  event->acceptProposedAction();
  emit filesDropped(event->mimeData()->urls());
}

}  // namespace vellox
