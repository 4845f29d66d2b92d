// vellox-publish: the publisher's side of the updater. Makes the key pair,
// writes the control file of a release, signs it, and prints the digests.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "shared/file_copy.h"
#include "shared/file_names.h"
#include "shared/unique_fd.h"
#include "updater/update_signature.h"

namespace {

using namespace vellox;

constexpr const char* kUsage =
    "usage:\n"
    "  vellox-publish keygen SECRET_KEY_FILE\n"
    "      makes a key pair: the secret key goes to the new file (mode 0600),\n"
    "      the line for update.ini is printed (PublicKey=...)\n"
    "  vellox-publish control VERSION PROGRAM BASE_URL FILE[@FOLDER]...\n"
    "      prints a control file publishing the files at BASE_URL[/FOLDER]/NAME,\n"
    "      for the program file PROGRAM (the localversion setting)\n"
    "  vellox-publish sign SECRET_KEY_FILE CONTROL_FILE\n"
    "      writes the signature CONTROL_FILE.sig\n"
    "  vellox-publish verify PUBLIC_KEY CONTROL_FILE\n"
    "      checks CONTROL_FILE.sig against the base64 public key\n"
    "  vellox-publish sha256 FILE...\n"
    "      prints the sha256 and size lines of each file for its section of the control file\n";

// Reads the bytes unchanged. It returns nullopt only when the file cannot be opened or reading
// fails, so an empty file gives an empty string.
std::optional<std::string> ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

// Prints to stderr with the tool's prefix and returns status 1, so that each command can simply
// return Fail(...).
int Fail(const std::string& message) {
  std::cerr << "vellox-publish: " << message << "\n";
  return 1;
}

int KeyGen(const std::string& secretFile) {
  // O_EXCL refuses an existing file, so an old secret key is never overwritten; the 0600 mode
  // applies only at creation, reduced by the umask.
  UniqueFd out(open(secretFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (!out.Valid()) return Fail("cannot create " + secretFile + " (it must not exist yet)");
  const KeyPair pair = MakeKeyPair();
  if (!WriteAll(out.Get(), ToBase64(pair.secretKey.data(), pair.secretKey.size()) + "\n") ||
      close(out.Release()) != 0)
    return Fail("cannot write " + secretFile);
  // The public key is printed only after the secret key has been written and closed.
  std::cout << "PublicKey=" << ToBase64(pair.publicKey.data(), pair.publicKey.size()) << "\n";
  return 0;
}

// args holds VERSION, PROGRAM and BASE_URL, then the file specifications; main guarantees at least
// the first three.
int Control(const std::vector<std::string>& args) {
  const std::string& version = args[0];
  const std::string& program = args[1];
  std::string base = args[2];
  while (!base.empty() && base.back() == '/') base.pop_back();
  std::string text = "[update]\nnewversion=" + version + "\nlocalversion=" + program + "\n\n[files]\ncount=" +
                     std::to_string(args.size() - 3) + "\n";
  for (size_t i = 3; i < args.size(); ++i) {
    // The last '@' splits the argument: "build/v@bin" gives the path "build/v" and the folder
    // "bin", and the URL becomes BASE/bin/v.
    const size_t at = args[i].rfind('@');
    const std::string path = at == std::string::npos ? args[i] : args[i].substr(0, at);
    const std::string folder = at == std::string::npos ? "" : args[i].substr(at + 1);
    const std::optional<std::string> digest = Sha256OfFile(path);
    // Any unreadable file stops the command before anything is printed, because the text is
    // written only once every file has been read.
    if (!digest) return Fail("cannot read " + path);
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error) return Fail("cannot read " + path);
    const std::string name = BaseName(path);
    text += "\n[file" + std::to_string(i - 2) + "]\ndescr=" + name + "\nurl=" + base + "/" +
            (folder.empty() ? "" : folder + "/") + name + "\nrep=" + folder + "\nsha256=" + *digest +
            "\nsize=" + std::to_string(size) + "\n";
  }
  std::cout << text;
  return 0;
}

int Sign(const std::string& secretFile, const std::string& controlFile) {
  const std::optional<std::string> secretText = ReadWhole(secretFile);
  if (!secretText) return Fail("cannot read " + secretFile);
  const std::optional<SecretKey> secret = DecodeSecretKey(*secretText);
  if (!secret) return Fail(secretFile + " does not hold a secret key");
  const std::optional<std::string> control = ReadWhole(controlFile);
  if (!control) return Fail("cannot read " + controlFile);
  // If the file cannot be opened, the writes that follow set the stream's error state, which the
  // flush check then reports.
  std::ofstream out(controlFile + ".sig", std::ios::binary | std::ios::trunc);
  // The signature covers the control file's bytes exactly as read, so any later change to that
  // file breaks it.
  out << SignDetached(*control, *secret) << "\n";
  if (!out.flush()) return Fail("cannot write " + controlFile + ".sig");
  return 0;
}

int Verify(const std::string& publicKey, const std::string& controlFile) {
  const std::optional<PublicKey> key = DecodePublicKey(publicKey);
  if (!key) return Fail("not a base64 public key: " + publicKey);
  const std::optional<std::string> control = ReadWhole(controlFile);
  const std::optional<std::string> signature = ReadWhole(controlFile + ".sig");
  if (!control || !signature) return Fail("cannot read " + controlFile + " and its .sig");
  // The .sig content is passed as read, including the newline that Sign appends.
  if (!VerifyDetached(*control, *signature, *key)) return Fail("BAD signature: " + controlFile);
  std::cout << "good signature: " << controlFile << "\n";
  return 0;
}

int Digests(const std::vector<std::string>& files) {
  for (const std::string& file : files) {
    const std::optional<std::string> digest = Sha256OfFile(file);
    if (!digest) return Fail("cannot read " + file);
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error) return Fail("cannot read " + file);
    // A ';' line naming the file comes before its sha256 and size lines.
    std::cout << "; " << file << "\nsha256=" << *digest << "\nsize=" << size << "\n";
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (!InitSignatures()) return Fail("libsodium cannot start");
  // Skips the program name and the command; with argc 1 the range is empty, and min keeps its
  // start within argv.
  const std::vector<std::string> args(argv + std::min(argc, 2), argv + argc);
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "keygen" && args.size() == 1) return KeyGen(args[0]);
  if (command == "control" && args.size() >= 3) return Control(args);
  if (command == "sign" && args.size() == 2) return Sign(args[0], args[1]);
  if (command == "verify" && args.size() == 2) return Verify(args[0], args[1]);
  if (command == "sha256" && !args.empty()) return Digests(args);
  // An unknown command or a wrong argument count prints the usage and returns 2, apart from Fail's
  // 1.
  std::cerr << kUsage;
  return 2;
}
