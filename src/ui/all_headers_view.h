#pragma once
// Every header field of the message, one per row, name and value, in the
// order the message has them: shown in place of the header rows when a
// person asks for all the headers.

#include <QTextBrowser>

#include <vector>

#include "present/extracted_message.h"

namespace vellox {

class AllHeadersView : public QTextBrowser {
  Q_OBJECT

 public:
  explicit AllHeadersView(QWidget* parent = nullptr);

  void setFields(const std::vector<HeaderField>& fields);
  // The fields as text, "Name: value" lines.
  QString fieldsText() const;

  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  std::vector<HeaderField> fields_;
};

}  // namespace vellox
