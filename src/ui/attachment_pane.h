#pragma once
// The footer of the main window: "n fichier(s) joint(s)" over the list of the
// message's attached files. Collapsed to its caption row until the caption is
// clicked; the files can be opened with the desktop's program for them, saved
// one by one, or saved all at once into a chosen folder.

#include <QWidget>

#include <string>
#include <vector>

#include "present/extract_message.h"
#include "present/interface_strings.h"

class QLabel;
class QTreeWidget;

namespace vellox {

class ToolButton;

class AttachmentPane : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kCollapsedHeight = 25;
  // Height that shows every row: 17 pixels a row, the caption row and the frame.
  static int openHeight(int rows) { return rows * 17 + 31; }

  AttachmentPane(const InterfaceStrings& strings, QWidget* parent = nullptr);

  // One row per file, in order: name, size, the desktop's icon for its type.
  // The caption counts them. Then the pane collapses.
  void setAttachments(const std::vector<ExtractedAttachment>& attachments);

  // Opens the pane to show every row, or collapses it (always collapsed
  // without rows).
  void toggle();

  int rowCount() const;
  QTreeWidget* list() const { return list_; }
  QLabel* caption() const { return caption_; }
  ToolButton* saveAllButton() const { return saveAll_; }

 public slots:
  void openSelected();
  void saveSelectedAs();
  void saveAll();

 signals:
  // The footer height the pane asks for; whoever lays out the window gives it.
  void heightRequested(int height);
  // An attached message (a .eml file) was opened: it wants a viewer window.
  void messageOpenRequested(const QString& path);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QString selectedPath() const;
  // Hands a file to the desktop's program for its type; false when there is
  // none.
  static bool openWithDesktop(const QString& path);
  void showMenu(const QPoint& position);

  const InterfaceStrings& strings_;
  QLabel* toggle_;
  QLabel* caption_;
  QWidget* saveAllPanel_;
  ToolButton* saveAll_;
  QWidget* frame_;
  QTreeWidget* list_;
};

}  // namespace vellox
