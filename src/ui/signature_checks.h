#pragma once
// Checks the signatures of the message shown, off the GUI thread: one
// worker at a time runs a message's checks in page order and hands each
// status back on the GUI thread as it ends. Starting the checks of another
// message abandons those running: their results are never handed back.

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "mail/crypto/crypto_options.h"
#include "present/extracted_message.h"

namespace vellox {

class SignatureChecks : public QObject {
  Q_OBJECT

 public:
  using Done = std::function<void(const PendingSignature& frame, std::vector<SignatureStatus> statuses)>;

  SignatureChecks(Done done, QObject* parent = nullptr);
  // Waits for the worker's current check (offline checks take well under a
  // second; a hung verifier is cancelled at CryptoOptions::VerifyLimit).
  ~SignatureChecks() override;

  void start(std::vector<PendingSignature> frames, CryptoOptions options = {});
  // Whatever runs is abandoned.
  void cancel();

 signals:
  // Every check of the checks started last has ended.
  void finished();

 private:
  struct Shared;
  void deliver(unsigned generation, const PendingSignature& frame, std::vector<SignatureStatus> statuses,
               bool last);

  Done done_;
  std::shared_ptr<Shared> shared_;
  struct Worker {
    std::shared_ptr<std::atomic<bool>> Ended;
    std::jthread Thread;
  };
  std::vector<Worker> workers_;
};

}  // namespace vellox
