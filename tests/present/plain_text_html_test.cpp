/*
 * Checks the turning of plain message text into HTML, comparing exact output strings. LinkedText
 * escapes the text and wraps web and mailto addresses in anchors. PlainTextHtml puts the whole
 * text in one vx-plain div, turns quote levels into nested blockquotes and, when asked, joins
 * format=flowed lines.
 */
#include <gtest/gtest.h>

#include <string>

#include "present/plain_text_html.h"

namespace vellox {
namespace {

// One input and the exact HTML expected for it.
struct TextCase {
  std::string input;
  std::string expected;
};

// A closing '.' or ',' stays outside the link. A ')' stays inside only when the address opened a
// '(' itself. '&' in a URL is escaped in both the href and the link text.
TEST(LinkedText, MakesWebAndMailAddressesLinksAndEscapesTheRest) {
  const TextCase cases[] = {
      {"no address <here> & there", "no address &lt;here&gt; &amp; there"},
      {"see https://example.org/a?b=1&c=2.",
       "see <a href=\"https://example.org/a?b=1&amp;c=2\">https://example.org/a?b=1&amp;c=2</a>."},
      {"(http://x.org/wiki/A_(b)) end",
       "(<a href=\"http://x.org/wiki/A_(b)\">http://x.org/wiki/A_(b)</a>) end"},
      {"<mailto:a@b.org>", "&lt;<a href=\"mailto:a@b.org\">mailto:a@b.org</a>&gt;"},
      {"HTTP://UP.ORG, then", "<a href=\"HTTP://UP.ORG\">HTTP://UP.ORG</a>, then"},
      // Part of a word, or a scheme with nothing after it, is no address.
      {"xhttp://a.org http:// mailto:", "xhttp://a.org http:// mailto:"},
      {"\"http://q.org/\"\"", "&quot;<a href=\"http://q.org/\">http://q.org/</a>&quot;&quot;"},
  };
  for (const auto& c : cases) EXPECT_EQ(LinkedText(c.input), c.expected) << c.input;
}

// CRLF becomes LF and the final line end is dropped. Runs of spaces and tabs are kept as written,
// and an empty text still gives the empty div.
TEST(PlainTextHtml, KeepsTheLinesAsWrittenInOneBlock) {
  EXPECT_EQ(PlainTextHtml("  a  b\r\n\r\n\tc <d>\r\n"),
            "<div class=\"vx-plain\">  a  b\n\n\tc &lt;d&gt;</div>");
  EXPECT_EQ(PlainTextHtml(""), "<div class=\"vx-plain\"></div>");
}

// Each '>' adds one blockquote level, with or without a space between markers. The markers stay
// visible in the source inside a vx-qm span. As the expected string shows, the line end where the
// level changes is dropped, while an empty line after the quote survives as "\n".
TEST(PlainTextHtml, QuotedLinesNestByLevelAndKeepTheirMarkersHidden) {
  const std::string html = PlainTextHtml("On Monday:\r\n> one\r\n> > two\r\n>>three\r\n\r\nme\r\n");
  EXPECT_EQ(html,
            "<div class=\"vx-plain\">On Monday:"
            "<blockquote class=\"vx-quote\"><span class=\"vx-qm\">&gt; </span>one"
            "<blockquote class=\"vx-quote\"><span class=\"vx-qm\">&gt; &gt; </span>two\n"
            "<span class=\"vx-qm\">&gt;&gt;</span>three</blockquote></blockquote>\n"
            "me</div>");
}

// With Flowed set, a line ending in a space joins the next one at the same quote depth. "-- "
// keeps its own line, and one leading stuffed space is removed.
TEST(PlainTextHtml, FlowedLinesJoinAtSoftBreaksOfTheSameDepth) {
  const TextCase cases[] = {
      // A trailing space continues the line; a stuffed space is removed.
      {"one \r\ntwo\r\n  three\r\n", "<div class=\"vx-plain\">one two\n three</div>"},
      // The signature separator stays a line of its own.
      {"-- \r\nme\r\n", "<div class=\"vx-plain\">-- \nme</div>"},
      {"> a \r\n> b\r\nc\r\n",
       "<div class=\"vx-plain\"><blockquote class=\"vx-quote\"><span class=\"vx-qm\">&gt; "
       "</span>a b</blockquote>c</div>"},
      // A soft break before a change of depth does not join across it.
      {"> a \r\nb\r\n",
       "<div class=\"vx-plain\"><blockquote class=\"vx-quote\"><span class=\"vx-qm\">&gt; "
       "</span>a </blockquote>b</div>"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PlainTextHtml(c.input, {.Flowed = true}), c.expected) << c.input;
  // DelSp also removes the space that marked the soft break, so "long " and "word" join as
  // "longword".
  EXPECT_EQ(PlainTextHtml("long \r\nword\r\n", {.Flowed = true, .DelSp = true}),
            "<div class=\"vx-plain\">longword</div>");
}

}  // namespace
}  // namespace vellox
