/*
 * Builds an argument vector from a desktop entry's Exec value and finds the command for the mail
 * program. Unescaped first removes the string-level escapes, and Words splits the result into
 * words while recording which were quoted. ExecCommand then expands the field codes word by word.
 * MailProgramCommand asks DesktopHandlerFor about each of two types in turn, reads that entry's
 * Exec and Name through IniFile, and returns the first command that is not empty.
 */
#include "shared/desktop_exec.h"

#include <optional>

#include "shared/desktop_handler.h"
#include "shared/ini_file.h"
#include "shared/text_util.h"

namespace vellox {
namespace {

// The value's own escapes, as any string of a desktop entry has them.
std::string Unescaped(std::string_view value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    // A backslash at the very end is kept as it is.
    if (value[i] != '\\' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    switch (value[++i]) {
      case 's': out += ' '; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case '\\': out += '\\'; break;
      // An unknown escape keeps its backslash, so "\;" reaches Words unchanged.
      default: out += '\\'; out += value[i];
    }
  }
  return out;
}

struct Word {
  std::string Text;
  bool Quoted = false;
};

// The command line's words: blanks part them, a double-quoted word keeps
// its blanks and takes a backslash before ", `, $ and \ as that character.
std::optional<std::vector<Word>> Words(std::string_view line) {
  std::vector<Word> words;
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\n') {
      ++i;
      continue;
    }
    Word word;
    // One word can mix plain and quoted pieces: a"b c"d gives the single word "ab cd", marked as
    // quoted.
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\n') {
      if (line[i] != '"') {
        word.Text += line[i++];
        continue;
      }
      word.Quoted = true;
      ++i;
      for (;; ++i) {
        // A quote left unclosed rejects the whole line.
        if (i >= line.size()) return std::nullopt;
        if (line[i] == '"') break;
        // "a\"b" gives a"b; a backslash before any other character stays in the word.
        if (line[i] == '\\' && i + 1 < line.size() &&
            std::string_view("\"`$\\").find(line[i + 1]) != std::string_view::npos)
          ++i;
        word.Text += line[i];
      }
      ++i;
    }
    words.push_back(std::move(word));
  }
  return words;
}

}  // namespace

std::vector<std::string> ExecCommand(std::string_view exec, const std::string& file,
                                     const std::string& name, const std::string& entryFile) {
  const std::optional<std::vector<Word>> words = Words(Unescaped(exec));
  // The program comes first, named: a field code there is no program.
  if (!words || words->empty() || (!words->front().Quoted && words->front().Text.starts_with('%')))
    return {};
  std::vector<std::string> command;
  bool fileGiven = false;
  for (const Word& word : *words) {
    // A field code standing alone is one argument, whatever the file's
    // name holds; inside a quoted word a code is plain text.
    if (!word.Quoted) {
      const std::string& t = word.Text;
      // A standing file code gives the file as exactly one argument, even when its name holds
      // blanks.
      if (t == "%f" || t == "%F" || t == "%u" || t == "%U") {
        command.push_back(file);
        fileGiven = true;
        continue;
      }
      // These codes are dropped entirely and leave no empty argument behind.
      if (t == "%i" || t == "%d" || t == "%D" || t == "%n" || t == "%N" || t == "%v" || t == "%m")
        continue;
    }
    std::string text;
    for (size_t i = 0; i < word.Text.size(); ++i) {
      // Characters pass through unchanged inside quoted words and when a "%" ends the word.
      if (word.Text[i] != '%' || i + 1 == word.Text.size() || word.Quoted) {
        text += word.Text[i];
        continue;
      }
      switch (word.Text[++i]) {
        case '%': text += '%'; break;
        case 'c': text += name; break;
        case 'k': text += entryFile; break;
        case 'f': case 'F': case 'u': case 'U':
          text += file;
          fileGiven = true;
          break;
        // Any other code, such as %i inside a word, vanishes from the text.
        default: break;
      }
    }
    command.push_back(std::move(text));
  }
  // An Exec value whose program word comes out empty, such as "" alone, is refused.
  if (command.empty() || command.front().empty()) return {};
  // With no file code anywhere, the file becomes the last argument.
  if (!fileGiven) command.push_back(file);
  return command;
}

std::vector<std::string> MailProgramCommand(const std::string& file, const std::string& ownEntry) {
  for (const char* type : {"x-scheme-handler/mailto", "message/rfc822"}) {
    const std::string id = DesktopHandlerFor({type});
    // A type that has no handler, or whose handler is this viewer's own entry, is skipped, and the
    // next type is tried.
    if (id.empty() || SameText(id, ownEntry)) continue;
    const std::string entry = DesktopEntryFile(id);
    if (entry.empty()) continue;
    const IniFile desktop(entry);
    std::vector<std::string> command =
        ExecCommand(desktop.ReadString("Desktop Entry", "Exec"), file,
                    desktop.ReadString("Desktop Entry", "Name"), entry);
    // When a command comes out empty, the search moves on to the next type.
    if (!command.empty()) return command;
  }
  return {};
}

}  // namespace vellox
