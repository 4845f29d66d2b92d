/*
 * Lays out tabs in a row and keeps one page visible, the one at activeIndex_. Every change of
 * index or colours goes through updateTabs, which sets each tab's Look and shows only the active
 * page. Resizing re-fits every page below the tabs.
 */
#include "ui/tool_tab_bar.h"

#include <QPainter>

#include <algorithm>

#include "ui/tool_tab.h"

namespace vellox {
namespace {

const QColor kLineColour(218, 218, 218);

}  // namespace

ToolTabBar::ToolTabBar(QWidget* parent) : QWidget(parent) {
  setObjectName("toolTabBar");
}

ToolTab* ToolTabBar::addTab(const QString& caption) {
  auto* tab = new ToolTab(caption, this);
  tabs_.push_back(tab);
  // The index is looked up at click time, from the tab itself.
  connect(tab, &ToolTab::clicked, this, [this, tab] { setActiveIndex(indexOf(tab)); });
  const int n = tabCount();
  // Tabs sit kTabGap apart: the first at x=4, the second at 4 + 80 + 4 = 88.
  tab->setGeometry(n * kTabGap + (n - 1) * kTabWidth, kTabTop, kTabWidth, kTabHeight);
  placeSheet(tab);
  updateTabs();
  tab->show();
  return tab;
}

int ToolTabBar::indexOf(const ToolTab* tab) const {
  const auto found = std::find(tabs_.begin(), tabs_.end(), tab);
  return found == tabs_.end() ? -1 : static_cast<int>(found - tabs_.begin());
}

// The looks are set again even for the same index; only a real change emits activeIndexChanged.
void ToolTabBar::setActiveIndex(int index) {
  const bool changed = index != activeIndex_;
  activeIndex_ = index;
  updateTabs();
  if (changed) emit activeIndexChanged(index);
}

void ToolTabBar::setColours(const Palette& colours) {
  colours_ = colours;
  for (ToolTab* tab : tabs_) {
    QPalette page = tab->sheet()->palette();
    page.setColor(QPalette::Window, colours_.page);
    tab->sheet()->setPalette(page);
  }
  updateTabs();
}

void ToolTabBar::placeSheet(ToolTab* tab) {
  QWidget* sheet = tab->sheet();
  const int top = kTabTop + kTabHeight;
  // The page runs from y=41 down to the bottom line: a bar 120 high gives a page 78 high; a
  // shorter bar gives 0, never a negative height.
  sheet->setGeometry(0, top, width(), std::max(0, height() - top - kBottomLine));
  QPalette page = sheet->palette();
  page.setColor(QPalette::Window, colours_.page);
  sheet->setPalette(page);
}

void ToolTabBar::updateTabs() {
  for (int i = 0; i < tabCount(); ++i) {
    ToolTab* tab = this->tab(i);
    const bool active = i == activeIndex_;
    tab->setLook({active ? colours_.activeTab : colours_.tab,
                  active ? colours_.activeTabText : colours_.tabText, colours_.hover,
                  colours_.hoverText, active});
    tab->sheet()->setVisible(active);
  }
  update();
}

void ToolTabBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  for (ToolTab* tab : tabs_) placeSheet(tab);
}

void ToolTabBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), colours_.background);
  painter.fillRect(0, height() - kBottomLine, width(), kBottomLine, kLineColour);
}

}  // namespace vellox
