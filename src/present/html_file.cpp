/*
 * Reads an HTML file as UTF-8 text for the message view. ReadUpToNul gets the bytes. ToUtf8 keeps
 * them when they are valid UTF-8, else converts them from the charset the first charset-naming
 * <meta> declares. PrepareHtmlFile then sets CR LF line ends and replaces the first "<head>" with
 * one that carries a UTF-8 content-type declaration, so the document states its new encoding.
 */
#include "present/html_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <system_error>

#include "shared/text_util.h"
#include "mail/text_encoding.h"
#include "mail/utf8_text.h"

namespace vellox {
namespace {

constexpr std::string_view kUtf8Content = "content=\"text/html; charset=utf-8\"";
constexpr std::string_view kUtf8Declaration =
    "<head><META content=\"text/html; charset=utf-8\" http-equiv=Content-Type>";

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

[[noreturn]] void ThrowFileError(int error, const std::string& what,
                                 const std::filesystem::path& fileName) {
  throw std::system_error(error, std::generic_category(),
                          what + " \"" + fileName.string() + "\"");
}

// The file's bytes up to its first NUL byte.
std::string ReadUpToNul(const std::filesystem::path& fileName) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(fileName.c_str(), "rb"));
  if (!file) ThrowFileError(errno, "Cannot open file", fileName);
  std::string bytes;
  char buffer[65536];
  while (true) {
    size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
    // A NUL ends the text: the bytes before it in this chunk are kept and the rest of the file is
    // not read.
    if (const void* nul = std::memchr(buffer, '\0', got)) {
      bytes.append(buffer, static_cast<const char*>(nul) - buffer);
      break;
    }
    bytes.append(buffer, got);
    // A short read means end of file or an error; ferror tells them apart.
    if (got < sizeof buffer) {
      if (std::ferror(file.get())) ThrowFileError(errno, "Cannot read file", fileName);
      break;
    }
  }
  return bytes;
}

bool IsTagNameEnd(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '/';
}

// The charset named by the first <meta> tag that names one ("charset=" as its
// own attribute or inside a content value), empty when none does.
std::string DeclaredCharset(std::string_view text) {
  for (size_t meta = FindText(text, "<meta"); meta != std::string_view::npos;
       meta = FindText(text, "<meta", meta + 5)) {
    size_t nameEnd = meta + 5;
    // A space, tab, line end, form feed or "/" must follow "<meta", so "<metadata" is passed over.
    if (nameEnd >= text.size() || !IsTagNameEnd(text[nameEnd])) continue;
    size_t tagEnd = text.find('>', nameEnd);
    std::string_view tag = text.substr(nameEnd, tagEnd == std::string_view::npos
                                                    ? std::string_view::npos
                                                    : tagEnd - nameEnd);
    // With no ">" the tag runs to the end of the text. A "charset" not followed by "=" (after
    // spaces or tabs) is skipped; in content="text/html; charset=windows-1252" the value read is
    // windows-1252.
    for (size_t at = FindText(tag, "charset"); at != std::string_view::npos;
         at = FindText(tag, "charset", at + 7)) {
      size_t pos = at + 7;
      while (pos < tag.size() && (tag[pos] == ' ' || tag[pos] == '\t')) ++pos;
      if (pos >= tag.size() || tag[pos] != '=') continue;
      ++pos;
      while (pos < tag.size() && (tag[pos] == ' ' || tag[pos] == '\t')) ++pos;
      if (pos < tag.size() && (tag[pos] == '"' || tag[pos] == '\'')) ++pos;
      // The value stops at a quote, white space, ";", ">" or "/"; an empty value lets the search
      // continue.
      size_t end = tag.find_first_of("\"' \t\r\n;>/", pos);
      std::string_view value =
          tag.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
      if (!value.empty()) return std::string(value);
    }
  }
  return {};
}


// A label that cannot describe a file in which "charset=" was found as ASCII.
bool IsAsciiIncompatible(std::string_view label) {
  return StartsText(label, "utf-16") || StartsText(label, "utf-32") ||
         StartsText(label, "ucs-2") || StartsText(label, "ucs-4") ||
         StartsText(label, "unicode");
}


std::string ToUtf8(std::string bytes) {
  if (IsValidUtf8(bytes)) return bytes;
  std::string label = DeclaredCharset(bytes);
  // The "charset=" was found as single-byte text, so a UTF-16 or UTF-32 label cannot describe the
  // file, and the empty label's fallback is used.
  if (IsAsciiIncompatible(label)) label.clear();
  // An empty, unknown or Latin-1 label reads as windows-1252.
  return CharsetToUtf8(label, bytes);
}

}  // namespace

std::string PrepareHtmlFile(const std::filesystem::path& fileName) {
  std::string text = WithCrLfLineEnds(ToUtf8(ReadUpToNul(fileName)));
  // A file of only white space gives "" and gets no declaration.
  if (Trim(text).empty()) return {};

  // Skipped when the text already holds this UTF-8 content value; a text without "<head>" is left
  // as it is.
  if (FindText(text, kUtf8Content) == std::string::npos) {
    size_t head = FindText(text, "<head>");
    if (head != std::string::npos) text.replace(head, 6, kUtf8Declaration);
  }
  return text;
}

}  // namespace vellox
