#include "ui/message_view.h"

#include <QContextMenuEvent>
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
}

MessageView::~MessageView() {
  // The page must go before the profile it was made on.
  delete page_;
}

void MessageView::showDocument(const std::string& html, const std::string& workFolder,
                               bool fileOpen) {
  fileOpen_ = fileOpen;
  filter_->reset(remoteAlwaysAllowed_);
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

void MessageView::selectAll() { page_->triggerAction(QWebEnginePage::SelectAll); }

void MessageView::copy() { page_->triggerAction(QWebEnginePage::Copy); }

void MessageView::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();
  // Neither the engine's menu nor ours while no file is open.
  if (!fileOpen_) return;
  setFocus();
  QMenu menu(this);
  menu.addAction(toQString(strings_[UiText::SelectAllItem]), this, &MessageView::selectAll);
  QAction* copy = menu.addAction(toQString(strings_[UiText::CopyItem]), this, &MessageView::copy);
  copy->setEnabled(page_->hasSelection());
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
