/*
 * Checks the file-name helpers: the name without its folder and last extension, replacement of
 * characters forbidden in file names, CSV field quoting, and the extension taken from a file
 * dialog filter by its one-based entry number.
 */
#include "shared/dialog_filter.h"
#include "shared/file_names.h"

#include <stdexcept>

#include <gtest/gtest.h>

namespace vellox {
namespace {

struct Case {
  const char* input;
  const char* expected;
};

TEST(FileNames, FileNameWithoutExtTakesTheLastNameAndCutsAtItsLastDot) {
  const Case cases[] = {
      {"/home/a/b.c.eml", "b.c"},
      {"b.eml", "b"},
      {"/home/a.d/readme", "readme"},  // a dot in the folder is not an extension
      {"/home/a/.eml", ""},
      {"/home/a/", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FileNameWithoutExt(c.input), c.expected) << c.input;
}

TEST(FileNames, SanitizeFileNameReplacesEachForbiddenCharacter) {
  // Colon, question mark and star become blanks, slashes and the bar become underscores, double
  // quotes become apostrophes and angle brackets become parentheses.
  const Case cases[] = {
      {"Re: a/b?", "Re  a_b "},
      {"a\\b|c", "a_b_c"},
      {"\"x\" <y> *", "'x' (y)  "},
      {"Ordinary \xC3\xA9t\xC3\xA9", "Ordinary \xC3\xA9t\xC3\xA9"},
  };
  for (const Case& c : cases) EXPECT_EQ(SanitizeFileName(c.input), c.expected) << c.input;
}

TEST(FileNames, QuoteCsvFieldDoublesQuotesAndEnclosesTheText) {
  // Every field is quoted, the empty one too, and separators and line breaks inside stay as they
  // are.
  const Case cases[] = {
      {"", "\"\""},
      {"a\"b", "\"a\"\"b\""},
      {"\"\"", "\"\"\"\"\"\""},
      {"a;b\r\nc", "\"a;b\r\nc\""},
  };
  for (const Case& c : cases) EXPECT_EQ(QuoteCsvField(c.input), c.expected) << c.input;
}

TEST(DialogFilter, FilterExtensionTakesTheFirstPatternOfTheEntry) {
  const char* filter =
      "Fichier HTML (*.html;*.htm)|*.html;*.htm|Fichier Text (*.txt)|*.txt|"
      "Tous les fichiers (*.*)|*.*";
  EXPECT_EQ(FilterExtension(filter, 1), ".html");
  EXPECT_EQ(FilterExtension(filter, 2), ".txt");
  // The pattern *.* keeps only the dot.
  EXPECT_EQ(FilterExtension(filter, 3), ".");
  EXPECT_EQ(FilterExtension("Pages | *.htm l", 1), ".html");  // blanks go everywhere
}

TEST(DialogFilter, FilterExtensionThrowsForAnEntryTheFilterDoesNotHave) {
  const char* filter = "Text (*.txt)|*.txt";
  // Entry numbers start at 1; zero, a negative number, one past the end and any number for an
  // empty filter all throw.
  EXPECT_THROW(FilterExtension(filter, 0), std::out_of_range);
  EXPECT_THROW(FilterExtension(filter, 2), std::out_of_range);
  EXPECT_THROW(FilterExtension("", 1), std::out_of_range);
  EXPECT_THROW(FilterExtension(filter, -5), std::out_of_range);
}

}  // namespace
}  // namespace vellox
