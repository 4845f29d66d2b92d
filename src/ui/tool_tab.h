#pragma once
// One tab of the tool bar, with the page of buttons that shows while it is
// the active tab. The tab paints its own colours, which the bar sets.

#include <QColor>
#include <QWidget>

namespace vellox {

class ToolTabBar;

class ToolTab : public QWidget {
  Q_OBJECT

 public:
  ToolTab(const QString& caption, ToolTabBar* bar);

  QString Caption() const { return caption_; }
  // The page of buttons: a child of the bar, below the tabs.
  QWidget* Sheet() const { return sheet_; }
  // Position in the bar.
  int TabIndex() const;

  // The colours of the tab as a resting tab (its state decides which).
  void SetColours(const QColor& background, const QColor& text);
  QColor Background() const { return background_; }
  QColor TextColour() const { return text_; }

 signals:
  void clicked();

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  bool IsActive() const;

  ToolTabBar* bar_;
  QString caption_;
  QWidget* sheet_;
  QColor background_;
  QColor text_;
  bool pressed_ = false;
};

}  // namespace vellox
