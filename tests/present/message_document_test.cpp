/*
 * Tests the HTML document that ExtractMessage builds for the message window, together with the
 * plain text and the file list it returns. Each test writes a whole message into one temporary
 * folder and extracts it into another with the default French interface texts. It then looks for
 * fragments of the document by position and count. Texts become escaped div blocks, HTML goes into
 * sandboxed srcdoc frames, attached and digest messages get header tables, and pictures point at
 * saved files through vellox: URLs.
 */
#include "present/message_document.h"

#include <gtest/gtest.h>

#include <string>

#include "present/extract_message.h"
#include "support/test_support.h"

namespace vellox {
namespace {

using testing::ScopedTimeZone;
using testing::TempDir;

// The parts of a multipart with boundary "b", each given with its header.
std::string Multipart(const std::string& type, std::initializer_list<std::string> parts,
                      const std::string& boundary = "b") {
  // Lines end in CRLF here, unlike the interpretation tests, so the document's handling of CRLF is
  // what gets tested.
  std::string out = "Content-Type: " + type + "; boundary=\"" + boundary + "\"\r\n\r\n";
  for (const std::string& part : parts) out += "--" + boundary + "\r\n" + part + "\r\n";
  return out + "--" + boundary + "--\r\n";
}

// The Date is at +0000, so the header blocks show it converted into the fixture's time zone.
std::string Message(const std::string& body, const std::string& subject = "Top") {
  return "From: A <a@x.org>\r\nTo: b@x.org\r\nSubject: " + subject +
         "\r\nDate: Mon, 1 Jun 2020 10:00:00 +0000\r\nMIME-Version: 1.0\r\n" + body;
}

// Starts with a transfer-encoding header and the blank line, so it is appended straight after a
// part's Content-Type line and becomes that part's header end and body.
const std::string kPng =
    "Content-Transfer-Encoding: base64\r\n\r\n"
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==\r\n";

// Searches again from one past each match, so overlapping occurrences are counted too.
size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class MessageDocumentTest : public ::testing::Test {
 protected:
  ExtractedMessage Extract(const std::string& message) {
    // Passing the strings selects the window's document; the batch call further down omits them.
    return ExtractMessage(files_.Write("m.eml", message), work_.Path(), &strings_);
  }
  std::string Url(const std::string& relative) const {
    // The URL is built from the absolute path inside the work folder where the extracted files are
    // saved.
    return DocumentFileUrl(work_.Path() + relative);
  }

  // With Europe/Paris in June (UTC+2), 10:00 +0000 is shown as 12:00:00.
  ScopedTimeZone zone_{"Europe/Paris"};
  InterfaceStrings strings_;
  TempDir files_;
  TempDir work_;
};

TEST_F(MessageDocumentTest, MixedShowsEveryInlinePartInOrderEachHtmlInItsOwnFrame) {
  const ExtractedMessage out = Extract(Message(Multipart(
      "multipart/mixed",
      {"Content-Type: text/plain\r\n\r\nIntroduction first\r\n",
       "Content-Type: text/html\r\n\r\n<style>th{color:red}</style><p>\"Hello\" & co</p>\r\n",
       "Content-Type: text/plain; format=flowed\r\n\r\nsoft \r\nend\r\n"})));
  const std::string& doc = out.Document;
  const size_t intro = doc.find("<div class=\"vx-plain\">Introduction first</div>");
  const size_t frame = doc.find(
      "<iframe class=\"vx-html\" sandbox=\"allow-same-origin allow-popups "
      "allow-top-navigation-by-user-activation\" srcdoc=\""
      "&lt;style&gt;th{color:red}&lt;/style&gt;&lt;p&gt;&quot;Hello&quot; &amp; co&lt;/p&gt;");
  // The format=flowed part's soft line break, a line ending in a space, is joined, so "soft
  // \r\nend" shows as "soft end".
  const size_t last = doc.find("<div class=\"vx-plain\">soft end</div>");
  ASSERT_NE(intro, std::string::npos) << doc;
  ASSERT_NE(frame, std::string::npos) << doc;
  ASSERT_NE(last, std::string::npos) << doc;
  EXPECT_LT(intro, frame);
  EXPECT_LT(frame, last);
  // Three blocks are separated by two rules and none is placed before the first or after the last.
  EXPECT_EQ(Count(doc, "<hr class=\"vx-rule\">"), 2u);
  // The page's own style precedes the blocks, the part's stays in its frame.
  EXPECT_LT(doc.find("<style>"), intro);
  // The HTML part's own style is escaped inside srcdoc, so the only literal <style> is the page's.
  EXPECT_EQ(Count(doc, "<style>"), 1u);
  // What the batch writes is made as before: the texts and the HTML bodies.
  EXPECT_EQ(out.Plain, "Introduction first\r\nsoft \r\nend\r\n");
}

// The alternative skips text/enriched for the related HTML, and that HTML alone becomes the whole
// document, with no frame around it.
TEST_F(MessageDocumentTest, AlternativeShowsTheRichestVersionAndRelatedItsRootWithItsPictures) {
  const ExtractedMessage out = Extract(Message(Multipart(
      "multipart/alternative",
      {"Content-Type: text/plain\r\n\r\nplain version\r\n",
       Multipart("multipart/related",
                 {"Content-Type: text/html\r\n\r\n<img src=\"cid:logo@x\">\r\n",
                  "Content-Type: image/png\r\nContent-ID: <logo@x>\r\n" + kPng},
                 "r"),
       "Content-Type: text/enriched\r\n\r\n<bold>enriched</bold>\r\n"})));
  // One HTML part and nothing else: the page itself, the picture by an
  // absolute address of the program's scheme.
  EXPECT_EQ(out.Document, "<img src=\"" + Url("img/Fichier_joint_3.png") + "\">\r\n");
  EXPECT_TRUE(out.Document.starts_with("<img src=\"vellox:/")) << out.Document;
  // An empty HTML version leaves the plain one.
  const ExtractedMessage empty = Extract(Message(Multipart(
      "multipart/alternative", {"Content-Type: text/plain\r\n\r\nonly text\r\n",
                                "Content-Type: text/html\r\n\r\n \r\n"})));
  // An HTML version holding only whitespace counts as empty, so the plain version is shown
  // instead.
  EXPECT_NE(empty.Document.find(">only text</div>"), std::string::npos) << empty.Document;
  // Such a page loses its first HTML5 doctype, as a message's HTML always did.
  EXPECT_EQ(Extract(Message("Content-Type: text/html\r\n\r\n<!doctype html><p>x</p>\r\n")).Document,
            "<p>x</p>\r\n");
}

// PNG pictures are shown whether they are inline or attachments, while the TIFF picture and the
// PDF are only listed.
TEST_F(MessageDocumentTest, PicturesNoHtmlShowsAppearWhereTheyStandOtherFilesDoNot) {
  const ExtractedMessage out = Extract(Message(Multipart(
      "multipart/mixed",
      {"Content-Type: text/plain\r\n\r\nsee the pictures\r\n",
       "Content-Type: image/png\r\nContent-Disposition: inline; filename=\"shown.png\"\r\n" + kPng,
       "Content-Type: image/png\r\nContent-Disposition: attachment; filename=\"also.png\"\r\n" +
           kPng,
       "Content-Type: image/tiff; name=\"scan.tif\"\r\n" + kPng,
       "Content-Type: application/pdf; name=\"doc.pdf\"\r\n" + kPng})));
  EXPECT_NE(out.Document.find("<div class=\"vx-picture\"><img src=\"" + Url("shown.png") +
                              "\" alt=\"shown.png\"></div>"),
            std::string::npos)
      << out.Document;
  EXPECT_NE(out.Document.find(Url("also.png")), std::string::npos);
  EXPECT_EQ(out.Document.find("scan.tif"), std::string::npos);
  EXPECT_EQ(out.Document.find("doc.pdf"), std::string::npos);
  // A file that is not shown adds no block and no extra rule.
  EXPECT_EQ(out.Document.find("<hr class=\"vx-rule\"><hr"), std::string::npos);
  // The list of files stays as it was: every one of them.
  ASSERT_EQ(out.Attachments.size(), 4u);
  EXPECT_EQ(out.Attachments[0].Name, "shown.png");
}

TEST_F(MessageDocumentTest, AttachedMessagesShowTheirHeaderAndBodyNestedAndAreNamedAfterTheirSubject) {
  const std::string inner = Message(
      Multipart("multipart/related",
                {"Content-Type: text/html\r\n\r\n<p>inner <img src=\"cid:pic\"></p>\r\n",
                 "Content-Type: image/png\r\nContent-ID: <pic>\r\n" + kPng},
                "i"),
      "Inner <subject> & more");
  const ExtractedMessage out = Extract(Message(Multipart(
      "multipart/mixed", {"Content-Type: text/plain\r\n\r\nForwarding this\r\n",
                          "Content-Type: message/rfc822\r\n\r\n" + inner})));
  const std::string& doc = out.Document;
  // The attached message's subject and sender are HTML-escaped in the header rows, with labels
  // from the French default texts.
  EXPECT_NE(doc.find("<div class=\"vx-message\"><table class=\"vx-head\">"
                     "<tr><th>Objet :</th><td>Inner &lt;subject&gt; &amp; more</td></tr>"
                     "<tr><th>De :</th><td>A &lt;a@x.org&gt;</td></tr>"),
            std::string::npos)
      << doc;
  EXPECT_NE(doc.find("<tr><th>Date :</th><td>01/06/2020 12:00:00</td></tr>"), std::string::npos)
      << doc;
  // Its picture is saved and its HTML points at it, in a frame of its own.
  const size_t frame = doc.find("srcdoc=\"&lt;p&gt;inner &lt;img src=&quot;vellox:/");
  ASSERT_NE(frame, std::string::npos) << doc;
  EXPECT_NE(doc.find(Url("img/Fichier_joint_1.png")), std::string::npos) << doc;
  ASSERT_EQ(out.Attachments.size(), 1u);
  // With strings given, the file is named after the inner subject plus ".eml", the subject kept as
  // written.
  EXPECT_EQ(out.Attachments[0].Name, "Inner <subject> & more.eml");

  // The batch keeps the name it has always given, which scripts may expect.
  TempDir batchWork;
  // Without the strings argument the call follows the batch path, so the attached message keeps
  // the numbered name.
  const ExtractedMessage batch = ExtractMessage(
      files_.Write("batch.eml", Message(Multipart("multipart/mixed",
                                                  {"Content-Type: message/rfc822\r\n\r\n" + inner}))),
      batchWork.Path());
  ASSERT_EQ(batch.Attachments.size(), 1u);
  EXPECT_EQ(batch.Attachments[0].Name, "Fichier_joint_0.eml");
}

// Each part begins with a blank line, so its own header is empty and the default for a digest
// member turns the rest into a whole message.
TEST_F(MessageDocumentTest, DigestMembersAreMessagesEachWithItsHeader) {
  const ExtractedMessage out = Extract(Message(Multipart(
      "multipart/digest", {"\r\nSubject: first\r\nFrom: <solo@x.org>\r\n\r\nbody one\r\n",
                           "\r\nSubject: second\r\n\r\nbody two\r\n"})));
  EXPECT_EQ(Count(out.Document, "<div class=\"vx-message\">"), 2u) << out.Document;
  const size_t one = out.Document.find("<td>first</td>");
  const size_t two = out.Document.find("<td>second</td>");
  ASSERT_NE(one, std::string::npos);
  ASSERT_NE(two, std::string::npos);
  EXPECT_LT(out.Document.find("body one"), two);
  EXPECT_GT(out.Document.find("body two"), two);
  // The block's rows are the window's: an address alone shows bare, and a
  // field the member lacks (To, Date; From in the second) has no row.
  EXPECT_NE(out.Document.find("<th>De :</th><td>solo@x.org</td>"), std::string::npos) << out.Document;
  // Only the first member has a From, so only one "De :" row appears.
  EXPECT_EQ(Count(out.Document, "<th>De :</th>"), 1u);
  EXPECT_EQ(out.Document.find("<th>Pour :</th>"), std::string::npos);
  EXPECT_EQ(out.Document.find("<th>Date :</th>"), std::string::npos);
}

TEST_F(MessageDocumentTest, SignedShowsItsContentAndEmptyMessagesNothing) {
  const ExtractedMessage signedOut = Extract(Message(Multipart(
      "multipart/signed; protocol=\"application/pgp-signature\"",
      {"Content-Type: text/plain\r\n\r\nsigned text\r\n",
       "Content-Type: application/pgp-signature\r\n\r\n-----BEGIN PGP SIGNATURE-----\r\n"})));
  EXPECT_NE(signedOut.Document.find(">signed text</div>"), std::string::npos);
  EXPECT_EQ(signedOut.Document.find("PGP"), std::string::npos);
  // In a frame whose status a window fills in; the signature is no file.
  EXPECT_NE(signedOut.Document.find("vx-signed vx-pending"), std::string::npos);
  EXPECT_EQ(signedOut.PendingSignatures.size(), 1u);
  EXPECT_TRUE(signedOut.Attachments.empty());

  // A text holding only whitespace produces an empty document.
  EXPECT_EQ(Extract(Message("Content-Type: text/plain\r\n\r\n \r\n")).Document, "");
}

// With 200 nested levels nothing is shown, yet the plain text still collects the deepest part.
TEST_F(MessageDocumentTest, DeepNestingIsShownNoFurtherThanALimit) {
  std::string body = "Content-Type: text/plain\r\n\r\ndeepest\r\n";
  for (int i = 0; i < 200; ++i)
    body = Multipart("multipart/mixed", {body}, "b" + std::to_string(i));
  const ExtractedMessage out = Extract(Message(body));
  EXPECT_EQ(out.Document.find("deepest"), std::string::npos);
  EXPECT_EQ(out.Plain, "deepest\r\n");
}

}  // namespace
}  // namespace vellox
