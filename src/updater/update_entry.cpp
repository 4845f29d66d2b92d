/*
 * Checks and reshapes the fields of one control-file entry before the installer uses them.
 * ParseFileSize, LocalFileName, RequestUrl and SafeSubFolder each turn one raw field into the form
 * the installer needs. RefusalReason runs the address, name, folder, digest and size checks in
 * that order and returns the first failure as a French clause.
 */
#include "updater/update_entry.h"

#include <charconv>

#include "shared/text_util.h"
#include "updater/update_signature.h"

namespace vellox {

long long ParseFileSize(std::string_view text) {
  text = Trim(text);
  long long size = -1;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, size);
  // "1234" gives 1234, while "", "-5", "12kb" and a number too large for long long (from_chars
  // reports it out of range) all give -1.
  if (text.empty() || text.front() == '-' || error != std::errc() || stop != end) return -1;
  return size;
}

std::string LocalFileName(std::string_view url) {
  const size_t cut = url.find_last_of("/\\:");
  return std::string(cut == std::string_view::npos ? url : url.substr(cut + 1));
}

std::string RequestUrl(std::string_view url) {
  std::string request;
  for (const char c : url) {
    if (c == ' ')
      request += "%20";
    else
      request += c;
  }
  return request;
}

bool IsAllowedAddress(std::string_view url, bool allowHttp) {
  return StartsText(url, "https://") || (allowHttp && StartsText(url, "http://"));
}

// A leading separator marks an absolute path and is refused at once, before any part is read.
std::optional<std::string> SafeSubFolder(std::string_view rep) {
  if (!rep.empty() && (rep.front() == '/' || rep.front() == '\\')) return std::nullopt;
  std::string folder;
  while (!rep.empty()) {
    const size_t cut = rep.find_first_of("/\\");
    const std::string_view part = rep.substr(0, cut);
    rep = cut == std::string_view::npos ? std::string_view() : rep.substr(cut + 1);
    // Empty and "." parts are dropped, so "./a\b//c" gives "a/b/c".
    if (part.empty() || part == ".") continue;
    // A drive letter is as absolute as a leading "/".
    if (part == ".." || part.find(':') != std::string_view::npos) return std::nullopt;
    if (!folder.empty()) folder += '/';
    folder += part;
  }
  return folder;
}

std::optional<std::string> RefusalReason(const UpdateEntry& entry, bool allowHttp) {
  if (!IsAllowedAddress(entry.url, allowHttp)) return "son adresse n'est pas en https";
  const std::string name = LocalFileName(entry.url);
  bool control = false;
  // Any control character in the name, a tab or a line break included, refuses the entry.
  for (const unsigned char c : name) control = control || c < 0x20 || c == 0x7F;
  if (name.empty() || name == "." || name == ".." || control)
    return "son adresse ne se termine pas par un nom de fichier valable";
  if (!SafeSubFolder(entry.subFolder))
    return "son dossier \"" + entry.subFolder + "\" sort du dossier du programme";
  if (!IsSha256Hex(entry.sha256)) return "le fichier de contrôle ne donne pas son empreinte sha256";
  // Without a length, nothing would stop a server that never ends the file.
  if (entry.size < 0) return "le fichier de contrôle ne donne pas sa taille";
  return std::nullopt;
}

}  // namespace vellox
