#pragma once
// A publisher in a test: a key pair, a local server, signed control files and
// the published files, plus the helpers that wait for the updater's answers.

#include <sys/types.h>

#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "local_http_server.h"
#include "support/test_support.h"
#include "updater/update_checker.h"
#include "updater/update_installer.h"
#include "updater/update_signature.h"

namespace vellox::testing {

class UpdateSite {
 public:
  UpdateSite() : keys_(MakeKeyPair()) {}

  LocalHttpServer& Server() { return server_; }
  std::string PublicKeyText() const { return ToBase64(keys_.publicKey.data(), keys_.publicKey.size()); }
  const SecretKey& Secret() const { return keys_.secretKey; }

  // Serves the bytes at /files/<name>, blanks sent as %20, and gives the
  // control-file entry that publishes them.
  UpdateEntry Publish(const std::string& description, const std::string& name, const std::string& bytes,
                      const std::string& subFolder = {}) {
    const QByteArray target = "/files/" + QByteArray::fromStdString(name).replace(" ", "%20");
    server_.Serve(target, QByteArray::fromStdString(bytes));
    return {description, server_.Url("/files/").toStdString() + name, subFolder, Sha256Hex(bytes),
            static_cast<long long>(bytes.size())};
  }

  static std::string ControlText(const std::string& version, const std::string& program,
                                 const std::vector<UpdateEntry>& entries) {
    std::string text = "[update]\r\nnewversion=" + version + "\r\nlocalversion=" + program +
                       "\r\n[files]\r\ncount=" + std::to_string(entries.size()) + "\r\n";
    for (size_t i = 0; i < entries.size(); ++i)
      text += "[file" + std::to_string(i + 1) + "]\r\ndescr=" + entries[i].description + "\r\nurl=" +
              entries[i].url + "\r\nrep=" + entries[i].subFolder + "\r\nsha256=" + entries[i].sha256 +
              "\r\nsize=" + std::to_string(entries[i].size) + "\r\n";
    return text;
  }

  // Serves the control file at /control.ini and its signature at /control.ini.sig.
  void PublishControl(const std::string& text) {
    server_.Serve("/control.ini", QByteArray::fromStdString(text));
    server_.Serve("/control.ini.sig", QByteArray::fromStdString(SignDetached(text, keys_.secretKey)));
  }
  std::string ControlUrl() const { return server_.Url("/control.ini").toStdString(); }

 private:
  KeyPair keys_;
  LocalHttpServer server_;
};

// The arguments of the next emission of the signal.
template <typename Source, typename Signal>
QList<QVariant> WaitForSignal(Source& source, Signal signal) {
  QSignalSpy spy(&source, signal);
  if (!spy.wait(20000)) qFatal("no answer within 20 s");
  return spy.takeFirst();
}

inline CheckResult RunCheck(CheckRequest request) {
  QNetworkAccessManager network;
  UpdateChecker checker(network);
  checker.start(std::move(request));
  return WaitForSignal(checker, &UpdateChecker::finished).at(0).value<CheckResult>();
}

inline InstallReport RunInstall(InstallPlan plan) {
  QNetworkAccessManager network;
  UpdateInstaller installer(network);
  installer.start(std::move(plan));
  return WaitForSignal(installer, &UpdateInstaller::finished).at(0).value<InstallReport>();
}

// Every file below a folder with its bytes, by relative path.
inline std::map<std::string, std::string> Snapshot(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string relative = std::filesystem::relative(entry.path(), folder).string();
    files[relative] = entry.is_regular_file() ? ReadFile(entry.path().string()) : "<folder>";
  }
  return files;
}

// Starts a copy of a test program and waits until it runs from its file.
class RunningProgram {
 public:
  explicit RunningProgram(const std::string& path) {
    const std::string log = path.substr(0, path.rfind('/') + 1) + "started.log";
    const size_t before = ReadFile(log).size();
    process_.start(QString::fromStdString(path), {});
    if (!process_.waitForStarted(5000)) qFatal("test program did not start");
    if (!QTest::qWaitFor([&] { return ReadFile(log).size() != before; }, 10000))
      qFatal("test program did not note its start");
  }
  ~RunningProgram() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }
  pid_t Pid() const { return static_cast<pid_t>(process_.processId()); }
  bool EndsWithin(int milliseconds) {
    return process_.state() == QProcess::NotRunning || process_.waitForFinished(milliseconds);
  }
  bool Running() const { return process_.state() == QProcess::Running; }

 private:
  QProcess process_;
};

}  // namespace vellox::testing
