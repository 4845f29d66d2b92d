/*
 * Tests reading delivery reports and read receipts, and showing them. ReadDeliveryReport splits
 * the field lines at empty lines into a group for the message and groups for recipients.
 * DeliveryReportTable turns those groups into labelled rows in the language of the given strings.
 * ExtractMessage puts that table as a card above the returned message in the window document, or
 * keeps the fields as plain text in a batch run. Rows and ReportTable read the HTML back into
 * "label=value" lines, so the tests can compare text.
 */
#include "present/delivery_report.h"

#include <gtest/gtest.h>

#include <string>

#include "present/delivery_report_table.h"
#include "present/extract_message.h"
#include "present/language_file.h"
#include "support/test_support.h"

namespace vellox {
namespace {

using testing::TempDir;

const std::string kFixtures = VELLOX_FIXTURES "/messages/";

// Joins the listed names with "|"; an empty list gives "".
std::string Names(const std::vector<ExtractedAttachment>& files) {
  std::string names;
  for (const ExtractedAttachment& file : files) names += (names.empty() ? "" : "|") + file.Name;
  return names;
}

// The rows of the report's table, "label=value" each, a recipient's group
// starting with "--".
std::string Rows(const std::string& html) {
  std::string rows;
  size_t at = 0;
  while (true) {
    // When no recipient group is left, find gives npos, which is never less than th, so no further
    // "--" marker is written.
    const size_t group = html.find("<tbody class=\"vx-recipient\">", at);
    const size_t th = html.find("<th>", at);
    if (th == std::string::npos) break;
    if (group < th) rows += "--\n";
    const size_t thEnd = html.find("</th>", th);
    // The +4 skips "<td>". The row's value is taken from the first cell after its header.
    const size_t td = html.find("<td>", thEnd) + 4;
    const size_t tdEnd = html.find("</td>", td);
    rows += html.substr(th + 4, thEnd - th - 4) + "=" + html.substr(td, tdEnd - td) + "\n";
    // Searching goes on from the end of this cell, so each header is read once.
    at = tdEnd;
  }
  return rows;
}

std::string ReportTable(const std::string& document) {
  const size_t start = document.find("<div class=\"vx-card vx-report\">");
  // Without a report card the text is empty, and Rows then gives "".
  if (start == std::string::npos) return {};
  // The slice stops before the card's closing tags, so headers of the returned message after it
  // are not read as report rows.
  return document.substr(start, document.find("</table></div>", start) - start);
}

TEST(DeliveryReportTest, ReadsTheMessageGroupThenOneGroupPerRecipient) {
  // The leading and repeated empty lines make no empty groups: one message group and two recipient
  // groups come out. The tab-folded line joins its field with one space, the line with no colon is
  // dropped, and bare "\n" endings are read like "\r\n".
  const DeliveryReport report = ReadDeliveryReport(
      "\r\nReporting-MTA: dns; mx.example.net\r\n\r\n\r\n"
      "Final-Recipient: rfc822; a@example.org\r\nDiagnostic-Code: smtp; 550 no\r\n\t such user\r\n"
      "not a field line\r\n\r\nFinal-Recipient: rfc822; b@example.org\nAction: delayed\n",
      false);
  ASSERT_EQ(report.PerMessage.size(), 1u);
  EXPECT_EQ(report.PerMessage[0].Value, "dns; mx.example.net");
  ASSERT_EQ(report.PerRecipient.size(), 2u);
  ASSERT_EQ(report.PerRecipient[0].size(), 2u);
  EXPECT_EQ(report.PerRecipient[0][1].Name, "Diagnostic-Code");
  EXPECT_EQ(report.PerRecipient[0][1].Value, "smtp; 550 no such user");
  EXPECT_EQ(report.PerRecipient[1][1].Value, "delayed");
  // A read receipt is one group, even written in two.
  const DeliveryReport receipt =
      ReadDeliveryReport("Reporting-UA: pc; Mailer\r\n\r\nDisposition: a/b; displayed\r\n", true);
  EXPECT_EQ(receipt.PerMessage.size(), 2u);
  EXPECT_TRUE(receipt.PerRecipient.empty());
}

// A MIME header some senders copy into the report is no row of its table;
// an unknown field keeps its own name.
TEST(DeliveryReportTest, TableLeavesOutCopiedMimeFields) {
  const DeliveryReport report = ReadDeliveryReport(
      "Reporting-MTA: dns; mx\r\nMIME-Version: 1.0\r\nContent-Type: text/plain\r\n"
      "X-Queue: 42\r\n\r\nFinal-Recipient: rfc822; a@b\r\nAction: relayed\r\nStatus: 2.0.0\r\n",
      false);
  // Default strings give French labels. MIME-Version and Content-Type give no row, "dns; " is left
  // out of the server's value, and the status gains its class in words.
  EXPECT_EQ(Rows(DeliveryReportTable(report, InterfaceStrings())),
            "Serveur du rapport=mx\nX-Queue=42\n--\nDestinataire=a@b\nRésultat=Relayé\n"
            "État=2.0.0 (succès)\n");
}

class ReportDocumentTest : public ::testing::Test {
 protected:
  ExtractedMessage Open(const std::string& fixture, bool window = true) {
    // Passing no strings makes this a batch run.
    return ExtractMessage(kFixtures + fixture, work_.Path(), window ? &english_ : nullptr);
  }
  InterfaceStrings english_ = ReadLanguageFile(VELLOX_DATA "/Lang/eng.lng");
  TempDir work_;
};

// Postfix: the report's fields as a table, the returned message inline as a
// forwarded one is, and the report no file of its own.
TEST_F(ReportDocumentTest, PostfixBounceShowsItsFieldsAndTheReturnedMessage) {
  const ExtractedMessage out = Open("postfix-bounce.eml");
  EXPECT_EQ(Rows(ReportTable(out.Document)),
            "Reporting server=mail.example.net\n"
            "X-Postfix-Queue-ID=38C145C00A7\n"
            "X-Postfix-Sender=rfc822; sender@example.net\n"
            "Received=Mon, 12 Oct 2026 01:37:21 -0400 (EDT)\n"
            "--\n"
            "Recipient=nobody@example.org\n"
            "Original recipient=nobody@example.org\n"
            "Result=Not delivered\n"
            "Status=5.1.1 (permanent failure)\n"
            "Remote server=mx.example.org\n"
            "Server said=550 5.1.1 No such user here\n")
      << out.Document;
  const size_t table = out.Document.find("vx-report");
  const size_t returned = out.Document.find("<div class=\"vx-message\">");
  ASSERT_NE(returned, std::string::npos);
  EXPECT_LT(table, returned);
  EXPECT_NE(out.Document.find("<td>Lunch on Friday?</td>", returned), std::string::npos);
  EXPECT_NE(out.Document.find("Shall we meet at noon?", returned), std::string::npos);
  EXPECT_EQ(Names(out.Attachments), "Lunch on Friday?.eml");
}

// Exchange: a report of two recipients, and only the returned message's
// header fields, shown as its header block.
TEST_F(ReportDocumentTest, ExchangeBounceShowsEachRecipientAndTheReturnedHeaders) {
  const ExtractedMessage out = Open("exchange-bounce.eml");
  const std::string rows = Rows(ReportTable(out.Document));
  // Within a group the rows keep the report's field order. This is why Original recipient comes
  // first here but after Recipient in the Postfix report.
  EXPECT_NE(rows.find("--\nOriginal recipient=max@fabrikam.example\nRecipient=max@fabrikam.example\n"
                      "Result=Not delivered\nStatus=5.1.10 (permanent failure)\n"
                      "Server said=550 5.1.10 RESOLVER.ADR.RecipientNotFound; Recipient "
                      "max@fabrikam.example not found by SMTP address lookup\n--\n"),
            std::string::npos)
      << rows;
  EXPECT_NE(rows.find("Result=Delayed\nStatus=4.4.7 (temporary failure)\n"
                      "Will retry until=Sun, 15 Nov 2026 11:10:16 +0000\n"),
            std::string::npos)
      << rows;
  const size_t returned = out.Document.find("<div class=\"vx-message\"><table class=\"vx-head\">");
  ASSERT_NE(returned, std::string::npos) << out.Document;
  EXPECT_NE(out.Document.find("<td>Quarterly figures</td>", returned), std::string::npos);
  EXPECT_NE(out.Document.find("<td>Jane Doe &lt;jane@contoso.example&gt;</td>", returned),
            std::string::npos)
      << out.Document;
  // Only the returned headers came back, so no message file is listed.
  EXPECT_EQ(Names(out.Attachments), "");
}

TEST_F(ReportDocumentTest, ReadReceiptSaysWhatBecameOfTheMessage) {
  const ExtractedMessage out = Open("read-receipt.eml");
  EXPECT_NE(out.Document.find("<span class=\"vx-status\">Read receipt</span>"), std::string::npos);
  // No "--" line: a receipt's fields all stay in the message group.
  EXPECT_EQ(Rows(ReportTable(out.Document)),
            "Reporting program=joes-pc.example.com; Mailer 9.1\n"
            "Original recipient=joe@example.com\n"
            "Recipient=joe@example.com\n"
            "Original message=&lt;draft-1@example.org&gt;\n"
            "Disposition=Displayed\n");
  EXPECT_NE(out.Document.find("<td>First draft of report</td>"), std::string::npos);
}

// The batch reads the same interpretation: no report file, its fields in
// the record's text after the notice; the returned message stays a file.
TEST_F(ReportDocumentTest, BatchKeepsTheReportAsTextNotAsAFile) {
  const ExtractedMessage out = Open("postfix-bounce.eml", false);
  // A batch names the returned message by its default numbered name, not by its subject.
  EXPECT_EQ(Names(out.Attachments), "Fichier_joint_2.eml");
  const size_t notice = out.Plain.find("This is the mail system");
  const size_t fields = out.Plain.find("Final-Recipient: rfc822; nobody@example.org\r\n");
  ASSERT_NE(notice, std::string::npos) << out.Plain;
  ASSERT_NE(fields, std::string::npos) << out.Plain;
  EXPECT_LT(notice, fields);
}

}  // namespace
}  // namespace vellox
