#pragma once
// A picture button of the tool bar: a picture over a caption, lit while the
// mouse is over it; the picture sinks by a pixel while pressed, and releasing
// the button over it runs its command (clicked).

#include <QColor>
#include <QPixmap>
#include <QWidget>

class QLabel;

namespace vellox {

class ToolLabel;

// Where the next button or separator of a page goes: 8 for the first, else
// right after the widget placed before it.
int nextToolLeft(const QWidget* page, const QWidget* self);

class ToolButton : public QWidget {
  Q_OBJECT

 public:
  // A large button at the end of `page`, as wide as its caption needs and
  // never narrower than the page's height allows.
  ToolButton(const QString& caption, const QPixmap& picture, QWidget* page);

  // A small button filling `panel` (but for a 2-pixel margin), its picture
  // at the left.
  static ToolButton* small(const QString& caption, const QPixmap& picture, QWidget* panel);

  QLabel* picture() const { return picture_; }
  ToolLabel* label() const { return label_; }
  // Width of the caption in its font.
  int captionWidth() const;
  // The colours while the mouse is away and while it is over the button.
  QColor normalColour() const { return normal_; }
  QColor hoverColour() const { return hover_; }
  bool hovered() const { return hovered_; }

 signals:
  void clicked();

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  struct Unplaced {};
  ToolButton(const QString& caption, const QPixmap& picture, QWidget* parent, Unplaced);
  void showColours();
  void sink(bool down);

  QLabel* picture_;
  ToolLabel* label_;
  QPixmap pixmap_;
  QColor normal_;
  QColor hover_{213, 225, 242};
  QColor normalText_{68, 68, 68};
  QColor hoverText_{68, 68, 68};
  bool hovered_ = false;
  bool pressed_ = false;
};

}  // namespace vellox
