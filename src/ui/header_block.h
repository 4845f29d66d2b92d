#pragma once
// The header rows above the message: From, Reply-To (when answers go
// elsewhere), To, Cc, Bcc, Subject (larger and bold) and, at the right of
// the first row, the date. Colours come from the theme, light or dark. A field the message lacks has no row. Values wrap at the window's
// edge and can be selected and copied; a long address list shows its first
// entries and "and 12 more", which opens the rest.

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "present/header_rows.h"
#include "present/interface_strings.h"

class QGridLayout;
class QLabel;

namespace vellox {

class HeaderBlock : public QWidget {
  Q_OBJECT

 public:
  // Entries an address row shows before it folds the rest.
  static constexpr int kFoldAfter = 6;

  HeaderBlock(const InterfaceStrings& strings, QWidget* parent = nullptr);

  void setRows(const HeaderRows& rows);

  // The value of a row ("from", "replyTo", "to", "cc", "bcc", "subject",
  // "date") and its caption.
  QLabel* value(const QString& name) const;
  QLabel* caption(const QString& name) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  struct Row {
    QLabel* caption;
    QLabel* value;
    std::vector<std::string> entries;  // of an address row
    bool unfolded = false;
  };

  Row* makeRow(const std::string& caption, const QString& name, int line);
  void setEntries(Row& row, std::vector<std::string> entries);
  void showEntries(Row& row);
  void setText(Row& row, const std::string& text);
  void applyColours();

  const InterfaceStrings& strings_;
  QGridLayout* grid_;
  std::vector<std::unique_ptr<Row>> rows_;  // the labels belong to the widget
  Row *from_, *replyTo_, *to_, *cc_, *bcc_, *subject_, *date_;
};

}  // namespace vellox
