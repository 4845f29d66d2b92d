#pragma once
// The header rows above the message: From, To, Cc, Bcc, Subject and, at the
// right of the From row, the date. Values are read-only single-line fields:
// they can be selected and copied, not changed. Empty Cc and Bcc rows are
// hidden, and the value column starts after the widest shown caption.

#include <QWidget>

#include <string>

#include "present/header_texts.h"
#include "present/interface_strings.h"

class QLabel;
class QLineEdit;

namespace vellox {

class HeaderBlock : public QWidget {
  Q_OBJECT

 public:
  HeaderBlock(const InterfaceStrings& strings, QWidget* parent = nullptr);

  void setTexts(const HeaderTexts& texts);

  // The value column's left edge.
  int valueColumn() const { return valueColumn_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Row {
    QLabel* caption;
    QLineEdit* value;
  };

  Row makeRow(const std::string& caption, const char* name);
  // Heights and the Cc/Bcc rows from the texts, then the value column.
  void arrange();
  // Positions that follow the width: the date at the right, the subject's width.
  void placeRows();

  Row from_, to_, cc_, bcc_, subject_, date_;
  int valueColumn_ = 54;
};

}  // namespace vellox
