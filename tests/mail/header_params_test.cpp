#include "mail/header_params.h"

#include <gtest/gtest.h>

namespace vellox {
namespace {

struct ParamCase {
  const char* value;
  const char* name;
  const char* expected;
};

void PrintTo(const ParamCase& c, std::ostream* os) { *os << c.value; }

class HeaderParamTest : public ::testing::TestWithParam<ParamCase> {};

TEST_P(HeaderParamTest, ReadsParameter) {
  const ParamCase& c = GetParam();
  EXPECT_EQ(HeaderParam(c.value, c.name, HeaderQuoting::Mime), c.expected) << c.value;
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

TEST(HeaderParams, RemoveAndReplaceRebuildTheValue) {
  RebuiltHeader r = RemoveHeaderParam("text/plain; charset=\"UTF-8\"; format=flowed", "charset",
                                      HeaderQuoting::Mime);
  EXPECT_EQ(r.value, "text/plain; format=flowed");
  EXPECT_EQ(r.oldValue, "UTF-8");

  r = RemoveHeaderParam("multipart/related; boundary=\"b1\"; type=\"text/html\"", "boundary",
                        HeaderQuoting::Mime);
  EXPECT_EQ(r.value, "multipart/related; type=\"text/html\"");  // "/" needs quotes
  EXPECT_EQ(r.oldValue, "b1");

  r = ReplaceHeaderParam("text/plain", "charset", " utf-8 ", HeaderQuoting::Mime);
  EXPECT_EQ(r.value, "text/plain; charset=utf-8");
  EXPECT_EQ(r.oldValue, "");

  // all sections of an RFC 2231 parameter go together
  r = RemoveHeaderParam("attachment; filename*0=a; filename*1=b; size=3", "filename", HeaderQuoting::Mime);
  EXPECT_EQ(r.value, "attachment; size=3");
  EXPECT_EQ(r.oldValue, "ab");

  // without a main value every parameter is lost
  EXPECT_EQ(RemoveHeaderParam("; charset=x; a=b", "charset", HeaderQuoting::Mime).value, "");
}

TEST(HeaderParams, QuoteParamValue) {
  EXPECT_EQ(QuoteParamValue("", HeaderQuoting::Mime), "");
  EXPECT_EQ(QuoteParamValue("plain", HeaderQuoting::Mime), "plain");
  EXPECT_EQ(QuoteParamValue("a b", HeaderQuoting::Mime), "\"a b\"");
  EXPECT_EQ(QuoteParamValue("say \"x\"", HeaderQuoting::Mime), "\"say \\\"x\\\"\"");
  EXPECT_EQ(QuoteParamValue("a.b", HeaderQuoting::Mime), "a.b");
  EXPECT_EQ(QuoteParamValue("a.b", HeaderQuoting::Mail), "\"a.b\"");
  EXPECT_EQ(QuoteParamValue("a{b", HeaderQuoting::Web), "\"a{b\"");
}

TEST(HeaderParams, MediaTypesAndSmallRoutines) {
  EXPECT_TRUE(HeaderMediaTypeIs("Multipart/Mixed; boundary=x", "multipart"));
  EXPECT_FALSE(HeaderMediaTypeIs("multipartx/mixed", "multipart"));
  EXPECT_TRUE(HeaderMediaTypeIs("TEXT/HTML", "text/html"));
  EXPECT_FALSE(HeaderMediaTypeIs("text/html2", "text/html"));
  EXPECT_TRUE(HeaderMediaTypeIn("multipart/alternative", {"text", "multipart"}));
  EXPECT_TRUE(HeaderValueIs(" Attachment ; filename=a", "attachment"));
  EXPECT_EQ(HeaderMainValue("  text/plain ; a=b"), "text/plain");

  EXPECT_EQ(EnsureAngleBrackets(""), "");
  EXPECT_EQ(EnsureAngleBrackets("123.45"), "<123.45>");
  EXPECT_EQ(EnsureAngleBrackets("<a@b>"), "<a@b>");

  EXPECT_EQ(SplitCommaList(" a, \"b, c\" ,, d "),
            (std::vector<std::string>{"a", "\"b, c\"", "d"}));
}

}  // namespace
}  // namespace vellox
