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
  file_ = bar_->AddTab("Fichier");
  tools_ = bar_->AddTab("Outils");
  open_ = new ToolButton("Open", toolPicture("open"), file_->Sheet());
  new ToolSeparator(file_->Sheet());
  wide_ = new ToolButton("A much longer caption", toolPicture("print"), file_->Sheet());
  after_ = new ToolButton("Fermer", toolPicture("close"), file_->Sheet());
  bar_->show();
  QVERIFY(QTest::qWaitForWindowExposed(bar_.get()));
}

void ToolTabBarTest::cleanup() { bar_.reset(); }

void ToolTabBarTest::clickingATabSwitchesPagesAndColours() {
  const ToolTabBar::Palette colours = bar_->Colours();
  QCOMPARE(file_->geometry(), QRect(4, 8, 80, 33));
  QCOMPARE(tools_->geometry(), QRect(88, 8, 80, 33));
  QVERIFY(file_->Sheet()->isVisible());
  QVERIFY(!tools_->Sheet()->isVisible());
  QCOMPARE(file_->Background(), colours.ActiveTab);
  QCOMPARE(tools_->Background(), colours.Tab);

  QTest::mouseClick(tools_, Qt::LeftButton);
  QCOMPARE(bar_->ActiveIndex(), 1);
  QVERIFY(tools_->Sheet()->isVisible());
  QVERIFY(!file_->Sheet()->isVisible());
  QCOMPARE(tools_->Background(), colours.ActiveTab);
  QCOMPARE(tools_->TextColour(), colours.ActiveTabText);
  QCOMPARE(file_->Background(), colours.Tab);
  QCOMPARE(file_->TextColour(), colours.TabText);

  // The active tab again: nothing changes.
  QSignalSpy changed(bar_.get(), &ToolTabBar::activeIndexChanged);
  QTest::mouseClick(tools_, Qt::LeftButton);
  QCOMPARE(bar_->ActiveIndex(), 1);
  QVERIFY(tools_->Sheet()->isVisible());
  QCOMPARE(changed.count(), 0);
}

void ToolTabBarTest::hoverLightsOnlyTheInactiveTab() {
  ToolTabBar::Palette colours;
  colours.Tab = colours.Hover = colours.ActiveTabText = QColor(128, 128, 128);
  colours.HoverText = QColor(255, 166, 0);
  bar_->SetColours(colours);

  QTest::mouseMove(tools_, tools_->rect().center());
  QTRY_COMPARE(tools_->TextColour(), QColor(255, 166, 0));
  QTest::mouseMove(bar_.get(), QPoint(500, 20));
  QTRY_COMPARE(tools_->TextColour(), QColor(Qt::white));
  QTest::mouseMove(file_, file_->rect().center());
  QTest::qWait(50);
  QCOMPARE(file_->TextColour(), colours.ActiveTabText);
  QCOMPARE(file_->Background(), colours.ActiveTab);
}

void ToolTabBarTest::buttonsFollowTheirCaptionsAndActOnRelease() {
  // Pages are 86 pixels high, so buttons are 66 high and at least 50 wide.
  QCOMPARE(file_->Sheet()->height(), 86);
  QCOMPARE(open_->geometry(), QRect(8, 10, 50, 66));
  // A separator 9 wide, then a button as wide as its caption needs, and the
  // next one right after it.
  QCOMPARE(wide_->x(), 8 + 50 + 9);
  QVERIFY(wide_->CaptionWidth() > 46);
  QCOMPARE(wide_->width(), wide_->CaptionWidth() + 4);
  QCOMPARE(after_->x(), wide_->x() + wide_->width());

  QSignalSpy clicked(open_, &ToolButton::clicked);
  const QPoint rest = open_->Picture()->pos();
  // Pressing on the caption sinks the picture until release, which clicks.
  const QPoint onCaption = open_->Label()->geometry().center();
  QTest::mousePress(open_, Qt::LeftButton, {}, onCaption);
  QCOMPARE(open_->Picture()->pos(), rest + QPoint(1, 1));
  QCOMPARE(clicked.count(), 0);
  QTest::mouseRelease(open_, Qt::LeftButton, {}, onCaption);
  QCOMPARE(open_->Picture()->pos(), rest);
  QCOMPARE(clicked.count(), 1);
  // Released elsewhere: no command.
  QTest::mousePress(open_, Qt::LeftButton, {}, open_->Picture()->geometry().center());
  QTest::mouseRelease(open_, Qt::LeftButton, {}, QPoint(-20, -20));
  QCOMPARE(clicked.count(), 1);
  // A disabled command does nothing.
  open_->setEnabled(false);
  QTest::mouseClick(open_, Qt::LeftButton, {}, onCaption);
  QCOMPARE(clicked.count(), 1);

  // The mouse over a button lights it.
  QTest::mouseMove(after_, after_->rect().center());
  QTRY_VERIFY(after_->Hovered());
  QTest::mouseMove(bar_.get(), QPoint(590, 20));
  QTRY_VERIFY(!after_->Hovered());
}

}  // namespace vellox

VELLOX_UI_TEST_MAIN(vellox::ToolTabBarTest)
#include "tool_tab_bar_test.moc"
