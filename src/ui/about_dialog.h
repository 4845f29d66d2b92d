#pragma once
// The about window: the program's title, version and presentation, links to
// the web site, the contact address and the donation page. Closing it, and
// clicking the donation picture, leave time stamps in the per-user store that
// the reminder at closing reads.

#include <QDialog>
#include <QUrl>

#include "present/interface_strings.h"

class QLabel;
class QPushButton;

namespace vellox {

// Where the about window's links lead; set when the program is built.
struct AboutLinks {
  QUrl site;
  QString email;
  QUrl donation;
  static AboutLinks defaultLinks();
};

class AboutDialog : public QDialog {
  Q_OBJECT

 public:
  AboutDialog(const InterfaceStrings& strings, AboutLinks links = AboutLinks::defaultLinks(),
              QWidget* parent = nullptr);

  QLabel* version() const { return version_; }
  QLabel* site() const { return site_; }
  QLabel* email() const { return email_; }
  QLabel* donation() const { return donation_; }
  QLabel* donationCaption() const { return donationCaption_; }
  QPushButton* closeButton() const { return close_; }

  // Stamps "A propos" on every way out (the button, Esc, the title bar).
  void done(int result) override;

 signals:
  // An address for the desktop to open (a web page, a mail to write).
  void openRequested(const QUrl& url);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void donate();
  void stamp(const char* name);

  std::string title_;
  AboutLinks links_;
  QLabel* version_;
  QLabel* site_;
  QLabel* email_;
  QLabel* donation_;
  QLabel* donationCaption_;
  QPushButton* close_;
};

}  // namespace vellox
