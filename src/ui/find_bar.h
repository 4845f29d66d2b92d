#pragma once
// The bar under the message that finds text in it: a search box, previous
// and next, match case, and how many matches there are. Enter goes to the
// next match, Shift+Enter to the previous one, Esc closes the bar.

#include <QWebEnginePage>
#include <QWidget>

#include "present/interface_strings.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace vellox {

class FindBar : public QWidget {
  Q_OBJECT

 public:
  FindBar(const InterfaceStrings& strings, QWidget* parent = nullptr);

  // Shows the bar with its text selected, ready for typing.
  void open();

  QLineEdit* searchBox() const { return box_; }
  QCheckBox* matchCase() const { return matchCase_; }
  QLabel* count() const { return count_; }

 public slots:
  // What the page found: the active match (from 1) of `matches`.
  void showResult(int active, int matches);
  // Searches again for the text in the box, as for a new document.
  void refresh();

 signals:
  // Find `text` from the current match on (backward with FindBackward); an
  // empty text clears the highlights.
  void findRequested(const QString& text, QWebEnginePage::FindFlags flags);
  void closed();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void find(bool backward);
  void closeBar();

  const InterfaceStrings& strings_;
  QLineEdit* box_;
  QToolButton* previous_;
  QToolButton* next_;
  QCheckBox* matchCase_;
  QLabel* count_;
};

}  // namespace vellox
