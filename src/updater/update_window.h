#pragma once
// The updater's window: tells whether the program it looks after is current,
// and installs the published version on request.

#include <sys/types.h>

#include <QNetworkAccessManager>
#include <QTimer>
#include <QWidget>

#include <string>
#include <vector>

#include "updater/update_checker.h"
#include "updater/update_installer.h"
#include "updater/update_settings.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace vellox {

class TitleBand;

struct UpdaterStart {
  std::string updaterFile;  // full path of the running updater
  pid_t viewerPid = 0;      // from the command line; 0 when not started by the viewer
  std::string openFile;     // the file the viewer shows, reopened when it is started again
};

class UpdateWindow : public QWidget {
  Q_OBJECT

 public:
  explicit UpdateWindow(UpdaterStart start, QWidget* parent = nullptr);
  ~UpdateWindow() override;

  // Checks again; the first check runs by itself a second after the window
  // is first shown.
  void checkForUpdate();

 signals:
  // After each check, once the window shows its outcome.
  void checkDone();
  // After each installation, once its messages were shown and before the check
  // that follows it.
  void installDone();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void checkFinished(const CheckResult& result);
  void installClicked();
  void showProgress(qint64 received, qint64 total);
  void installFinished(const InstallReport& report);
  void closeClicked();
  QString productName() const;

  UpdaterStart start_;
  UpdateSettings settings_;
  std::string folder_;  // the updater's folder, ending with "/"
  std::string productName_;
  std::string installedVersion_;
  std::string downloadRoot_;
  bool systemWide_ = false;
  bool closeRequested_ = false;
  bool firstShow_ = true;
  std::vector<UpdateEntry> entries_;

  QNetworkAccessManager network_;
  UpdateChecker checker_;
  UpdateInstaller installer_;
  QTimer busyTimer_;

  TitleBand* band_;
  QLabel* status_;
  QLabel* publishedLabel_;
  QLabel* installedLabel_;
  QProgressBar* progress_;
  QPushButton* installButton_;
  QPushButton* closeButton_;
};

}  // namespace vellox
