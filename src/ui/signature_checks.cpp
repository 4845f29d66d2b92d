#include "ui/signature_checks.h"

#include <QMetaObject>

#include <atomic>
#include <mutex>

namespace vellox {

// What the workers share with the object: its address while it lives, and
// the generation of the checks it waits for.
struct SignatureChecks::Shared {
  std::mutex Lock;
  SignatureChecks* Owner;
  std::atomic<unsigned> Generation{0};
};

SignatureChecks::SignatureChecks(Done done, QObject* parent)
    : QObject(parent), done_(std::move(done)), shared_(std::make_shared<Shared>()) {
  shared_->Owner = this;
}

SignatureChecks::~SignatureChecks() {
  {
    const std::lock_guard lock(shared_->Lock);
    shared_->Owner = nullptr;
  }
  ++shared_->Generation;
  workers_.clear();  // each asked to stop, then joined
}

void SignatureChecks::cancel() {
  ++shared_->Generation;
  for (Worker& worker : workers_) worker.Thread.request_stop();
}

void SignatureChecks::start(std::vector<PendingSignature> frames, CryptoOptions options) {
  cancel();
  // Workers of earlier messages that have ended are joined at once; one
  // still in a check ends after it.
  std::erase_if(workers_, [](const Worker& worker) { return worker.Ended->load(); });
  if (frames.empty()) return;
  const unsigned generation = shared_->Generation.load();
  auto ended = std::make_shared<std::atomic<bool>>(false);
  std::jthread thread([shared = shared_, ended, generation, frames = std::move(frames),
                       options = std::move(options)](std::stop_token stop) {
    struct MarkEnded {
      std::atomic<bool>& Flag;
      ~MarkEnded() { Flag = true; }
    } mark{*ended};
    for (size_t i = 0; i < frames.size() && !stop.stop_requested(); ++i) {
      std::vector<SignatureStatus> statuses = RunSignatureCheck(frames[i].Check, options);
      const std::lock_guard lock(shared->Lock);
      if (shared->Owner == nullptr || shared->Generation != generation) return;
      // Queued: run on the GUI thread, dropped if the owner goes first.
      QMetaObject::invokeMethod(
          shared->Owner,
          [owner = shared->Owner, generation, frame = frames[i], statuses = std::move(statuses),
           last = i + 1 == frames.size()]() mutable {
            owner->deliver(generation, frame, std::move(statuses), last);
          },
          Qt::QueuedConnection);
    }
  });
  workers_.push_back({std::move(ended), std::move(thread)});
}

void SignatureChecks::deliver(unsigned generation, const PendingSignature& frame,
                              std::vector<SignatureStatus> statuses, bool last) {
  if (generation != shared_->Generation) return;
  done_(frame, std::move(statuses));
  if (last) emit finished();
}

}  // namespace vellox
