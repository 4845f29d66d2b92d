/*
 * Maps a charset label taken from a message to a Windows code page, and a code page to the glibc
 * iconv converter name that reads it. The two look-ups chain, since the code page one returns is
 * the key of the other. CharsetCodePage binary-searches a copy of the name table sorted at compile
 * time ignoring ASCII case, and CodePageIconvName binary-searches the converter table, which is
 * kept sorted by hand and checked by a static_assert. Each step answers 0 or an empty view when
 * nothing matches. SqueezedCharsetName and IsSevenBitCharset compare labels with everything but
 * letters and digits stripped.
 */
#include "mail/charset_table.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string>

#include "shared/text_util.h"

namespace vellox {

namespace {

// One spelling of a label. Several entries share a code page, and a code page listed here need not
// have a converter: DOS-720 maps to 720, which kConverters lacks, so its converter look-up ends
// empty.
struct CharsetName {
  std::string_view name;
  // Sixteen bits hold every code page in both tables; the largest is 65001.
  uint16_t codePage;
};

// Registered names and aliases with the code page Windows serves them with.
// Names that map to no code page are simply absent.
constexpr CharsetName kCharsetNames[] = {
    {"IBM037", 37}, {"cp037", 37}, {"ebcdic-cp-us", 37}, {"ebcdic-cp-ca", 37},
    {"ebcdic-cp-wt", 37}, {"ebcdic-cp-nl", 37}, {"csIBM037", 37},
    {"IBM437", 437}, {"cp437", 437}, {"437", 437}, {"csPC8CodePage437", 437},
    {"IBM500", 500}, {"CP500", 500}, {"ebcdic-cp-be", 500}, {"ebcdic-cp-ch", 500},
    {"csIBM500", 500},
    {"ISO_8859-6:1987", 708}, {"iso-ir-127", 708}, {"ISO_8859-6", 708}, {"ECMA-114", 708},
    {"ASMO-708", 708}, {"arabic", 708}, {"csISOLatinArabic", 708},
    {"DOS-720", 720},
    {"ibm737", 737},
    {"IBM775", 775}, {"cp775", 775}, {"csPC775Baltic", 775},
    {"IBM850", 850}, {"cp850", 850}, {"850", 850}, {"csPC850Multilingual", 850},
    {"IBM852", 852}, {"cp852", 852}, {"852", 852}, {"csPCp852", 852},
    {"IBM855", 855}, {"cp855", 855}, {"855", 855}, {"csIBM855", 855},
    {"IBM857", 857}, {"cp857", 857}, {"857", 857}, {"csIBM857", 857},
    {"IBM00858", 858}, {"CCSID00858", 858}, {"CP00858", 858}, {"PC-Multilingual-850+euro", 858},
    {"IBM860", 860}, {"cp860", 860}, {"860", 860}, {"csIBM860", 860},
    {"IBM861", 861}, {"cp861", 861}, {"861", 861}, {"cp-is", 861}, {"csIBM861", 861},
    {"DOS-862", 862},
    {"IBM863", 863}, {"cp863", 863}, {"863", 863}, {"csIBM863", 863},
    {"IBM864", 864}, {"cp864", 864}, {"csIBM864", 864},
    {"IBM865", 865}, {"cp865", 865}, {"865", 865}, {"csIBM865", 865},
    {"IBM866", 866}, {"cp866", 866}, {"866", 866}, {"csIBM866", 866},
    {"IBM869", 869}, {"cp869", 869}, {"869", 869}, {"cp-gr", 869}, {"csIBM869", 869},
    {"IBM870", 870}, {"CP870", 870}, {"ebcdic-cp-roece", 870}, {"ebcdic-cp-yu", 870},
    {"csIBM870", 870},
    {"windows-874", 874},
    {"cp875", 875}, {"x-EBCDIC-GreekModern", 875},
    {"Shift_JIS", 932}, {"MS_Kanji", 932}, {"csShiftJIS", 932},
    {"GB_2312-80", 936}, {"iso-ir-58", 936}, {"chinese", 936}, {"csISO58GB231280", 936},
    {"GBK", 936}, {"CP936", 936}, {"MS936", 936}, {"windows-936", 936}, {"GB2312", 936},
    {"csGB2312", 936},
    {"KS_C_5601-1987", 949}, {"iso-ir-149", 949}, {"KS_C_5601-1989", 949}, {"KSC_5601", 949},
    {"korean", 949}, {"csKSC56011987", 949},
    {"Big5", 950}, {"csBig5", 950},
    {"IBM1026", 1026}, {"CP1026", 1026}, {"csIBM1026", 1026},
    {"IBM01047", 1047},
    {"IBM01140", 1140}, {"CCSID01140", 1140}, {"CP01140", 1140}, {"ebcdic-us-37+euro", 1140},
    {"x-ebcdic-cp-us-euro", 1140},
    {"IBM01141", 1141}, {"CCSID01141", 1141}, {"CP01141", 1141}, {"ebcdic-de-273+euro", 1141},
    {"x-ebcdic-germany-euro", 1141},
    {"IBM01142", 1142}, {"CCSID01142", 1142}, {"CP01142", 1142}, {"ebcdic-dk-277+euro", 1142},
    {"ebcdic-no-277+euro", 1142}, {"x-ebcdic-denmarknorway-euro", 1142},
    {"IBM01143", 1143}, {"CCSID01143", 1143}, {"CP01143", 1143}, {"ebcdic-fi-278+euro", 1143},
    {"ebcdic-se-278+euro", 1143}, {"x-ebcdic-finlandsweden-euro", 1143},
    {"X-EBCDIC-France", 1143},
    {"IBM01144", 1144}, {"CCSID01144", 1144}, {"CP01144", 1144}, {"ebcdic-it-280+euro", 1144},
    {"x-ebcdic-italy-euro", 1144},
    {"IBM01145", 1145}, {"CCSID01145", 1145}, {"CP01145", 1145}, {"ebcdic-es-284+euro", 1145},
    {"x-ebcdic-spain-euro", 1145},
    {"IBM01146", 1146}, {"CCSID01146", 1146}, {"CP01146", 1146}, {"ebcdic-gb-285+euro", 1146},
    {"x-ebcdic-uk-euro", 1146},
    {"IBM01147", 1147}, {"CCSID01147", 1147}, {"CP01147", 1147}, {"ebcdic-fr-297+euro", 1147},
    {"x-ebcdic-france-euro", 1147},
    {"IBM01148", 1148}, {"CCSID01148", 1148}, {"CP01148", 1148},
    {"ebcdic-international-500+euro", 1148}, {"x-ebcdic-international-euro", 1148},
    {"IBM01149", 1149}, {"CCSID01149", 1149}, {"CP01149", 1149}, {"ebcdic-is-871+euro", 1149},
    {"x-ebcdic-icelandic-euro", 1149},
    {"UTF-16LE", 1200}, {"UTF-16", 1200},
    {"UTF-16BE", 1201}, {"unicodeFFFE", 1201},
    {"windows-1250", 1250},
    {"windows-1251", 1251},
    {"windows-1252", 1252},
    {"windows-1253", 1253},
    {"windows-1254", 1254},
    {"windows-1255", 1255},
    {"windows-1256", 1256},
    {"windows-1257", 1257},
    {"windows-1258", 1258},
    {"Johab", 1361},
    {"macintosh", 10000}, {"mac", 10000}, {"csMacintosh", 10000},
    {"x-mac-japanese", 10001},
    {"x-mac-chinesetrad", 10002},
    {"x-mac-korean", 10003},
    {"x-mac-arabic", 10004},
    {"x-mac-hebrew", 10005},
    {"x-mac-greek", 10006},
    {"x-mac-cyrillic", 10007},
    {"x-mac-chinesesimp", 10008},
    {"x-mac-romanian", 10010},
    {"x-mac-ukrainian", 10017},
    {"x-mac-thai", 10021},
    {"x-mac-ce", 10029},
    {"x-mac-icelandic", 10079},
    {"x-mac-turkish", 10081},
    {"x-mac-croatian", 10082},
    {"UTF-32", 12000}, {"UTF-32LE", 12000},
    {"UTF-32BE", 12001},
    {"x-Chinese-CNS", 20000},
    {"x-cp20001", 20001},
    {"x-Chinese-Eten", 20002},
    {"x-cp20003", 20003},
    {"x-cp20004", 20004},
    {"x-cp20005", 20005},
    {"x-IA5", 20105},
    {"x-IA5-German", 20106},
    {"x-IA5-Swedish", 20107},
    {"x-IA5-Norwegian", 20108},
    {"US-ASCII", 20127}, {"ANSI_X3.4-1968", 20127}, {"iso-ir-6", 20127},
    {"ANSI_X3.4-1986", 20127}, {"ISO_646.irv:1991", 20127}, {"ASCII", 20127},
    {"ISO646-US", 20127}, {"us", 20127}, {"IBM367", 20127}, {"cp367", 20127},
    {"csASCII", 20127},
    {"x-cp20261", 20261},
    {"x-cp20269", 20269},
    {"IBM273", 20273}, {"CP273", 20273}, {"csIBM273", 20273}, {"x-EBCDIC-Germany", 20273},
    {"IBM277", 20277}, {"EBCDIC-CP-DK", 20277}, {"EBCDIC-CP-NO", 20277}, {"csIBM277", 20277},
    {"x-EBCDIC-DenmarkNorway", 20277},
    {"IBM278", 20278}, {"CP278", 20278}, {"ebcdic-cp-fi", 20278}, {"ebcdic-cp-se", 20278},
    {"csIBM278", 20278}, {"x-EBCDIC-FinlandSweden", 20278},
    {"IBM280", 20280}, {"CP280", 20280}, {"ebcdic-cp-it", 20280}, {"csIBM280", 20280},
    {"x-EBCDIC-Italy", 20280},
    {"IBM284", 20284}, {"CP284", 20284}, {"ebcdic-cp-es", 20284}, {"csIBM284", 20284},
    {"X-EBCDIC-Spain", 20284},
    {"IBM285", 20285}, {"CP285", 20285}, {"ebcdic-cp-gb", 20285}, {"csIBM285", 20285},
    {"x-EBCDIC-UK", 20285},
    {"IBM290", 20290}, {"cp290", 20290}, {"EBCDIC-JP-kana", 20290}, {"csIBM290", 20290},
    {"x-EBCDIC-JapaneseKatakana", 20290},
    {"IBM297", 20297}, {"cp297", 20297}, {"ebcdic-cp-fr", 20297}, {"csIBM297", 20297},
    {"IBM420", 20420}, {"cp420", 20420}, {"ebcdic-cp-ar1", 20420}, {"csIBM420", 20420},
    {"x-EBCDIC-Arabic", 20420},
    {"IBM423", 20423}, {"cp423", 20423}, {"ebcdic-cp-gr", 20423}, {"csIBM423", 20423},
    {"x-EBCDIC-Greek", 20423},
    {"IBM424", 20424}, {"cp424", 20424}, {"ebcdic-cp-he", 20424}, {"csIBM424", 20424},
    {"x-EBCDIC-Hebrew", 20424},
    {"x-EBCDIC-KoreanExtended", 20833},
    {"x-EBCDIC-Thai", 20838}, {"IBM-Thai", 20838}, {"csIBMThai", 20838},
    {"KOI8-R", 20866}, {"csKOI8R", 20866},
    {"IBM871", 20871}, {"CP871", 20871}, {"ebcdic-cp-is", 20871}, {"csIBM871", 20871},
    {"x-EBCDIC-Icelandic", 20871},
    {"IBM880", 20880}, {"cp880", 20880}, {"EBCDIC-Cyrillic", 20880}, {"csIBM880", 20880},
    {"x-EBCDIC-CyrillicRussian", 20880},
    {"IBM905", 20905}, {"CP905", 20905}, {"ebcdic-cp-tr", 20905}, {"csIBM905", 20905},
    {"x-EBCDIC-Turkish", 20905},
    {"IBM00924", 20924}, {"CCSID00924", 20924}, {"CP00924", 20924},
    {"ebcdic-Latin9--euro", 20924},
    {"EUC-JP", 20932}, {"Extended_UNIX_Code_Packed_Format_for_Japanese", 20932},
    {"csEUCPkdFmtJapanese", 20932},
    {"x-cp20936", 20936},
    {"x-cp20949", 20949},
    {"cp1025", 21025}, {"x-EBCDIC-CyrillicSerbianBulgarian", 21025},
    {"KOI8-U", 21866},
    {"ISO-8859-1", 28591}, {"ISO_8859-1:1987", 28591}, {"iso-ir-100", 28591},
    {"ISO_8859-1", 28591}, {"latin1", 28591}, {"l1", 28591}, {"IBM819", 28591},
    {"CP819", 28591}, {"csISOLatin1", 28591},
    {"ISO-8859-2", 28592}, {"ISO_8859-2:1987", 28592}, {"iso-ir-101", 28592},
    {"ISO_8859-2", 28592}, {"latin2", 28592}, {"l2", 28592}, {"csISOLatin2", 28592},
    {"ISO-8859-3", 28593}, {"ISO_8859-3:1988", 28593}, {"iso-ir-109", 28593},
    {"ISO_8859-3", 28593}, {"latin3", 28593}, {"l3", 28593}, {"csISOLatin3", 28593},
    {"ISO-8859-4", 28594}, {"ISO_8859-4:1988", 28594}, {"iso-ir-110", 28594},
    {"ISO_8859-4", 28594}, {"latin4", 28594}, {"l4", 28594}, {"csISOLatin4", 28594},
    {"ISO-8859-5", 28595}, {"ISO_8859-5:1988", 28595}, {"iso-ir-144", 28595},
    {"ISO_8859-5", 28595}, {"cyrillic", 28595}, {"csISOLatinCyrillic", 28595},
    {"ISO-8859-6", 28596},
    {"ISO-8859-7", 28597}, {"ISO_8859-7:1987", 28597}, {"iso-ir-126", 28597},
    {"ISO_8859-7", 28597}, {"ELOT_928", 28597}, {"ECMA-118", 28597}, {"greek", 28597},
    {"greek8", 28597}, {"csISOLatinGreek", 28597},
    {"ISO-8859-8", 28598}, {"ISO_8859-8:1988", 28598}, {"iso-ir-138", 28598},
    {"ISO_8859-8", 28598}, {"hebrew", 28598}, {"csISOLatinHebrew", 28598},
    {"ISO-8859-9", 28599}, {"ISO_8859-9:1989", 28599}, {"iso-ir-148", 28599},
    {"ISO_8859-9", 28599}, {"latin5", 28599}, {"l5", 28599}, {"csISOLatin5", 28599},
    {"ISO-8859-13", 28603},
    {"ISO-8859-15", 28605}, {"ISO_8859-15", 28605}, {"Latin-9", 28605},
    {"x-Europa", 29001},
    {"ISO-8859-8-I", 38598}, {"ISO_8859-8-I", 38598}, {"csISO88598I", 38598},
    {"ISO-2022-JP", 50220},
    {"csISO2022JP", 50221},
    {"ISO-2022-KR", 50225}, {"csISO2022KR", 50225},
    {"x-cp50227", 50227},
    {"x-EBCDIC-JapaneseAndKana", 50930},
    {"x-EBCDIC-JapaneseAndUSCanada", 50931},
    {"x-EBCDIC-KoreanAndKoreanExtended", 50933},
    {"x-EBCDIC-SimplifiedChinese", 50935},
    {"x-EBCDIC-TraditionalChinese", 50937},
    {"x-EBCDIC-JapaneseAndJapaneseLatin", 50939},
    {"EUC-CN", 51936},
    {"EUC-KR", 51949}, {"csEUCKR", 51949},
    {"HZ-GB-2312", 52936},
    {"GB18030", 54936},
    {"x-iscii-de", 57002},
    {"x-iscii-be", 57003},
    {"x-iscii-ta", 57004},
    {"x-iscii-te", 57005},
    {"x-iscii-as", 57006},
    {"x-iscii-or", 57007},
    {"x-iscii-ka", 57008},
    {"x-iscii-ma", 57009},
    {"x-iscii-gu", 57010},
    {"x-iscii-pa", 57011},
    {"UTF-7", 65000},
    {"UTF-8", 65001},
};

// The converter for one code page. Several code pages may share a name: 949, 20949 and 51949 all
// read as CP949, and 28591, the ISO-8859-1 labels, reads as CP1252, whose printable range covers
// ISO-8859-1.
struct CodePageConverter {
  uint16_t codePage;
  std::string_view iconvName;
};

// Sorted by code page. Where glibc's converter is a superset of the Windows
// one for reading (EUC-KR -> CP949, ISO-2022-JP -> ISO-2022-JP-2), the
// superset is used: mail labelled with the narrower name often holds the
// wider repertoire. Code pages glibc lacks (DOS-720, the x-mac Asian sets,
// ISCII, HZ, ...) are absent and read through the fallback.
constexpr CodePageConverter kConverters[] = {
    {37, "IBM037"},          {437, "IBM437"},          {500, "IBM500"},
    {708, "ISO-8859-6"},     {737, "CP737"},           {775, "CP775"},
    {850, "IBM850"},         {852, "IBM852"},          {855, "IBM855"},
    {857, "IBM857"},         {858, "IBM858"},          {860, "IBM860"},
    {861, "IBM861"},         {862, "IBM862"},          {863, "IBM863"},
    {864, "IBM864"},         {865, "IBM865"},          {866, "IBM866"},
    {869, "IBM869"},         {870, "IBM870"},          {874, "CP874"},
    {875, "IBM875"},         {932, "CP932"},           {936, "CP936"},
    {949, "CP949"},          {950, "CP950"},           {1026, "IBM1026"},
    {1047, "IBM1047"},       {1140, "IBM1140"},        {1141, "IBM1141"},
    {1142, "IBM1142"},       {1143, "IBM1143"},        {1144, "IBM1144"},
    {1145, "IBM1145"},       {1146, "IBM1146"},        {1147, "IBM1147"},
    {1148, "IBM1148"},       {1149, "IBM1149"},        {1200, "UTF-16LE"},
    {1201, "UTF-16BE"},      {1250, "CP1250"},         {1251, "CP1251"},
    {1252, "CP1252"},        {1253, "CP1253"},         {1254, "CP1254"},
    {1255, "CP1255"},        {1256, "CP1256"},         {1257, "CP1257"},
    {1258, "CP1258"},        {1361, "JOHAB"},          {10000, "MACINTOSH"},
    {10007, "MAC-CYRILLIC"}, {10017, "MAC-UK"},        {10029, "MAC-CENTRALEUROPE"},
    {10079, "MAC-IS"},       {12000, "UTF-32LE"},      {12001, "UTF-32BE"},
    {20105, "ISO_646.IRV:1991"}, {20106, "ISO646-DE"}, {20107, "ISO646-SE"},
    {20108, "ISO646-NO"},    {20127, "ASCII"},         {20261, "T.61-8BIT"},
    {20269, "ISO_6937"},     {20273, "IBM273"},        {20277, "IBM277"},
    {20278, "IBM278"},       {20280, "IBM280"},        {20284, "IBM284"},
    {20285, "IBM285"},       {20290, "IBM290"},        {20297, "IBM297"},
    {20420, "IBM420"},       {20423, "IBM423"},        {20424, "IBM424"},
    {20866, "KOI8-R"},       {20871, "IBM871"},        {20880, "IBM880"},
    {20905, "IBM905"},       {20932, "EUC-JP"},        {20936, "EUC-CN"},
    {20949, "CP949"},        {21025, "IBM1025"},       {21866, "KOI8-U"},
    {28591, "CP1252"},       {28592, "ISO-8859-2"},    {28593, "ISO-8859-3"},
    {28594, "ISO-8859-4"},   {28595, "ISO-8859-5"},    {28596, "ISO-8859-6"},
    {28597, "ISO-8859-7"},   {28598, "ISO-8859-8"},    {28599, "ISO-8859-9"},
    {28603, "ISO-8859-13"},  {28605, "ISO-8859-15"},   {38598, "ISO-8859-8"},
    {50220, "ISO-2022-JP-2"}, {50221, "ISO-2022-JP-2"}, {50225, "ISO-2022-KR"},
    {50227, "ISO-2022-CN"},  {50930, "IBM930"},        {50933, "IBM933"},
    {50935, "IBM935"},       {50937, "IBM937"},        {50939, "IBM939"},
    {51936, "EUC-CN"},       {51949, "CP949"},         {54936, "GB18030"},
    {65000, "UTF-7"},        {65001, "UTF-8"},
};

// Only A to Z are folded. Every other byte, including bytes at or above 0x80, stays as it is, so
// non-ASCII letters must match exactly. It is constexpr so the compile-time sort below can use it.
constexpr char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Three-way comparison of the folded bytes, usable at compile time. For example, "utf-8" against
// "UTF-16": the first four bytes fold equal, then '8' (0x38) is above '1' (0x31), so the result is
// 1 and "UTF-16" sorts first.
constexpr int CompareIgnoringAsciiCase(std::string_view a, std::string_view b) {
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    const char x = LowerAscii(a[i]);
    const char y = LowerAscii(b[i]);
    // The cast to unsigned char makes bytes at or above 0x80 sort after ASCII whether char is
    // signed or not. The lambda in lower_bound relies on the same order as the sort.
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
  }
  // When one name is a prefix of the other, the shorter sorts first: "UTF-16" comes before
  // "UTF-16BE".
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// The names ordered without regard to ASCII case, sorted at compile time: a
// batch run is one short process, and building a hash table at every start
// cost more than all its look-ups. Of two spellings of one name the earlier
// in the table comes first, so it wins.
constexpr auto kNamesByLowerCase = [] {
  // Indices are sorted rather than entries because std::sort is not stable. Comparing indices on a
  // tie keeps equal spellings in table order, which is what lets the earlier one win.
  std::array<CharsetName, std::size(kCharsetNames)> sorted{};
  std::array<size_t, std::size(kCharsetNames)> order{};
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [](size_t a, size_t b) {
    const int c = CompareIgnoringAsciiCase(kCharsetNames[a].name, kCharsetNames[b].name);
    // Entries that compare equal fall back to their position in kCharsetNames, so the order is
    // total and deterministic.
    return c < 0 || (c == 0 && a < b);
  });
  // The sorted array holds copies of the entries; the string_views still point at the literals.
  for (size_t i = 0; i < order.size(); ++i) sorted[i] = kCharsetNames[order[i]];
  return sorted;
}();

// std::lower_bound in CodePageIconvName finds nothing reliable on an unsorted range. An entry
// inserted out of order therefore fails the build here instead of silently missing look-ups.
static_assert(std::is_sorted(std::begin(kConverters), std::end(kConverters),
                             [](const CodePageConverter& a, const CodePageConverter& b) {
                               return a.codePage < b.codePage;
                             }),
              "code page converters must stay sorted for the binary search");

}  // namespace

// Matches the whole label apart from ASCII case, with no trimming or squeezing. "Latin1" folds to
// "latin1" and returns 28591, while "utf8" without the hyphen, or " UTF-8" with a space, returns
// 0.
uint16_t CharsetCodePage(std::string_view name) {
  // No entry has code page 0, so 0 can stand for an unknown label.
  if (name.empty()) return 0;
  // The comparator takes the entry first and the wanted name second, as lower_bound passes them.
  // The result is the first entry not below the name, and with ties in table order that is the
  // earliest equal spelling.
  const auto* it = std::lower_bound(
      kNamesByLowerCase.begin(), kNamesByLowerCase.end(), name,
      [](const CharsetName& entry, std::string_view wanted) {
        return CompareIgnoringAsciiCase(entry.name, wanted) < 0;
      });
  // lower_bound also stops at the next greater name, so only an exact match, ignoring case,
  // counts.
  if (it == kNamesByLowerCase.end() || CompareIgnoringAsciiCase(it->name, name) != 0) return 0;
  return it->codePage;
}

// Gives an empty view for a code page with no converter, such as 0 or 720. For example,
// CharsetCodePage("EUC-KR") gives 51949, and this turns 51949 into "CP949".
std::string_view CodePageIconvName(uint16_t codePage) {
  const auto* it = std::lower_bound(
      std::begin(kConverters), std::end(kConverters), codePage,
      [](const CodePageConverter& entry, uint16_t cp) { return entry.codePage < cp; });
  // lower_bound may land on a larger code page; only an equal one is a match.
  if (it == std::end(kConverters) || it->codePage != codePage) return {};
  return it->iconvName;
}

// Drops every character but ASCII digits and letters and passes each kept one through AsciiUpper.
// A label made only of punctuation, or an empty one, gives an empty string, which matches nothing
// in IsSevenBitCharset.
std::string SqueezedCharsetName(std::string_view name) {
  std::string out;
  for (char c : name)
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
      out += AsciiUpper(c);
  return out;
}

// The ISO 2022 and ISO 646 families match by prefix, whatever follows: "ISO-2022-JP-2" squeezes to
// "ISO2022JP2" and "csISO2022KR" to "CSISO2022KR", both true. UTF-7 labels must match whole.
// "UTF-8" squeezes to "UTF8" and is false.
bool IsSevenBitCharset(std::string_view name) {
  const std::string s = SqueezedCharsetName(name);
  return s.starts_with("ISO2022") || s.starts_with("CSISO2022") || s.starts_with("ISO646") ||
         s == "UTF7" || s == "UTF7IMAP" || s == "UNICODE11UTF7" || s == "CSUNICODE11UTF7";
}

}  // namespace vellox
