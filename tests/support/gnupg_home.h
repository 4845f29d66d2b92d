#pragma once
// A temporary GnuPG home for tests of signatures and encryption: the tools
// (gpg, gpgsm, openssl) run with it as GNUPGHOME, and the agent they start
// is stopped when it goes, so that no test leaves a process behind.

#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "support/test_support.h"

namespace vellox::testing {

// gpg as the tests run it: no prompt, keys without a passphrase.
inline constexpr const char* kQuietGpg = "gpg --batch --yes --pinentry-mode loopback --passphrase '' ";

class GnupgHome {
 public:
  GnupgHome() {
    ::chmod(folder_.Path().c_str(), 0700);  // gpg warns about a home others can read
    home_ = folder_.Path().substr(0, folder_.Path().size() - 1);
  }
  ~GnupgHome() { Shell("gpgconf --kill all"); }
  GnupgHome(const GnupgHome&) = delete;
  GnupgHome& operator=(const GnupgHome&) = delete;

  const std::string& Home() const { return home_; }
  std::string operator/(const std::string& name) const { return folder_ / name; }

  // Runs `command` with the home set and in the home folder; its exit code.
  int Shell(const std::string& command) const {
    const std::string line = "cd '" + home_ + "' && GNUPGHOME='" + home_ + "' " + command +
                             " >>'" + home_ + "/tools.log' 2>&1";
    return std::system(line.c_str());
  }
  // As Shell, but throws when the command fails: for setting up.
  void Run(const std::string& command) const {
    if (Shell(command) != 0)
      throw std::runtime_error("failed: " + command + "\n" + ReadFile(home_ + "/tools.log"));
  }
  // What `command` writes on its standard output.
  std::string Output(const std::string& command) const {
    const std::string line = "cd '" + home_ + "' && GNUPGHOME='" + home_ + "' " + command + " 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(line.c_str(), "r"), pclose);
    std::string out;
    std::array<char, 4096> buffer;
    size_t got;
    while (pipe && (got = fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0)
      out.append(buffer.data(), got);
    return out;
  }

  // A key that signs, with a subkey that encrypts, no passphrase; its
  // fingerprint.
  std::string MakeOpenPgpKey(const std::string& userId) const {
    const std::string quiet = "gpg --batch --pinentry-mode loopback --passphrase '' ";
    Run(quiet + "--quick-gen-key '" + userId + "' ed25519 sign never");
    std::string fingerprint;
    const std::string listing = Output("gpg --batch --with-colons --list-keys '" + userId + "'");
    const size_t fpr = listing.find("\nfpr:");
    if (fpr == std::string::npos) throw std::runtime_error("no key listed for " + userId);
    const size_t start = listing.find_first_not_of(':', fpr + 5);
    fingerprint = listing.substr(start, listing.find(':', start) - start);
    Run(quiet + "--quick-add-key " + fingerprint + " cv25519 encr never");
    return fingerprint;
  }

 private:
  TempDir folder_;
  std::string home_;
};

}  // namespace vellox::testing
