/*
 * Holds an INI text as lines without their ends, plus whether it began with a byte order mark and
 * ended lines with CRLF, so Text rebuilds it as read. Each lookup rescans the lines. FindSection
 * gives the span from a header to the next header, FindKey searches that span, and every read and
 * write goes through the two. Writes change lines_ only; UpdateFile saves Text().
 */
#include "shared/ini_file.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <utility>

#include "shared/text_util.h"
#include "shared/atomic_file.h"

namespace vellox {
namespace {

// The UTF-8 byte order mark. Parse strips it from the front of the text and Text puts it back.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view TrimBlanks(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// After trimming, a header is "[name]"; anything after the first "]" is ignored and the name is
// trimmed, so "[ Main ] x" gives "Main". A line with no "]" is not a header.
std::optional<std::string_view> SectionOf(std::string_view line) {
  line = TrimBlanks(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  const size_t close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return TrimBlanks(line.substr(1, close - 1));
}

struct KeyValue {
  std::string_view key;
  std::string_view value;
};

// Comments (";"), headers and lines without "=" are not keys. The split is at the first "=", so
// "a=b=c" gives key "a" and value "b=c". A line with an empty key is not a key.
std::optional<KeyValue> KeyValueOf(std::string_view line) {
  const std::string_view trimmed = TrimBlanks(line);
  if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '[') return std::nullopt;
  const size_t equals = trimmed.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  const std::string_view key = TrimBlanks(trimmed.substr(0, equals));
  if (key.empty()) return std::nullopt;
  return KeyValue{key, TrimBlanks(trimmed.substr(equals + 1))};
}

bool HasLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

bool StorableSection(std::string_view section) {
  section = TrimBlanks(section);
  return !section.empty() && section.find(']') == std::string_view::npos && !HasLineBreak(section);
}

// A key starting with "[" or ";" would read back as a header or a comment, and an "=" in it would
// move the split point.
bool StorableKey(std::string_view key) {
  key = TrimBlanks(key);
  return !key.empty() && key.front() != '[' && key.front() != ';' &&
         key.find('=') == std::string_view::npos && !HasLineBreak(key);
}

}  // namespace

IniFile::IniFile(std::string path) : path_(std::move(path)) {
  std::ifstream in(path_, std::ios::binary);
  if (!in) return;
  const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Parse(content);
}

IniFile IniFile::FromText(std::string_view text) {
  IniFile ini;
  ini.Parse(text);
  return ini;
}

// Lines split at "\n", and one trailing "\r" is dropped from each, so mixed line ends read alike;
// only the first line's end sets lineEnd_. A final "\n" adds no empty line: "a\n" gives the single
// line "a".
void IniFile::Parse(std::string_view content) {
  std::string_view rest = content;
  if (rest.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    byteOrderMark_ = true;
    rest.remove_prefix(kByteOrderMark.size());
  }
  // The file keeps the line ends it was written with.
  const size_t firstBreak = rest.find('\n');
  if (firstBreak != std::string_view::npos && firstBreak > 0 && rest[firstBreak - 1] == '\r')
    lineEnd_ = "\r\n";

  while (!rest.empty()) {
    const size_t lf = rest.find('\n');
    std::string_view line = rest.substr(0, lf);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines_.emplace_back(line);
    if (lf == std::string_view::npos) break;
    rest.remove_prefix(lf + 1);
  }
}

std::optional<IniFile::Range> IniFile::FindSection(std::string_view section) const {
  section = TrimBlanks(section);
  for (size_t i = 0; i < lines_.size(); ++i) {
    const auto name = SectionOf(lines_[i]);
    if (!name || !SameText(*name, section)) continue;
    // The range ends at the next header of any name, so a later section with the same name is a
    // separate range that lookups never reach.
    size_t end = i + 1;
    while (end < lines_.size() && !SectionOf(lines_[end])) ++end;
    return Range{i, end};
  }
  return std::nullopt;
}

std::optional<size_t> IniFile::FindKey(const Range& range, std::string_view key) const {
  key = TrimBlanks(key);
  for (size_t i = range.header + 1; i < range.end; ++i) {
    const auto entry = KeyValueOf(lines_[i]);
    if (entry && SameText(entry->key, key)) return i;
  }
  return std::nullopt;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
  const auto range = FindSection(section);
  if (!range) return std::string(defaultValue);
  const auto line = FindKey(*range, key);
  if (!line) return std::string(defaultValue);
  return std::string(KeyValueOf(lines_[*line])->value);
}

long long IniFile::ReadInteger(std::string_view section, std::string_view key,
                               long long defaultValue) const {
  if (!ValueExists(section, key)) return defaultValue;
  const std::string text = ReadString(section, key);
  std::string_view digits = text;
  // from_chars takes no leading "+", so one is dropped, but not before "-": "+42" gives 42, while
  // "+-5" stays invalid and gives the default.
  if (digits.size() > 1 && digits.front() == '+' && digits[1] != '-') digits.remove_prefix(1);
  long long value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The whole value must be the number, so "12a", "" and values beyond the long long range all
  // give the default.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
    return defaultValue;
  return value;
}

bool IniFile::SectionExists(std::string_view section) const {
  return FindSection(section).has_value();
}

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
  const auto range = FindSection(section);
  return range && FindKey(*range, key).has_value();
}

std::vector<std::string> IniFile::ReadSectionNames() const {
  std::vector<std::string> names;
  for (const std::string& line : lines_) {
    const auto name = SectionOf(line);
    if (!name) continue;
    bool seen = false;
    // Names are kept in file order, each once, compared without regard to case; the first spelling
    // seen is the one returned.
    for (const std::string& known : names) seen = seen || SameText(known, *name);
    if (!seen) names.emplace_back(*name);
  }
  return names;
}

std::vector<std::string> IniFile::ReadSectionKeys(std::string_view section) const {
  std::vector<std::string> keys;
  const auto range = FindSection(section);
  if (!range) return keys;
  for (size_t i = range->header + 1; i < range->end; ++i) {
    const auto entry = KeyValueOf(lines_[i]);
    if (!entry) continue;
    bool seen = false;
    for (const std::string& known : keys) seen = seen || SameText(known, entry->key);
    if (!seen) keys.emplace_back(entry->key);
  }
  return keys;
}

// An existing section counts as success and is left as it is. A new header is appended, preceded
// by a blank line unless there are no lines or the last one is already blank.
bool IniFile::AddSection(std::string_view section) {
  if (!StorableSection(section)) return false;
  if (FindSection(section)) return true;
  if (!lines_.empty() && !TrimBlanks(lines_.back()).empty()) lines_.emplace_back();
  std::string header(1, '[');
  header.append(TrimBlanks(section));
  header += ']';
  lines_.push_back(std::move(header));
  return true;
}

bool IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  if (!StorableSection(section) || !StorableKey(key) || HasLineBreak(value)) return false;
  key = TrimBlanks(key);
  const std::string line = std::string(key) + "=" + std::string(TrimBlanks(value));

  // AddSection cannot refuse here because the section passed StorableSection above, so FindSection
  // is sure to find it.
  AddSection(section);
  const Range range = *FindSection(section);
  if (const auto existing = FindKey(range, key)) {
    // Keep the key as the file spells it.
    lines_[*existing] = std::string(KeyValueOf(lines_[*existing])->key) + "=" +
                        std::string(TrimBlanks(value));
    return true;
  }
  // A new key goes after the section's last non-blank line, so the blank line
  // that separates it from the next section stays where it was.
  size_t at = range.end;
  while (at > range.header + 1 && TrimBlanks(lines_[at - 1]).empty()) --at;
  // Example: header at 0, "a=1" at 1, blank at 2, next header at 3. range.end is 3, the blank line
  // is stepped over, and the new key lands at 2.
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), line);
  return true;
}

bool IniFile::WriteInteger(std::string_view section, std::string_view key, long long value) {
  return WriteString(section, key, std::to_string(value));
}

void IniFile::DeleteKey(std::string_view section, std::string_view key) {
  const auto range = FindSection(section);
  if (!range) return;
  if (const auto line = FindKey(*range, key))
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*line));
}

void IniFile::EraseSection(std::string_view section) {
  // The loop repeats until no header matches, so every section of that name goes, duplicates
  // included, each with its lines up to the next header.
  while (const auto range = FindSection(section))
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(range->header),
                 lines_.begin() + static_cast<std::ptrdiff_t>(range->end));
}

// Every line, the last included, is followed by lineEnd_, so a text read without a final line end
// gains one.
std::string IniFile::Text() const {
  std::string text;
  if (byteOrderMark_) text += kByteOrderMark;
  for (const std::string& line : lines_) {
    text += line;
    text += lineEnd_;
  }
  return text;
}

bool IniFile::UpdateFile() const { return WriteFileAtomically(path_, Text()); }

}  // namespace vellox
