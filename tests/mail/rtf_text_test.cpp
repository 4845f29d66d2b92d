#include "mail/outlook/rtf_text.h"

#include <gtest/gtest.h>

namespace vellox {
namespace {

// Each case gives an RTF body and the UTF-8 text expected from it, and none of them is wrapped
// HTML.
TEST(RtfTextTest, PlainRtfGivesItsText) {
  struct Case {
    const char* what;
    const char* rtf;
    const char* text;
  } cases[] = {
      {"paragraphs, tabs, escaped braces",
       "{\\rtf1\\ansi {\\b Bold}\\par a\\tab b \\{x\\}\\\\\\line end}", "Bold\r\na\tb {x}\\\r\nend"},
      {"tables, styles, fields' instructions and starred groups show nothing",
       "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue0;}{\\stylesheet{Normal;}}"
       "{\\*\\generator Riched20;}{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt link}} text}",
       "link text"},
      {"8-bit bytes in the document's code page", "{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8}",
       "\xD0\x9F\xD1\x80\xD0\xB8"},
      {"8-bit bytes in a code page without converter, as windows-1252",
       "{\\rtf1\\ansi\\ansicpg57002 caf\\'e9}", "caf\xC3\xA9"},
      {"8-bit bytes in the font's charset",
       "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f1\\fcharset204 Arial;}}\\f1 \\'e0 {\\f0 \\'e9}}",
       "\xD0\xB0 \xC3\xA9"},
      {"\\u with its stand-in skipped, \\uc2, a pair of surrogates",
       "{\\rtf1 \\u1096?x{\\uc2\\u-3913\\'3f\\'3fy}\\u55357?\\u56832?}",
       "\xD1\x88x\xEF\x82\xB7y\xF0\x9F\x98\x80"},
      {"symbols", "{\\rtf1 \\ldblquote a\\rdblquote\\~\\emdash}",
       "\xE2\x80\x9C" "a\xE2\x80\x9D\xC2\xA0\xE2\x80\x94"},
      {"an unclosed document ends where the data does", "{\\rtf1 open {\\i end", "open end"},
      {"text after the document's group is not the document's", "{\\rtf1 in}out", "in"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // ReadRtfBody returns the text as UTF-8 together with IsHtml. IsHtml is false here because
    // none of these bodies has \fromhtml1.
    const RtfBody body = ReadRtfBody(c.rtf);
    EXPECT_FALSE(body.IsHtml);
    EXPECT_EQ(body.Text, c.text);
  }
}

// The HTML wrapped in RTF: tags in \*\htmltag groups, text outside them,
// and what only the RTF needed between \htmlrtf and \htmlrtf0.
TEST(RtfTextTest, WrappedHtmlIsGivenBack) {
  // \fromhtml1 marks the body as wrapped HTML. Tags come from the \*\htmltag groups, and
  // everything between \htmlrtf and \htmlrtf0 is dropped. \'e9 is read in code page 1252, and \{
  // \} become literal braces.
  const RtfBody body = ReadRtfBody(
      "{\\rtf1\\ansi\\ansicpg1252\\fromhtml1 \\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
      "{\\*\\htmltag19 <html>}{\\*\\htmltag34 <head>}{\\*\\htmltag1 \\par }"
      "{\\*\\htmltag41 </head>}{\\*\\htmltag50 <body>}\\htmlrtf \\pard\\plain {\\b RTF only}\\htmlrtf0 "
      "{\\*\\htmltag84 <p>}caf\\'e9 \\{1\\}{\\*\\htmltag72 </p>}"
      "\\htmlrtf {\\par}\\htmlrtf0 {\\*\\htmltag58 </body>}}");
  EXPECT_TRUE(body.IsHtml);
  // The \par inside the htmltag1 group becomes CR LF, while "RTF only" and the trailing \par are
  // gone.
  EXPECT_EQ(body.Text, "<html><head>\r\n</head><body><p>caf\xC3\xA9 {1}</p></body>");
}

}  // namespace
}  // namespace vellox
