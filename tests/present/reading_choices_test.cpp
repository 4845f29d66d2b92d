// What a person may ask of the extraction beside the message: its texts
// read in another charset than the one they name, and every header field.

#include <gtest/gtest.h>

#include "present/extract_message.h"
#include "support/test_support.h"

namespace vellox {
namespace {

using testing::TempDir;

// "Привет" in KOI8-R.
const std::string kKoi8 = "\xF0\xD2\xC9\xD7\xC5\xD4";

// A message whose sender wrote KOI8-R but labelled it Latin-1, with a raw
// 8-bit subject, a UTF-8 HTML part labelled as such, and an attached
// message mislabelled the same way.
std::string MislabelledMessage() {
  return "From: a@example.org\r\n"
         "Subject: " + kKoi8 + "\r\n"
         "X-Note: =?utf-8?q?caf=C3=A9?=\r\n"
         "  folded\r\n"
         "MIME-Version: 1.0\r\n"
         "Content-Type: multipart/mixed; boundary=b\r\n"
         "\r\n"
         "--b\r\n"
         "Content-Type: text/plain; charset=iso-8859-1\r\n"
         "\r\n" + kKoi8 + " plain\r\n"
         "--b\r\n"
         "Content-Type: text/html; charset=utf-8\r\n"
         "\r\n"
         "<p>\xC3\xA9t\xC3\xA9</p>\r\n"
         "--b\r\n"
         "Content-Type: message/rfc822\r\n"
         "\r\n"
         "Subject: inner\r\n"
         "Content-Type: text/plain; charset=windows-1252\r\n"
         "\r\n" + kKoi8 + " inner\r\n"
         "--b--\r\n";
}

class ReadingChoicesTest : public ::testing::Test {
 protected:
  ExtractedMessage Extract(const std::string& charset) {
    const InterfaceStrings strings;
    const TempDir work;
    return ExtractMessage(files_.Write("m.eml", MislabelledMessage()), work.Path(), &strings,
                          charset);
  }
  TempDir files_;
};

TEST_F(ReadingChoicesTest, ChosenCharsetReadsEveryMislabelledText) {
  const ExtractedMessage labelled = Extract("");
  EXPECT_EQ(labelled.Plain.find("Привет"), std::string::npos);
  EXPECT_EQ(labelled.Document.find("Привет"), std::string::npos);

  const ExtractedMessage chosen = Extract("KOI8-R");
  EXPECT_EQ(chosen.Subject, "Привет");
  EXPECT_NE(chosen.Plain.find("Привет plain"), std::string::npos) << chosen.Plain;
  // The attached message is read in it too; UTF-8 that says so stays.
  EXPECT_NE(chosen.Document.find("Привет inner"), std::string::npos);
  EXPECT_NE(chosen.Document.find("été"), std::string::npos);
}

TEST_F(ReadingChoicesTest, EveryHeaderFieldInOrderDecoded) {
  const ExtractedMessage out = Extract("KOI8-R");
  std::vector<std::string> lines;
  for (const HeaderField& field : out.AllHeaders) lines.push_back(field.Name + ": " + field.Value);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "From: a@example.org", "Subject: Привет", "X-Note: café folded",
                       "MIME-Version: 1.0", "Content-Type: multipart/mixed; boundary=b"}));

  // A batch run has no use for them.
  const TempDir work;
  EXPECT_TRUE(ExtractMessage(files_.Write("n.eml", MislabelledMessage()), work.Path())
                  .AllHeaders.empty());
}

}  // namespace
}  // namespace vellox
