// The tool bar as a person uses it: tabs that switch pages, colours that
// follow the mouse, buttons that sink while pressed and act on release.

#include <QLabel>

#include "ui/tool_button.h"
#include "ui/tool_label.h"
#include "ui/tool_pictures.h"
#include "ui/tool_separator.h"
#include "ui/tool_tab.h"
#include "ui/tool_tab_bar.h"
#include "ui_test_support.h"

namespace vellox {

class ToolTabBarTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void clickingATabSwitchesPagesAndColours();
  void hoverLightsOnlyTheInactiveTab();
  void buttonsFollowTheirCaptionsAndActOnRelease();

 private:
  std::unique_ptr<ToolTabBar> bar_;
  ToolTab* file_ = nullptr;
  ToolTab* tools_ = nullptr;
  ToolButton* open_ = nullptr;
  ToolButton* wide_ = nullptr;
  ToolButton* after_ = nullptr;
};

void ToolTabBarTest::init() {
  bar_ = std::make_unique<ToolTabBar>();
  bar_->resize(600, 128);
  file_ = bar_->addTab("Fichier");
  tools_ = bar_->addTab("Outils");
  open_ = new ToolButton("Open", toolPicture("open"), file_->sheet());
  new ToolSeparator(file_->sheet());
  wide_ = new ToolButton("A much longer caption", toolPicture("print"), file_->sheet());
  after_ = new ToolButton("Fermer", toolPicture("close"), file_->sheet());
  bar_->show();
  QVERIFY(QTest::qWaitForWindowExposed(bar_.get()));
}

void ToolTabBarTest::cleanup() { bar_.reset(); }

void ToolTabBarTest::clickingATabSwitchesPagesAndColours() {
  const ToolTabBar::Palette colours = bar_->colours();
  QCOMPARE(file_->geometry(), QRect(4, 8, 80, 33));
  QCOMPARE(tools_->geometry(), QRect(88, 8, 80, 33));
  QVERIFY(file_->sheet()->isVisible());
  QVERIFY(!tools_->sheet()->isVisible());
  QCOMPARE(file_->background(), colours.activeTab);
  QCOMPARE(tools_->background(), colours.tab);

  QTest::mouseClick(tools_, Qt::LeftButton);
  QCOMPARE(bar_->activeIndex(), 1);
  QVERIFY(tools_->sheet()->isVisible());
  QVERIFY(!file_->sheet()->isVisible());
  QCOMPARE(tools_->background(), colours.activeTab);
  QCOMPARE(tools_->textColour(), colours.activeTabText);
  QCOMPARE(file_->background(), colours.tab);
  QCOMPARE(file_->textColour(), colours.tabText);

  // The active tab again: nothing changes.
  QSignalSpy changed(bar_.get(), &ToolTabBar::activeIndexChanged);
  QTest::mouseClick(tools_, Qt::LeftButton);
  QCOMPARE(bar_->activeIndex(), 1);
  QVERIFY(tools_->sheet()->isVisible());
  QCOMPARE(changed.count(), 0);
}

void ToolTabBarTest::hoverLightsOnlyTheInactiveTab() {
  ToolTabBar::Palette colours;
  colours.tab = colours.hover = colours.activeTabText = QColor(128, 128, 128);
  colours.hoverText = QColor(255, 166, 0);
  bar_->setColours(colours);

  QTest::mouseMove(tools_, tools_->rect().center());
  QTRY_COMPARE(tools_->textColour(), QColor(255, 166, 0));
  QTest::mouseMove(bar_.get(), QPoint(500, 20));
  QTRY_COMPARE(tools_->textColour(), QColor(Qt::white));
  // The active tab, once the mouse has entered it, stays as it was.
  QTest::mouseMove(file_, file_->rect().center());
  QTRY_VERIFY(file_->underMouse());
  QCOMPARE(file_->textColour(), colours.activeTabText);
  QCOMPARE(file_->background(), colours.activeTab);
}

void ToolTabBarTest::buttonsFollowTheirCaptionsAndActOnRelease() {
  // Pages are 86 pixels high, so buttons are 66 high and at least 50 wide.
  QCOMPARE(file_->sheet()->height(), 86);
  QCOMPARE(open_->geometry(), QRect(8, 10, 50, 66));
  // A separator 9 wide, then a button as wide as its caption needs, and the
  // next one right after it.
  QCOMPARE(wide_->x(), 8 + 50 + 9);
  QVERIFY(wide_->captionWidth() > 46);
  QCOMPARE(wide_->width(), wide_->captionWidth() + 4);
  QCOMPARE(after_->x(), wide_->x() + wide_->width());

  QSignalSpy clicked(open_, &ToolButton::clicked);
  const QPoint rest = open_->picture()->pos();
  // Pressing on the caption sinks the picture until release, which clicks.
  const QPoint onCaption = open_->label()->geometry().center();
  QTest::mousePress(open_, Qt::LeftButton, {}, onCaption);
  QCOMPARE(open_->picture()->pos(), rest + QPoint(1, 1));
  QCOMPARE(clicked.count(), 0);
  QTest::mouseRelease(open_, Qt::LeftButton, {}, onCaption);
  QCOMPARE(open_->picture()->pos(), rest);
  QCOMPARE(clicked.count(), 1);
  // Released elsewhere: no command.
  QTest::mousePress(open_, Qt::LeftButton, {}, open_->picture()->geometry().center());
  QTest::mouseRelease(open_, Qt::LeftButton, {}, QPoint(-20, -20));
  QCOMPARE(clicked.count(), 1);
  // A disabled command does nothing.
  open_->setEnabled(false);
  QTest::mouseClick(open_, Qt::LeftButton, {}, onCaption);
  QCOMPARE(clicked.count(), 1);

  // The mouse over a button lights it.
  QTest::mouseMove(after_, after_->rect().center());
  QTRY_VERIFY(after_->hovered());
  QTest::mouseMove(bar_.get(), QPoint(590, 20));
  QTRY_VERIFY(!after_->hovered());
}

}  // namespace vellox

VELLOX_UI_TEST_MAIN(vellox::ToolTabBarTest)
#include "tool_tab_bar_test.moc"
