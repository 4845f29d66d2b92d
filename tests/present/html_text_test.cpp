#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "present/html_file.h"
#include "present/html_text.h"

namespace vellox {
namespace {

using namespace std::string_literals;

struct TextCase {
  std::string input;
  std::string expected;
};

// ---- HtmlEscape -----------------------------------------------------------

TEST(HtmlEscape, EscapesFourCharactersAndNothingElse) {
  const TextCase cases[] = {
      {"", ""},
      {"plain text", "plain text"},
      {"a < b && c > \"d\"", "a &lt; b &amp;&amp; c &gt; &quot;d&quot;"},
      {"l'apostrophe reste", "l'apostrophe reste"},
      // A plain-text body that looks like markup must show as typed.
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"&lt; already", "&amp;lt; already"},
      {"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC"},
      {"a\r\nb\tc", "a\r\nb\tc"},
  };
  for (const auto& c : cases) EXPECT_EQ(HtmlEscape(c.input), c.expected) << c.input;
}

// ---- HtmlToText -----------------------------------------------------------

TEST(HtmlToText, DropsTagsAndKeepsTheTextAroundThem) {
  const TextCase cases[] = {
      {"", ""},
      {"Hello <b>world</b>", "Hello world"},
      {"no tag at all", "no tag at all"},
      {"<p>one\r\n  two</p>\r\n<p>three</p>", "one\r\n  two\r\nthree"},
      {"text <unclosed tag", "text "},
      {"a > b", "a > b"},
      {"a < b and 1 <2", "a < b and 1 <2"},  // a "<" that starts no tag is text
      {"<a href=\"x\">link</a><br/>", "link"},
      {"caf\xC3\xA9 <i>cr\xC3\xA8me</i>", "caf\xC3\xA9 cr\xC3\xA8me"},
      {"a<!-- <p>hidden</p> -->b", "ab"},
      // <br> and block elements put words on separate lines...
      {"two<br>words", "two\r\nwords"},
      {"a<BR/>b</br>c<br >d", "a\r\nb\r\nc\r\nd"},
      {"&mdash;<br />You commented.<br />Reply", "\xE2\x80\x94\r\nYou commented.\r\nReply"},
      {"<ol><li>one</li><li>two</li></ol>after", "one\r\ntwo\r\nafter"},
      {"<h1>Title</h1><div>a</div><DIV class=x>b</DIV>c<hr>d", "Title\r\na\r\nb\r\nc\r\nd"},
      {"<table><tr><td>a</td></tr><tr><td>b</td></tr></table>c", "a\r\nb\r\nc"},
      {"<blockquote>q</blockquote>r<pre>s</pre>t", "q\r\nr\r\ns\r\nt"},
      // ...once, where no white space separates them yet, not around the text
      {"a</li></ul>\r\n<p>b</p>\r\n\r\n<p>c</p>", "a\r\nb\r\n\r\nc"},
      {"a<br><br>\r\nb", "a\r\nb"},
      {"a <br>b<br> c<p>&nbsp;d", "a b c d"},
      {"<p>a</p>", "a"},
      {"<br><p>a<br></p><br>", "a"},
      // a pending break survives what gives no text, and lands before any text
      {"a<br><!-- c --><script>x</script><b>b</b>", "a\r\nb"},
      {"a<br>&amp;<p><2<p>&", "a\r\n&\r\n<2\r\n&"},
      {"a<br>b<p unclosed", "a\r\nb"},
      // only those whole names: inline and look-alike tags break nothing
      {"a<span>b</span><param>c<o:p>d</o:p><pre-x>e", "abcde"},
      // a ">" in a quoted attribute value does not end the tag
      {"<input value=\"a>swordfish\">after", "after"},
      {"<a title='x > y' href=\"z\">link</a>", "link"},
      {"<a title = \"1>0\" b='\">'>c</a title=\">\">d", "cd"},
      {"<script src=\"a>b\">if (a > b) {}</script>x", "x"},
      {"a<img alt=\"never closed>b", "a"},
      // a quote that does not open a value is an ordinary character
      {"<font face=Arial's>a</font> b", "a b"},
      {"<a b\"c>d</a>\"", "d\""},
      {"<a x=>y", "y"},
  };
  for (const auto& c : cases) EXPECT_EQ(HtmlToText(c.input), c.expected) << c.input;
}

// The head and the style, script and title elements hold no text to read.
// Tags and references are looked for a kind at a time: each case puts them
// next to each other, first and last in the text, or one inside the other.
TEST(HtmlToText, TagsAndReferencesFoundWhereverTheyStand) {
  const TextCase cases[] = {
      {"&amp;", "&"},
      {"<b>", ""},
      {"a&", "a&"},
      {"a<", "a<"},
      {"&<b>&amp;", "&&"},
      {"<b>&amp;</b>&lt;<i>x</i>&", "&<x&"},
      {"x < y & z <b>w</b>", "x < y & z w"},
      {"<a title=\"&amp;<b>\">t</a>&gt;", "t>"},
      {"&amp<b>;", "&;"},
      {"<!-- & < -->&amp;", "&"},
  };
  for (const auto& c : cases) EXPECT_EQ(HtmlToText(c.input), c.expected) << c.input;
}

// A long text reads the same as its pieces read one by one: nothing depends
// on where the markup lies in it.
TEST(HtmlToText, ALongTextReadsLikeItsPieces) {
  const std::string piece = "<p>caf&eacute; &amp; <b>the</b> a&lt;b</p>";
  const std::string pieceText = HtmlToText(piece);
  std::string html;
  std::string expected;
  for (int i = 0; i < 5000; ++i) {
    html += piece;
    expected += (i > 0 ? "\r\n" : "") + pieceText;
  }
  EXPECT_EQ(HtmlToText(html), expected);
}

TEST(HtmlToText, SkipsHeadStyleScriptAndTitle) {
  const TextCase cases[] = {
      {"<style>p { color: red }</style><script>var a = 1 < 2;</script>x", "x"},
      {"<html><head><title>T</title><meta charset=\"utf-8\">\r\n<style>.c{}</style></head>"
       "<body>text</body></html>",
       "text"},
      {"<HEAD><TITLE>T</TITLE></HEAD>body", "body"},
      {"<head><title>T</title>\r\n<body>in body", "in body"},  // no end tag before the body
      {"<head><title>T</title><p>no body tag", "no body tag"},
      {"a<SCRIPT type=x>if (a > b) {}</Script >b", "ab"},
      {"a<style>never closed", "a"},
  };
  for (const auto& c : cases) EXPECT_EQ(HtmlToText(c.input), c.expected) << c.input;
}

// Cells of a row are tab-separated, rows and options each on a line, as a
// browser's innerText gives them.
TEST(HtmlToText, SeparatesTableCellsAndOptions) {
  const TextCase cases[] = {
      {"<table><tr><th>Program</th><th>Rate</th></tr><tr><td>Fixed</td><td>6.375%</td></tr>"
       "</table>",
       "Program\tRate\r\nFixed\t6.375%"},
      {"<TABLE><TR><TD>a<TD>b<TH class=x>c</TABLE>", "a\tb\tc"},  // end tags left out
      {"<td><b>a</b></td><td><i>b</i></td>", "a\tb"},
      // an empty cell adds nothing; a blank one's space already separates
      {"<tr><td>a</td><td></td><td>b</td><td>&nbsp;</td><td>c</td></tr>", "a\tb c"},
      {"<tr><td>a</td><td><img src=x></td><td>b</td></tr>", "a\tb"},
      // white space the HTML has already separates; a row's break wins
      {"<tr><td>a</td>\r\n<td> b</td></tr>", "a\r\n b"},
      {"<tr><td>a</td></tr><tr><td>b</td></tr>", "a\r\nb"},
      {"<td>a<br></td><td>b", "a\r\nb"},
      {"<td><table><tr><td>x</td></tr></table></td><td>y</td>", "x\r\ny"},
      // look-alike names are no cells
      {"<td>a</td><tdx>b</tdx><thead>c", "ab\r\nc"},
      {"Pick<select><option>One</option><option value=2>Two<option>Three</select>done",
       "Pick\r\nOne\r\nTwo\r\nThree\r\ndone"},
  };
  for (const auto& c : cases) EXPECT_EQ(HtmlToText(c.input), c.expected) << c.input;
}

// The head closes at the first text or element that cannot be in it, and
// what follows shows; its own elements keep it open and show nothing.
TEST(HtmlToText, ShowsWhatClosesTheHead) {
  const TextCase cases[] = {
      {"<html><head><title>T</title><h1>Protection Stopped</h1>\r\n<body>Renew now</body>",
       "Protection Stopped\r\nRenew now"},
      {"<head><meta charset=utf-8>\r\n  Hello<body> world", "Hello world"},
      {"<head><style>p{}</style><div>shown</div></head><body>b", "shown\r\nb"},
      {"<head><link rel=x><base href=y><o:p>w</o:p>", "w"},
      {"<head>&nbsp;<body>x", " x"},  // a no-break space is not blank text
      {"<head>a &lt; b</head>", "a < b"},
      // the head's own elements, blank text, comments and stray end tags
      // keep it open
      {"<head>\r\n<!-- c --><meta name=a></p><noscript><img src=x>no script</noscript>"
       "<noframes>no frames</noframes><template><p>t</p></template>"
       "<script>s</script></head><body>body",
       "body"},
      {"<head><head><html><title>T</title></head>b", "b"},
      // a head start tag after the text has started opens nothing
      {"text<head>still shown</head>", "textstill shown"},
      {"<p>a</p><head><title>t</title>b", "a\r\nb"},
      {"</head><head>shown", "shown"},
      // outside the head, noscript is left as it is
      {"<body><noscript>x</noscript>", "x"},
  };
  for (const auto& c : cases) EXPECT_EQ(HtmlToText(c.input), c.expected) << c.input;
}

TEST(HtmlToText, DecodesEveryCharacterReferenceOnce) {
  const TextCase cases[] = {
      {"&quot;&apos;&gt;&lt;&amp;&nbsp;", "\"'><& "},
      {"&amp;lt;", "&lt;"},
      {"&amp;amp;", "&amp;"},
      {"&amp;nbsp;", "&nbsp;"},
      {"<p>Tom &amp; Jerry&nbsp;&gt; all</p>", "Tom & Jerry > all"},
      {"&lt;b&gt;not a tag&lt;/b&gt;", "<b>not a tag</b>"},
      // every named reference, and numeric ones in both bases
      {"Fr&ouml;sche &eacute;t&eacute; &euro; &hellip; &Lt;", "Fr\xC3\xB6sche \xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xE2\x80\xA6 \xE2\x89\xAA"},
      {"&#39;&#x27;&#X41;&#233;&#x1F600;", "''A\xC3\xA9\xF0\x9F\x98\x80"},
      {"&#160;&#xa0;", "  "},                                // a no-break space is a space
      {"&#150; &#0; &#xD800; &#99999999;", "\xE2\x80\x93 \xEF\xBF\xBD \xEF\xBF\xBD \xEF\xBF\xBD"},
      // some names need no ";", the others are text without it
      {"&amp &copy2019 &eacute", "& \xC2\xA9" "2019 \xC3\xA9"},
      {"&unknown; &#; &#x; & x", "&unknown; &#; &#x; & x"},
  };
  for (const auto& c : cases) EXPECT_EQ(HtmlToText(c.input), c.expected) << c.input;
}

// ---- TabsToSpaces, ReplaceAll ----------------------------------------------

TEST(TabsToSpaces, ReplacesEveryTab) {
  EXPECT_EQ(TabsToSpaces("\ta\tb\t\t"), " a b  ");
  EXPECT_EQ(TabsToSpaces("none"), "none");
}

TEST(ReplaceAll, ReplacesLeftToRightWithoutRescanning) {
  EXPECT_EQ(ReplaceAll("aaaa", "aa", "a"), "aa");
  EXPECT_EQ(ReplaceAll("xabx", "ab", "abab"), "xababx");
  EXPECT_EQ(ReplaceAll("abc", "", "z"), "abc");
}

// ---- UTF-8 conversion -----------------------------------------------------



// ---- PrepareHtmlFile ------------------------------------------------------

class PrepareHtmlFileTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::path(testing::TempDir()) /
              ("html_file_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::filesystem::path Write(const std::string& bytes) {
    auto path = folder_ / ("page" + std::to_string(count_++) + ".html");
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  std::string Prepare(const std::filesystem::path& path) { return PrepareHtmlFile(path); }

  std::filesystem::path folder_;
  int count_ = 0;
};

const std::string kDeclaration = "<head><META content=\"text/html; charset=utf-8\" http-equiv=Content-Type>";

TEST_F(PrepareHtmlFileTest, DeclaresUtf8AfterTheFirstPlainHeadTag) {
  const TextCase cases[] = {
      // Already declared, in any letter case: only line ends change.
      {"<html><HEAD><meta http-equiv=\"Content-Type\" CONTENT=\"text/HTML; charset=UTF-8\">"
       "</HEAD>\n<body>x</body></html>",
       "<html><HEAD><meta http-equiv=\"Content-Type\" CONTENT=\"text/HTML; charset=UTF-8\">"
       "</HEAD>\r\n<body>x</body></html>\r\n"},
      // Another charset declared (the bytes are ASCII): ours goes first.
      {"<html><head><meta http-equiv=Content-Type content=\"text/html; charset=iso-8859-1\">"
       "</head></html>",
       "<html>" + kDeclaration +
           "<meta http-equiv=Content-Type content=\"text/html; charset=iso-8859-1\"></head></html>\r\n"},
      // Two spaces after the semicolon is not the declaration.
      {"<head><meta content=\"text/html;  charset=utf-8\"></head>",
       kDeclaration + "<meta content=\"text/html;  charset=utf-8\"></head>\r\n"},
      {"<HTML><HEAD></HEAD><body><head></body>",
       "<HTML>" + kDeclaration + "</HEAD><body><head></body>\r\n"},
      {"<html><head lang=\"fr\"><title>t</title></head></html>",
       "<html><head lang=\"fr\"><title>t</title></head></html>\r\n"},
      {"<p>no head</p>", "<p>no head</p>\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Prepare(Write(c.input)), c.expected) << c.input;
}

TEST_F(PrepareHtmlFileTest, EndsEveryLineWithCrLfAndStopsAtNul) {
  const TextCase cases[] = {
      {"a\rb\nc\r\nd", "a\r\nb\r\nc\r\nd\r\n"},
      {"a\r\n\r\n", "a\r\n\r\n"},
      {"a\n\rb", "a\r\n\r\nb\r\n"},
      {"<p>a</p>\0<p>b</p>"s, "<p>a</p>\r\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Prepare(Write(c.input)), c.expected) << testing::PrintToString(c.input);
}

TEST_F(PrepareHtmlFileTest, BlankFileGivesEmptyHtml) {
  for (const std::string& blank : {""s, " \r\n\t\r\n  \n"s, "\0<p>after a NUL</p>"s})
    EXPECT_EQ(Prepare(Write(blank)), "") << testing::PrintToString(blank);
}

TEST_F(PrepareHtmlFileTest, ConvertsBytesThatAreNotUtf8) {
  const TextCase cases[] = {
      // Declared latin-1 is read as windows-1252, like browsers do.
      {"<head><meta charset=\"ISO-8859-1\"></head>\xE9t\xE9 \x80",
       kDeclaration + "<meta charset=\"ISO-8859-1\"></head>\xC3\xA9t\xC3\xA9 \xE2\x82\xAC\r\n"},
      {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">\x93\xFA",
       "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">\xE6\x97\xA5\r\n"},
      {"<META CHARSET='koi8-r'/>\xF0\xD2\xC9\xD7\xC5\xD4",
       "<META CHARSET='koi8-r'/>\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\r\n"},
      // No declaration, an unknown one, or one that cannot be right: windows-1252.
      {"<p>caf\xE9\x81</p>", "<p>caf\xC3\xA9\xC2\x81</p>\r\n"},
      {"<meta charset=x-unheard-of>\xE9", "<meta charset=x-unheard-of>\xC3\xA9\r\n"},
      {"<meta charset=utf-16>\xE9", "<meta charset=utf-16>\xC3\xA9\r\n"},
      {"<metadata charset=koi8-r>\xF0", "<metadata charset=koi8-r>\xC3\xB0\r\n"},
      // Declared UTF-8 but broken: the bad byte is marked, the rest kept.
      {"<meta charset=utf-8>a\xFF" "b", "<meta charset=utf-8>a\xEF\xBF\xBD" "b\r\n"},
      // Valid UTF-8 is never reinterpreted, whatever the file declares.
      {"<meta charset=iso-8859-1>\xC3\xA9", "<meta charset=iso-8859-1>\xC3\xA9\r\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Prepare(Write(c.input)), c.expected) << testing::PrintToString(c.input);
}

TEST_F(PrepareHtmlFileTest, UnreadableFileThrows) {
  for (const auto& path : {folder_ / "missing.html", folder_})
    EXPECT_THROW(PrepareHtmlFile(path), std::system_error) << path;
}

}  // namespace
}  // namespace vellox
