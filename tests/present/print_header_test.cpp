/*
 * Checks the header block printed above a message: which files get one, and the HTML that
 * PrintHeaderHtml builds from an ExtractedMessage and the interface labels. The fixture sets
 * LC_ALL to C and the time zone to UTC for each test, so the date line is the same on every
 * machine.
 */
#include "present/print_header.h"

#include <gtest/gtest.h>

#include <string>

#include "mail/date_header.h"
#include "support/test_support.h"

namespace vellox {
namespace {

// A subject full of HTML-special characters, one sender, a +0000 date and one recipient. Each test
// adds copies or attachments to this.
ExtractedMessage Message() {
  ExtractedMessage m;
  m.HasHeader = true;
  m.Subject = "Budget <2025> & \"plan\"";
  m.From = EmailAddress("Anne <anne@example.org>");
  m.Date = ParseDateHeader("Sat, 1 Feb 2025 10:00:00 +0000");
  m.To = {EmailAddress("Bob <bob@example.org>")};
  return m;
}

class PrintHeader : public ::testing::Test {
  testing::ScopedEnv locale_{"LC_ALL", "C"};
  testing::ScopedTimeZone zone_{"UTC"};
};

// Only .eml paths qualify, in any letter case; an empty path does not.
TEST(PrintHeaderFile, OnlyMessagesGetOne) {
  EXPECT_TRUE(HasPrintHeader("/a/b/msg.eml"));
  EXPECT_TRUE(HasPrintHeader("/a/b/MSG.EML"));
  EXPECT_FALSE(HasPrintHeader("/a/b/page.html"));
  EXPECT_FALSE(HasPrintHeader("/a/b/notes.txt"));
  EXPECT_FALSE(HasPrintHeader(""));
}

// With default strings the fields come as subject, from, date, then to. Each is a bold label
// ending " :", with its value HTML-escaped, and two more breaks close the block.
TEST_F(PrintHeader, FieldsInOrderAndEscaped) {
  const std::string html = PrintHeaderHtml(InterfaceStrings(), Message());
  EXPECT_EQ(html,
            "<b>Objet :</b> Budget &lt;2025&gt; &amp; &quot;plan&quot;<BR>"
            "<b>De :</b> Anne &lt;anne@example.org&gt;<BR>"
            "<b>Date :</b> 01/02/2025 10:00:00<BR>"
            "<b>Pour :</b> Bob &lt;bob@example.org&gt;<BR>"
            "<BR><BR>");
}

// Counting " :</b> " markers gives the number of field lines: four fixed ones plus one for each
// non-empty Cc or Bcc.
TEST_F(PrintHeader, CopyLinesOnlyWhenPresent) {
  struct Case {
    const char* cc;
    const char* bcc;
    int fieldLines;
  };
  for (const Case& c : {Case{"", "", 4}, Case{"c@x", "", 5}, Case{"", "b@x", 5},
                        Case{"c@x", "b@x", 6}}) {
    ExtractedMessage m = Message();
    if (*c.cc) m.Cc = {EmailAddress(c.cc)};
    if (*c.bcc) m.Bcc = {EmailAddress(c.bcc)};
    const std::string html = PrintHeaderHtml(InterfaceStrings(), m);
    int lines = 0;
    for (size_t at = html.find(" :</b> "); at != std::string::npos;
         at = html.find(" :</b> ", at + 1))
      ++lines;
    EXPECT_EQ(lines, c.fieldLines) << c.cc << "|" << c.bcc;
    EXPECT_EQ(html.find("Copie à :") != std::string::npos, *c.cc != '\0');
    EXPECT_EQ(html.find("Copie cachée à :") != std::string::npos, *c.bcc != '\0');
  }
}

// Labels come from the strings passed in. The list is a heading followed by each display name,
// escaped, each followed by two breaks; the stored path is not shown.
TEST_F(PrintHeader, AttachmentsByNameWithTheLanguageFilesLabels) {
  InterfaceStrings english;
  english.Set(UiText::AttachmentsHeading, "Attachments");
  english.Set(UiText::Subject, "Subject");
  ExtractedMessage m = Message();
  m.Attachments = {{"/tmp/w/report <final>.pdf", "report <final>.pdf", 10},
                   {"/tmp/w/a.png", "a.png", 20}};
  const std::string html = PrintHeaderHtml(english, m);
  EXPECT_EQ(html.rfind("<b>Subject :</b>", 0), 0u);
  const std::string tail = "<BR><b>Attachments :</b><BR>report &lt;final&gt;.pdf<BR><BR>"
                           "a.png<BR><BR><BR>";
  ASSERT_GE(html.size(), tail.size());
  EXPECT_EQ(html.substr(html.size() - tail.size()), tail);
}

}  // namespace
}  // namespace vellox
