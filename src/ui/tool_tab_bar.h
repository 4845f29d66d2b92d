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
    QColor tab{42, 87, 154};
    QColor tabText{Qt::white};
    QColor activeTab{243, 243, 243};
    QColor activeTabText{42, 87, 154};
    QColor hover{42, 87, 154};
    QColor hoverText{221, 238, 255};
    QColor page{243, 243, 243};
    QColor background{42, 87, 154};
  };

  explicit ToolTabBar(QWidget* parent = nullptr);

  // Adds a tab at the end; its page is below the tabs, hidden unless the
  // tab is the active one.
  ToolTab* addTab(const QString& caption);

  int tabCount() const { return static_cast<int>(tabs_.size()); }
  ToolTab* tab(int index) const { return tabs_.at(static_cast<size_t>(index)); }
  int indexOf(const ToolTab* tab) const;

  int activeIndex() const { return activeIndex_; }
  void setActiveIndex(int index);

  const Palette& colours() const { return colours_; }
  void setColours(const Palette& colours);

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
  void updateTabs();
  void placeSheet(ToolTab* tab);

  std::vector<ToolTab*> tabs_;  // children of the bar
  int activeIndex_ = 0;
  Palette colours_;
};

}  // namespace vellox
