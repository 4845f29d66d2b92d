#pragma once
// The green band at the top of the updater: the logo and the product name,
// centred together.

#include <QFrame>

class QLabel;

namespace vellox {

class TitleBand : public QFrame {
  Q_OBJECT

 public:
  explicit TitleBand(QWidget* parent = nullptr);

  void setTitle(const QString& title);
  QString title() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void placeContent();

  QLabel* logo_;
  QLabel* title_;
};

// The updater's 32-pixel logo, drawn rather than shipped as a file.
QPixmap UpdaterLogo();

}  // namespace vellox
