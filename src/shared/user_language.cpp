#include "shared/user_language.h"

#include <cstdlib>
#include <string_view>

namespace vellox {
namespace {

// Abbreviated language names of the Windows locales, which language files are
// named after. A locale is looked up as "ll_CC" first, then as its language
// alone ("ll"), which gives the language's main country: "fr_MA" and "fr" give
// FRA, "en" gives ENU.
struct LanguageAbbrev {
  std::string_view locale;
  std::string_view abbrev;
};

constexpr LanguageAbbrev kAbbrevs[] = {
    {"fr_FR", "FRA"}, {"fr_BE", "FRB"}, {"fr_CA", "FRC"}, {"fr_CH", "FRS"}, {"fr_LU", "FRL"},
    {"fr", "FRA"},
    {"en_US", "ENU"}, {"en_GB", "ENG"}, {"en_AU", "ENA"}, {"en_CA", "ENC"}, {"en_NZ", "ENZ"},
    {"en_IE", "ENI"}, {"en_ZA", "ENS"}, {"en", "ENU"},
    {"de_DE", "DEU"}, {"de_AT", "DEA"}, {"de_CH", "DES"}, {"de_LU", "DEL"}, {"de", "DEU"},
    {"es_ES", "ESP"}, {"es_MX", "ESM"}, {"es", "ESP"},
    {"it_IT", "ITA"}, {"it_CH", "ITS"}, {"it", "ITA"},
    {"nl_NL", "NLD"}, {"nl_BE", "NLB"}, {"nl", "NLD"},
    {"pt_PT", "PTG"}, {"pt_BR", "PTB"}, {"pt", "PTG"},
    {"ca_ES", "CAT"}, {"ca", "CAT"},
    {"da_DK", "DAN"}, {"da", "DAN"},
    {"sv_SE", "SVE"}, {"sv_FI", "SVF"}, {"sv", "SVE"},
    {"nb_NO", "NOR"}, {"nb", "NOR"}, {"nn_NO", "NON"}, {"nn", "NON"},
    {"fi_FI", "FIN"}, {"fi", "FIN"},
    {"pl_PL", "PLK"}, {"pl", "PLK"},
    {"cs_CZ", "CSY"}, {"cs", "CSY"},
    {"hu_HU", "HUN"}, {"hu", "HUN"},
    {"ro_RO", "ROM"}, {"ro", "ROM"},
    {"el_GR", "ELL"}, {"el", "ELL"},
    {"tr_TR", "TRK"}, {"tr", "TRK"},
    {"ru_RU", "RUS"}, {"ru", "RUS"},
    {"ja_JP", "JPN"}, {"ja", "JPN"},
    {"zh_CN", "CHS"}, {"zh_TW", "CHT"},
};

// LC_ALL overrides everything, then LC_MESSAGES (the category of interface
// texts), then LANG; the first one set and non-empty decides.
std::string_view EffectiveLocale() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] != '\0') return value;
  }
  return {};
}

}  // namespace

std::string GetUserLanguageAbbrev() {
  std::string_view locale = EffectiveLocale();
  // "ll_CC.codeset@modifier": the codeset and modifier do not change the language.
  locale = locale.substr(0, locale.find_first_of(".@"));
  if (locale.empty()) return {};

  for (const LanguageAbbrev& entry : kAbbrevs)
    if (entry.locale == locale) return std::string(entry.abbrev);

  const std::string_view language = locale.substr(0, locale.find('_'));
  if (language == locale) return {};
  for (const LanguageAbbrev& entry : kAbbrevs)
    if (entry.locale == language) return std::string(entry.abbrev);
  return {};
}

}  // namespace vellox
