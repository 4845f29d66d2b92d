#pragma once
// INI files as the programs use them: the settings file, the registry store,
// language files and the updater's files. Sections and keys compare ASCII
// case-insensitively, the first of two equal sections or keys wins, values are
// kept byte for byte apart from the blanks around "=". Lines that are not
// sections or keys (comments, blank lines) survive a rewrite unchanged.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellox {

class IniFile {
 public:
  // Reads the file when it exists; a missing or unreadable file reads as empty.
  explicit IniFile(std::string path);
  // An INI text held in memory (a downloaded file); it has no file name, so
  // UpdateFile fails.
  static IniFile FromText(std::string_view text);

  const std::string& FileName() const { return path_; }

  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view defaultValue = {}) const;
  // The value as a decimal integer (optional sign, blanks around it allowed);
  // the default when the key is missing or holds anything else.
  long long ReadInteger(std::string_view section, std::string_view key,
                        long long defaultValue) const;
  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  std::vector<std::string> ReadSectionNames() const;
  std::vector<std::string> ReadSectionKeys(std::string_view section) const;

  // Changes are made in memory; UpdateFile writes them. A section name holding
  // "]", a key that is empty, holds "=" or starts with "[" or ";", and any text
  // holding a line break cannot be stored and is refused (false).
  bool WriteString(std::string_view section, std::string_view key, std::string_view value);
  bool WriteInteger(std::string_view section, std::string_view key, long long value);
  bool AddSection(std::string_view section);
  void DeleteKey(std::string_view section, std::string_view key);
  void EraseSection(std::string_view section);

  // Writes the whole file atomically (see WriteFileAtomically); false on failure.
  bool UpdateFile() const;
  std::string Text() const;

 private:
  struct Range {
    size_t header;  // index of the "[section]" line
    size_t end;     // one past the section's last line
  };

  IniFile() = default;
  void Parse(std::string_view content);
  std::optional<Range> FindSection(std::string_view section) const;
  std::optional<size_t> FindKey(const Range& range, std::string_view key) const;

  std::string path_;
  std::vector<std::string> lines_;
  std::string lineEnd_ = "\n";
  bool byteOrderMark_ = false;
};

}  // namespace vellox
