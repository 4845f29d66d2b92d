/*
 * Checks header parameter parsing through a table of raw values, each row run through
 * ParameterizedValue::Param as its own gtest case, then media-type matching, disposition kinds and
 * small header helpers in one plain test.
 */
#include "mail/header_params.h"

#include <gtest/gtest.h>

#include "mail/mime_header.h"

namespace vellox {
namespace {

// One row: the raw header value, the parameter name asked for, and the exact expected result; an
// empty result means the parameter is absent or cannot be assembled, as when only filename*1 is
// present.
struct ParamCase {
  const char* value;
  const char* name;
  const char* expected;
};

// Names a row by its header value in gtest failure output.
void PrintTo(const ParamCase& c, std::ostream* os) { *os << c.value; }

class HeaderParamTest : public ::testing::TestWithParam<ParamCase> {};

// Continuations are joined by their index, not their order in the header: filename*1=b before
// filename*0=a gives ab.
TEST_P(HeaderParamTest, ReadsParameter) {
  const ParamCase& c = GetParam();
  EXPECT_EQ(ParameterizedValue(c.value).Param(c.name), c.expected) << c.value;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderParamTest,
    ::testing::Values(
        ParamCase{"text/plain; charset=UTF-8", "charset", "UTF-8"},
        ParamCase{"text/plain; CHARSET=\"utf-8\"", "charset", "utf-8"},
        ParamCase{"text/plain; charset=utf-8; format=flowed", "format", "flowed"},
        ParamCase{"text/plain", "charset", ""},
        // backslash escapes inside quotes; an unclosed quote drops the value
        ParamCase{"a/b; x=\"say \\\"hi\\\"\"; y=1", "x", "say \"hi\""},
        ParamCase{"a/b; x=\"C:\\dir\\a.txt\"", "x", "C:dira.txt"},
        ParamCase{"a/b; x=\"open; y=2", "y", "2"},  // the rest after ";" survives
        ParamCase{"a/b; x=\"open; y=2; z=3", "z", "3"},
        // unquoted values keep "=" and "/" (common in real boundaries)
        ParamCase{"multipart/mixed; boundary=----=_Part_1_2", "boundary", "----=_Part_1_2"},
        ParamCase{"multipart/related; type=text/html", "type", "text/html"},
        // empty parameters and names without a value do not hide the next one
        ParamCase{"multipart/alternative;; boundary=\"foo\"", "boundary", "foo"},
        ParamCase{"multipart/mixed;;\tBoundary=\"a b\"", "boundary", "a b"},
        ParamCase{"text/plain; flowed; charset=utf-8", "charset", "utf-8"},
        ParamCase{"text/plain; flowed", "flowed", ""},
        // first occurrence wins; blanks around "=" are tolerated
        ParamCase{"a/b; n = one ; n=two", "n", "one"},
        // RFC 2231: charset'language'value, continuations, extended wins
        ParamCase{"attachment; filename*=utf-8''r%C3%A9sum%C3%A9.pdf", "filename", "résumé.pdf"},
        ParamCase{"attachment; filename=\"plain.txt\"; filename*=utf-8'fr'%C3%A9t%C3%A9.txt",
                  "filename", "été.txt"},
        ParamCase{"attachment; filename*0*=utf-8''long%20; filename*1=name; filename*2=.txt",
                  "filename", "long name.txt"},
        ParamCase{"attachment; filename*1=b; filename*0=a", "filename", "ab"},
        ParamCase{"attachment; filename*1=b", "filename", ""}));

// Is with a bare word compares only the top-level type, case-insensitively and as a whole token,
// so multipartx fails; with a slash the full type must match, so text/html2 fails.
TEST(HeaderParams, MediaTypesAndSmallRoutines) {
  EXPECT_TRUE(ContentType("Multipart/Mixed; boundary=x").Is("multipart"));
  EXPECT_FALSE(ContentType("multipartx/mixed").Is("multipart"));
  EXPECT_TRUE(ContentType("TEXT/HTML").Is("text/html"));
  EXPECT_FALSE(ContentType("text/html2").Is("text/html"));
  EXPECT_FALSE(ContentType("text").IsValid());
  EXPECT_EQ(ContentDisposition(" Attachment ; filename=a").Kind(), DispositionKind::Attachment);
  EXPECT_EQ(ContentDisposition("inline").Kind(), DispositionKind::Inline);
  EXPECT_EQ(ContentDisposition("").Kind(), DispositionKind::None);
  EXPECT_EQ(HeaderMainValue("  text/plain ; a=b"), "text/plain");

  // An empty ID stays empty instead of becoming <>, and brackets already present are not doubled.
  EXPECT_EQ(EnsureAngleBrackets(""), "");
  EXPECT_EQ(EnsureAngleBrackets("123.45"), "<123.45>");
  EXPECT_EQ(EnsureAngleBrackets("<a@b>"), "<a@b>");

  // Items are trimmed and empty ones dropped; a comma inside quotes does not split, and the quotes
  // stay in the item.
  EXPECT_EQ(SplitCommaList(" a, \"b, c\" ,, d "),
            (std::vector<std::string>{"a", "\"b, c\"", "d"}));
}

}  // namespace
}  // namespace vellox
