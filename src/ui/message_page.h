#pragma once
// The page behind the message view: shows our document and nothing else.
// Every other navigation is refused; a link the user clicks is handed on
// (externalLinkActivated) when links are enabled and it is a web, mail or ftp
// address. No window is ever opened by the page.

#include <QUrl>
#include <QWebEnginePage>

namespace vellox {

// http, https, mailto and ftp: the addresses the desktop may open for a link.
bool isExternalLink(const QUrl& url);

class MessagePage : public QWebEnginePage {
  Q_OBJECT

 public:
  MessagePage(QWebEngineProfile* profile, QObject* parent);

  void setLinksEnabled(bool enabled) { linksEnabled_ = enabled; }
  bool linksEnabled() const { return linksEnabled_; }
  // The one address the main frame may load.
  void setDocumentUrl(const QUrl& url) { documentUrl_ = url; }

  // Refuses a navigation, passing a clicked link on when that is allowed.
  void refuseNavigation(const QUrl& url, bool clicked);

 signals:
  void externalLinkActivated(const QUrl& url);

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
  QWebEnginePage* createWindow(WebWindowType type) override;

 private:
  QUrl documentUrl_;
  bool linksEnabled_ = false;
};

}  // namespace vellox
