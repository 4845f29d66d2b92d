/*
 * Tests GetUserLanguageAbbrev, which turns the locale named in the environment into a three-letter
 * abbreviation. Each case sets LC_ALL, LC_MESSAGES and LANG through ScopedEnv, and all three are
 * restored at the end of the loop body.
 */
#include "shared/user_language.h"

#include <optional>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace vellox {
namespace {

using testing::ScopedEnv;

// The first non-empty variable of LC_ALL, LC_MESSAGES and LANG decides, and its codeset and
// @modifier are dropped. A country not listed falls back to the language alone. C, C.UTF-8, POSIX,
// an unknown language or no variable at all give an empty string. A C in LC_ALL hides the LANG
// below it.
TEST(UserLanguage, AbbreviationFromTheEnvironmentLocale) {
  const struct {
    std::optional<std::string> all, messages, lang;
    const char* expected;
  } cases[] = {
      {"fr_FR.UTF-8", std::nullopt, std::nullopt, "FRA"},
      {std::nullopt, std::nullopt, "en_US.UTF-8", "ENU"},
      {std::nullopt, std::nullopt, "en_GB", "ENG"},
      {std::nullopt, std::nullopt, "de_DE@euro", "DEU"},
      {std::nullopt, "es_ES.UTF-8", "en_US.UTF-8", "ESP"},   // LC_MESSAGES before LANG
      {"it_IT.UTF-8", "es_ES.UTF-8", "en_US.UTF-8", "ITA"},  // LC_ALL before everything
      {"", std::nullopt, "nl_NL.UTF-8", "NLD"},              // an empty variable is unset
      {std::nullopt, std::nullopt, "fr_MA.UTF-8", "FRA"},    // known language, other country
      {std::nullopt, std::nullopt, "fr", "FRA"},
      {"C", std::nullopt, "fr_FR.UTF-8", ""},
      {"C.UTF-8", std::nullopt, std::nullopt, ""},
      {"POSIX", std::nullopt, std::nullopt, ""},
      {std::nullopt, std::nullopt, "xx_YY.UTF-8", ""},
      {std::nullopt, std::nullopt, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    ScopedEnv all("LC_ALL", c.all);
    ScopedEnv messages("LC_MESSAGES", c.messages);
    ScopedEnv lang("LANG", c.lang);
    EXPECT_EQ(GetUserLanguageAbbrev(), c.expected)
        << c.all.value_or("-") << " " << c.messages.value_or("-") << " " << c.lang.value_or("-");
  }
}

}  // namespace
}  // namespace vellox
