#include "mail/mime/header_writer.h"

#include <algorithm>
#include <chrono>

#include "mail/mime/transfer_encoders.h"

namespace vellox {
namespace {

constexpr size_t kFoldColumn = 78;
// Bytes of text in one encoded word: its base64 (52 characters) with
// "=?utf-8?B?" and "?=" makes 64, which fits after any field name written
// here on the field's first line.
constexpr size_t kEncodedWordBytes = 39;
// Characters of value in one RFC 2231 section or in a quoted value: with
// the longest parameter name written here either stays within 78 columns.
constexpr size_t kSectionChars = 50;

constexpr std::string_view kNameChars =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890!#$%&'*+-/=?_`{}|~ ";
constexpr std::string_view kAttributeChars =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890!#$&+-.^_`{|}~";
constexpr std::string_view kHexDigits = "0123456789ABCDEF";
constexpr const char* kDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool IsPrintableAscii(std::string_view text) {
  for (unsigned char c : text)
    if (c < 0x20 || c >= 0x7F) return false;
  return true;
}

// Printable ASCII that no reader decodes as an encoded word.
bool IsPlainText(std::string_view text) {
  return IsPrintableAscii(text) && text.find("=?") == std::string_view::npos;
}

// The length of the longest run of `text` from `from` that holds at most
// `maxBytes` bytes and ends on a character boundary (at least one character).
size_t WholeCharacters(std::string_view text, size_t from, size_t maxBytes) {
  size_t end = std::min(text.size(), from + maxBytes);
  while (end < text.size() && end > from + 1 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
    --end;
  return end - from;
}

size_t CharacterLength(std::string_view text, size_t at) {
  size_t end = at + 1;
  while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  return end - at;
}

std::string EncodedWords(std::string_view text) {
  std::string out;
  for (size_t from = 0; from < text.size();) {
    const size_t length = WholeCharacters(text, from, kEncodedWordBytes);
    StringSink base64;
    Base64LineSink encoder(base64);
    encoder.Write(text.substr(from, length));
    encoder.Finish();
    const std::string& data = base64.Data();
    if (!out.empty()) out += ' ';
    out += "=?utf-8?B?" + data + "?=";
    from += length;
  }
  return out;
}

// A display name or a group's name: as it stands, quoted, or encoded.
std::string PhraseText(std::string_view name) {
  if (!IsPlainText(name)) return EncodedWords(name);
  if (name.find_first_not_of(kNameChars) == std::string_view::npos) return std::string(name);
  std::string quoted = "\"";
  for (char c : name) {
    if (c == '\\' || c == '"') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

std::string AddressText(const EmailAddress& address) {
  if (address.Name().empty() || address.Name() == address.Address()) return address.AddressPartText();
  return PhraseText(address.Name()) + " " + address.AddressPartText();
}

// Callers pass 0..99.
std::string TwoDigits(long long value) {
  return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

}  // namespace

std::string FoldedField(std::string_view name, std::string_view text) {
  // A line end inside a value from the model would end the field there.
  std::string cleaned(text);
  for (char& c : cleaned)
    if (c == '\r' || c == '\n') c = ' ';
  std::string_view value = cleaned;
  std::string out(name);
  out += ": ";
  size_t column = out.size();
  while (!value.empty()) {
    // The next piece runs to a single blank between two other characters:
    // a fold there unfolds to the same blank.
    size_t end = 0;
    for (end = 1; end < value.size(); ++end)
      if (value[end] == ' ' && value[end - 1] != ' ' && end + 1 < value.size() && value[end + 1] != ' ')
        break;
    const std::string_view piece = value.substr(0, end);
    if (column + piece.size() > kFoldColumn && column > name.size() + 2) {
      out += "\r\n";
      column = 0;
    }
    out += piece;
    column += piece.size();
    value.remove_prefix(end);
  }
  return out + "\r\n";
}

std::string UnstructuredText(std::string_view text) {
  bool plain = IsPlainText(text);
  // A word no fold can shorten past the limit of a line goes encoded.
  size_t word = 0;
  for (char c : text) {
    word = c == ' ' ? 0 : word + 1;
    if (word > kFoldColumn - 12) plain = false;
  }
  return plain ? std::string(text) : EncodedWords(text);
}

std::string AddressListField(const std::vector<EmailAddress>& list) {
  std::string out;
  for (size_t i = 0; i < list.size();) {
    if (!out.empty()) out += ", ";
    const std::string& group = list[i].Group();
    if (group.empty()) {
      out += AddressText(list[i++]);
      continue;
    }
    out += PhraseText(group) + ":";
    if (list[i].IsGroupOnly()) {
      ++i;
    } else {
      for (bool first = true; i < list.size() && list[i].Group() == group && !list[i].IsGroupOnly(); ++i) {
        out += first ? " " : ", ";
        out += AddressText(list[i]);
        first = false;
      }
    }
    out += ";";
  }
  return out;
}

std::string RfcDateText(const MailDate& date) {
  using namespace std::chrono;
  const auto clock = floor<seconds>(date.Instant + date.SenderOffset);
  const sys_days day = floor<days>(clock);
  const year_month_day ymd(day);
  const hh_mm_ss time(clock - day);
  const long long offset = date.SenderOffset.count();
  const long long size = offset < 0 ? -offset : offset;
  return std::string(kDayNames[weekday(day).c_encoding()]) + ", " +
         std::to_string(unsigned(ymd.day())) + " " + kMonthNames[unsigned(ymd.month()) - 1] + " " +
         std::to_string(int(ymd.year())) + " " + TwoDigits(time.hours().count()) + ":" +
         TwoDigits(time.minutes().count()) + ":" + TwoDigits(time.seconds().count()) + " " +
         (offset < 0 ? "-" : "+") + TwoDigits(size / 60) + TwoDigits(size % 60);
}

std::string ParameterText(std::string_view name, std::string_view value) {
  const std::string head = ";\r\n\t" + std::string(name);
  if (IsPrintableAscii(value)) {
    std::string quoted;
    for (char c : value) {
      if (c == '\\' || c == '"') quoted += '\\';
      quoted += c;
    }
    if (quoted.size() <= kSectionChars) return head + "=\"" + quoted + "\"";
  }
  // RFC 2231: the UTF-8 bytes, percent-escaped where they are no attribute
  // characters, in sections that each end on a character.
  std::vector<std::string> sections;
  for (size_t from = 0; from < value.size();) {
    std::string section;
    size_t length = 0;
    while (from + length < value.size() && section.size() < kSectionChars) {
      const size_t character = CharacterLength(value, from + length);
      for (unsigned char c : value.substr(from + length, character)) {
        if (kAttributeChars.find(static_cast<char>(c)) != std::string_view::npos) {
          section += static_cast<char>(c);
        } else {
          section += '%';
          section += kHexDigits[c >> 4];
          section += kHexDigits[c & 15];
        }
      }
      length += character;
    }
    sections.push_back(std::move(section));
    from += length;
  }
  if (sections.size() == 1) return head + "*=utf-8''" + sections.front();
  std::string out;
  for (size_t i = 0; i < sections.size(); ++i)
    out += head + "*" + std::to_string(i) + "*=" + (i == 0 ? "utf-8''" : "") + sections[i];
  return out;
}

}  // namespace vellox
