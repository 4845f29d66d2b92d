#pragma once
// The message body: a web view on an off-the-record profile of its own, whose
// document and pictures come from the message scheme and whose other requests
// pass the remote content filter.

#include <QList>
#include <QUrl>
#include <QWebEngineView>

#include <string>

#include "present/interface_strings.h"

class QAction;
class QWebEngineProfile;

namespace vellox {

class MessagePage;
class MessageSchemeHandler;
class RemoteContentFilter;

class MessageView : public QWebEngineView {
  Q_OBJECT

 public:
  MessageView(const InterfaceStrings& strings, QWidget* parent = nullptr);
  ~MessageView() override;

  // Shows `html` (UTF-8; "" for an empty page) with the pictures of
  // `workFolder`. `fileOpen` decides whether a right click offers the menu.
  void showDocument(const std::string& html, const std::string& workFolder, bool fileOpen);
  // Loads the document again with http and https allowed, for this
  // document only.
  void showRemoteContent();
  // The document shown, completed: later loads and the print copy get it;
  // the page shown is not loaded again.
  void updateDocument(const std::string& html);
  // Gives the signed frame `id` of the page shown its status band.
  void setFrameBanner(const std::string& id, const std::string& frameClass, const std::string& bandHtml);

  void setLinksEnabled(bool enabled);
  // Whether every document may fetch remote content without asking.
  void setRemoteContentAlwaysAllowed(bool allowed) { remoteAlwaysAllowed_ = allowed; }

  // Select all and copy take the whole message, the text of its HTML parts
  // (each in a frame of its own) included, as Ctrl+A and Ctrl+C do in it.
  // The copy goes to the clipboard as text and as HTML once the page has
  // made it: copied() tells when.
  void selectAll();
  void copy();

  // Zoom by the browser's steps (Ctrl+wheel takes the same); the zoom stays
  // for the next documents of this view.
  void zoomIn();
  void zoomOut();
  void resetZoom();

  // Commands of the window that the menu lists after the view's own ones,
  // in order; a null entry is a separator, an action with a menu a submenu.
  void setWindowCommands(QList<QAction*> commands) { windowCommands_ = std::move(commands); }

  // The address of the link under the mouse; "" when there is none.
  QString hoveredLink() const { return hoveredLink_; }
  // Puts `url` on the clipboard as a person copies a link's address.
  static void copyLinkAddress(const QUrl& url);

  // What a companion page of the same document (the print copy) shares: the
  // profile that serves the document and the filter of remote content.
  QWebEngineProfile* profile() const { return profile_; }
  RemoteContentFilter* contentFilter() const { return filter_; }

 signals:
  // A link the user clicked that the desktop should open.
  void externalLinkActivated(const QUrl& url);
  // The document asked for remote content that was not fetched.
  void remoteContentBlocked();
  // The document, its pictures and styles are loaded (or failed to).
  void documentLoaded(bool ok);
  // updateDocument changed the document at the same address.
  void documentUpdated();
  // A load of the document at `url` begins: a new one, or the same one again
  // with remote content allowed.
  void documentRequested(const QUrl& url);
  void filesDropped(const QList<QUrl>& urls);
  // Commands of the menu that other parts of the window carry out; their
  // items are enabled only while something is connected to them.
  void showSourceRequested();
  void printRequested();
  void printPreviewRequested();
  void exportRequested();
  // A copy's text and HTML are on the clipboard.
  void copied();

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void childEvent(QChildEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showLinkAddress(const QString& url);

  const InterfaceStrings& strings_;
  QWebEngineProfile* profile_;
  MessageSchemeHandler* handler_;
  RemoteContentFilter* filter_;
  MessagePage* page_;
  bool fileOpen_ = false;
  bool remoteAlwaysAllowed_ = false;
  QList<QAction*> windowCommands_;
  QString hoveredLink_;
};

}  // namespace vellox
