#pragma once
// The strip under the message that shows its attached files at once: a
// caption row ("3 attached file(s)" and "Save all...") over the files, each
// with the desktop's icon for its type, its name and its size, side by side
// and wrapping to further rows; past a few rows the files scroll. A message
// without attachments has no strip at all. A file opens with the desktop's
// program for it (double click, Enter or the menu), and can be saved one by
// one or all at once into a chosen folder.

#include <QWidget>

#include <string>
#include <vector>

#include "present/extract_message.h"
#include "present/interface_strings.h"

class QLabel;
class QListWidget;
class QToolButton;

namespace vellox {

class AttachmentPane : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kCaptionHeight = 25;
  // Rows of files shown before the strip scrolls.
  static constexpr int kVisibleRows = 3;

  AttachmentPane(const InterfaceStrings& strings, QWidget* parent = nullptr);

  // One entry per file, in order: the desktop's icon for its type, its
  // name, its size in the window's language. The caption counts them. The
  // strip hides when there is none.
  void setAttachments(const std::vector<ExtractedAttachment>& attachments);

  int rowCount() const;
  // What entry `row` shows: the file's name and its size.
  QString name(int row) const;
  QString sizeText(int row) const;
  // The file in the work folder.
  QString path(int row) const;
  // The height that shows the caption and the rows of files the strip's
  // width gives them (at most kVisibleRows).
  int wantedHeight() const;
  // Rows the files take at the strip's width.
  int fileRows() const;

  QListWidget* list() const { return list_; }
  QLabel* caption() const { return caption_; }
  QToolButton* saveAllButton() const { return saveAll_; }

 public slots:
  void openSelected();
  void saveSelectedAs();
  void saveAll();

 signals:
  // The height the strip asks for; whoever lays out the window gives it.
  void heightRequested(int height);
  // An attached message (a .eml file) was opened: it wants a viewer window.
  void messageOpenRequested(const QString& path);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QString selectedPath() const;
  // Where each row of files starts, top to bottom, in the list's flow.
  QList<int> rowTops() const;
  // Hands a file to the desktop's program for its type; false when there is
  // none.
  static bool openWithDesktop(const QString& path);
  void showMenu(const QPoint& position);
  void askForHeight();

  const InterfaceStrings& strings_;
  QLabel* picture_;
  QLabel* caption_;
  QToolButton* saveAll_;
  QListWidget* list_;
  int askedHeight_ = -1;
};

}  // namespace vellox
