#pragma once
// The tool bar: a row of tabs over the page of buttons of the active tab.

#include <QColor>
#include <QWidget>

#include <vector>

namespace vellox {

class ToolTab;

class ToolTabBar : public QWidget {
  Q_OBJECT

 public:
  struct Palette {
    QColor Tab{42, 87, 154};
    QColor TabText{Qt::white};
    QColor ActiveTab{243, 243, 243};
    QColor ActiveTabText{42, 87, 154};
    QColor Hover{42, 87, 154};
    QColor HoverText{221, 238, 255};
    QColor Page{243, 243, 243};
    QColor Background{42, 87, 154};
  };

  explicit ToolTabBar(QWidget* parent = nullptr);

  // Adds a tab at the end; its page is below the tabs, hidden unless the
  // tab is the active one.
  ToolTab* AddTab(const QString& caption);

  int TabCount() const { return static_cast<int>(tabs_.size()); }
  ToolTab* Tab(int index) const { return tabs_.at(static_cast<size_t>(index)); }
  int IndexOf(const ToolTab* tab) const;

  int ActiveIndex() const { return activeIndex_; }
  void SetActiveIndex(int index);

  const Palette& Colours() const { return colours_; }
  void SetColours(const Palette& colours);

  static constexpr int kTabHeight = 33;
  static constexpr int kTabWidth = 80;
  static constexpr int kTabTop = 8;
  static constexpr int kTabGap = 4;
  static constexpr int kBottomLine = 1;

 signals:
  void activeIndexChanged(int index);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // Colours of every tab and which page shows, from the active index.
  void UpdateTabs();
  void PlaceSheet(ToolTab* tab);

  std::vector<ToolTab*> tabs_;  // children of the bar
  int activeIndex_ = 0;
  Palette colours_;
};

}  // namespace vellox
