#pragma once
// One tab of the tool bar, with the page of buttons that shows while it is
// the active tab. The bar tells the tab its colours and whether it is active;
// the tab lights itself while the mouse is over it, unless it is active.

#include <QColor>
#include <QWidget>

namespace vellox {

class ToolTab : public QWidget {
  Q_OBJECT

 public:
  struct Look {
    QColor background, text;            // at rest
    QColor hoverBackground, hoverText;  // under the mouse
    bool active = false;                // the active tab never lights up
  };

  // The tab and its page are children of `bar`.
  ToolTab(const QString& caption, QWidget* bar);

  QString caption() const { return caption_; }
  // The page of buttons, below the tabs.
  QWidget* sheet() const { return sheet_; }

  void setLook(const Look& look);
  // The colours shown now.
  QColor background() const;
  QColor textColour() const;

 signals:
  void clicked();

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  bool lit() const { return hovered_ && !look_.active; }

  QString caption_;
  QWidget* sheet_;
  Look look_;
  bool hovered_ = false;
  bool pressed_ = false;
};

}  // namespace vellox
