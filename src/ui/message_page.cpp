#include "ui/message_page.h"

#include <QWebEngineSettings>

#include "ui/message_fonts.h"

namespace vellox {
namespace {

// Stands in for the window a link with a target asks for: it takes the
// link's address, passes it to the message page as a click, and goes away.
class NewWindowCatcher : public QWebEnginePage {
 public:
  NewWindowCatcher(QWebEngineProfile* profile, MessagePage* page)
      : QWebEnginePage(profile, page), page_(page) {}

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
    if (!caught_) {
      caught_ = true;
      page_->refuseNavigation(url, true);
      deleteLater();
    }
    return false;
  }

 private:
  MessagePage* page_;
  bool caught_ = false;
};

}  // namespace

bool isExternalLink(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() &&
         (scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "ftp");
}

MessagePage::MessagePage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent) {
  QWebEngineSettings* s = settings();
  // A message is untrusted: no scripts of its own, no plug-ins, no way to
  // local files.
  s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
  s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
  s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
  s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
  s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
  s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
  setMessageFonts(s);
}

void MessagePage::refuseNavigation(const QUrl& url, bool clicked) {
  // Only a click hands a link on: a refresh header or a form must not make
  // the desktop open anything by merely showing a message.
  if (clicked && linksEnabled_ && isExternalLink(url)) emit externalLinkActivated(url);
}

bool MessagePage::acceptNavigationRequest(const QUrl& url, NavigationType type,
                                          bool isMainFrame) {
  // Our document, also when a link jumps to an anchor inside it.
  if (isMainFrame && url.adjusted(QUrl::RemoveFragment) == documentUrl_) return true;
  // Frames start out blank, and the document's own frames (one per HTML
  // part) hold what their srcdoc gives them; the main frame never needs to.
  if (!isMainFrame && (url.toString().compare("about:blank", Qt::CaseInsensitive) == 0 ||
                       url.toString().compare("about:srcdoc", Qt::CaseInsensitive) == 0))
    return true;
  refuseNavigation(url, type == NavigationTypeLinkClicked);
  return false;
}

QWebEnginePage* MessagePage::createWindow(WebWindowType) {
  if (!linksEnabled_) return nullptr;
  return new NewWindowCatcher(profile(), this);
}

}  // namespace vellox
