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

ToolTab* ToolTabBar::AddTab(const QString& caption) {
  auto* tab = new ToolTab(caption, this);
  tabs_.push_back(tab);
  connect(tab, &ToolTab::clicked, this, [this, tab] { SetActiveIndex(IndexOf(tab)); });
  const int n = TabCount();
  tab->setGeometry(n * kTabGap + (n - 1) * kTabWidth, kTabTop, kTabWidth, kTabHeight);
  PlaceSheet(tab);
  UpdateTabs();
  tab->show();
  return tab;
}

int ToolTabBar::IndexOf(const ToolTab* tab) const {
  const auto found = std::find(tabs_.begin(), tabs_.end(), tab);
  return found == tabs_.end() ? -1 : static_cast<int>(found - tabs_.begin());
}

void ToolTabBar::SetActiveIndex(int index) {
  const bool changed = index != activeIndex_;
  activeIndex_ = index;
  UpdateTabs();
  if (changed) emit activeIndexChanged(index);
}

void ToolTabBar::SetColours(const Palette& colours) {
  colours_ = colours;
  for (ToolTab* tab : tabs_) {
    QPalette page = tab->Sheet()->palette();
    page.setColor(QPalette::Window, colours_.Page);
    tab->Sheet()->setPalette(page);
  }
  UpdateTabs();
}

void ToolTabBar::PlaceSheet(ToolTab* tab) {
  QWidget* sheet = tab->Sheet();
  const int top = kTabTop + kTabHeight;
  sheet->setGeometry(0, top, width(), std::max(0, height() - top - kBottomLine));
  QPalette page = sheet->palette();
  page.setColor(QPalette::Window, colours_.Page);
  sheet->setPalette(page);
}

void ToolTabBar::UpdateTabs() {
  for (int i = 0; i < TabCount(); ++i) {
    ToolTab* tab = Tab(i);
    const bool active = i == activeIndex_;
    tab->SetLook({active ? colours_.ActiveTab : colours_.Tab,
                  active ? colours_.ActiveTabText : colours_.TabText, colours_.Hover,
                  colours_.HoverText, active});
    tab->Sheet()->setVisible(active);
  }
  update();
}

void ToolTabBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  for (ToolTab* tab : tabs_) PlaceSheet(tab);
}

void ToolTabBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), colours_.Background);
  painter.fillRect(0, height() - kBottomLine, width(), kBottomLine, kLineColour);
}

}  // namespace vellox
