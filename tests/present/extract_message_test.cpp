#include "present/extract_message.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "mail/data_file.h"
#include "mail/mail_error.h"
#include "present/header_texts.h"
#include "support/allocation_meter.h"
#include "shared/unique_fd.h"
#include "support/test_support.h"

namespace vellox {
namespace {

using testing::FolderEntries;
using testing::ReadFile;
using testing::ScopedEnv;
using testing::ScopedTimeZone;
using testing::TempDir;
using Paths = std::vector<std::string>;

Paths PathsOf(const std::vector<ExtractedAttachment>& attachments) {
  Paths paths;
  for (const ExtractedAttachment& attachment : attachments) paths.push_back(attachment.Path);
  return paths;
}

class ExtractMessageTest : public ::testing::Test {
 protected:
  ExtractedMessage Extract(const std::string& message) {
    const std::string file = files_.Write("message.eml", message);
    return ExtractMessage(file, Work());
  }
  std::string Work() const { return work_.Path(); }
  std::string Img() const { return work_.Path() + "img/"; }

  ScopedEnv locale_{"LC_ALL", "C"};
  ScopedTimeZone zone_{"Europe/Paris"};
  TempDir files_;
  TempDir work_;
};

TEST_F(ExtractMessageTest, AlternativeGivesHeaderTextsPlainAndHtml) {
  const ExtractedMessage out = Extract(
      "From: =?utf-8?q?Jos=C3=A9?= <jose@example.org>\n"
      "To: Bob <bob@example.org>, carol@example.org\n"
      "Cc: a@example.org, \"Dee Dee\" <d@example.org>\n"
      "Bcc: e@example.org, f@example.org\n"
      "Subject: =?utf-8?q?Caf=C3=A9_cr=C3=A8me?=\n"
      "Date: Tue, 15 Feb 2022 11:00:05 +0100\n"
      "MIME-Version: 1.0\n"
      "Content-Type: multipart/alternative; boundary=\"b1\"\n"
      "\n"
      "--b1\n"
      "Content-Type: text/plain; charset=UTF-8\n"
      "Content-Transfer-Encoding: quoted-printable\n"
      "\n"
      "d=C3=A9j=C3=A0 vu\n"
      "--b1\n"
      "Content-Type: text/html; charset=UTF-8\n"
      "Content-Transfer-Encoding: quoted-printable\n"
      "\n"
      "<html><p>d=C3=A9j=C3=A0 vu</p></html>\n"
      "--b1--\n");
  const HeaderTexts texts = HeaderTextsOf(out);
  EXPECT_EQ(texts.From, "Jos\xC3\xA9 <jose@example.org>");
  EXPECT_EQ(texts.To, "Bob <bob@example.org>, carol@example.org");
  EXPECT_EQ(texts.Cc, "a@example.org,Dee Dee <d@example.org>");
  EXPECT_EQ(texts.Bcc, "e@example.org,f@example.org");
  EXPECT_EQ(texts.Subject, "Caf\xC3\xA9 cr\xC3\xA8me");
  EXPECT_EQ(texts.Date, "15/02/2022 11:00:05");
  ASSERT_EQ(out.To.size(), 2u);  // the list stays a list up to where it is written
  EXPECT_EQ(out.To[1].Address(), "carol@example.org");
  EXPECT_EQ(out.Plain, "d\xC3\xA9j\xC3\xA0 vu\r\n");
  EXPECT_EQ(out.Html, "<html><p>d\xC3\xA9j\xC3\xA0 vu</p></html>\r\n");
  EXPECT_TRUE(out.Attachments.empty());
  EXPECT_EQ(FolderEntries(Work()), std::set<std::string>{"img"});
  EXPECT_TRUE(FolderEntries(Img()).empty());
}

// Without From or Date the texts keep their fixed forms; the body's dot
// lines are content, not the end of the message.
TEST_F(ExtractMessageTest, PlainMessageWithoutSenderOrDate) {
  const ExtractedMessage out = Extract(
      "Subject: dots\n"
      "\n"
      "one\n"
      ".\n"
      "..two\n"
      "a < b\n");
  const HeaderTexts texts = HeaderTextsOf(out);
  EXPECT_EQ(texts.From, " <>");
  EXPECT_EQ(texts.To, "");
  EXPECT_EQ(texts.Date, "30/12/1899");
  EXPECT_EQ(texts.Subject, "dots");
  EXPECT_EQ(out.Plain.substr(0, 25), "one\r\n.\r\n..two\r\na < b\r\n");
  EXPECT_EQ(out.Html, "");  // no HTML body
}

// The sender the batch and the window show is the whole mailbox, also when a
// stray comma stands between its name and its address.
TEST_F(ExtractMessageTest, SenderWithAStrayCommaKeepsItsAddress) {
  const struct {
    std::string from, shown;
  } cases[] = {
      {"Shop Name, <service@example.de>", "Shop Name <service@example.de>"},
      {"word69, <service@example.de>", "word69 <service@example.de>"},
      {"=?UTF-8?Q?Clara?=, <x@example.com>", "Clara <x@example.com>"},
      {"Shop <noreply@example,com>", "Shop <noreply@example,com>"},
  };
  for (const auto& c : cases) {
    const ExtractedMessage out = Extract("From: " + c.from + "\nSubject: s\n\nbody\n");
    EXPECT_EQ(HeaderTextsOf(out).From, c.shown) << c.from;
  }
}

// An alternative shows its plain text and its HTML, not the same again as
// enriched text or a calendar's source; elsewhere those are text as before.
TEST_F(ExtractMessageTest, AnAlternativeShowsItsPlainAndHtmlVersionsOnly) {
  const ExtractedMessage out = Extract(
      "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=m\n\n"
      "--m\nContent-Type: multipart/alternative; boundary=a\n\n"
      "--a\nContent-Type: text/plain\n\nplain version\n"
      "--a\nContent-Type: text/enriched\n\n<bold>rich</bold> version\n"
      "--a\nContent-Type: text/html\n\n<p>html version</p>\n"
      "--a\nContent-Type: text/calendar\n\nBEGIN:VCALENDAR\n--a--\n"
      "--m\nContent-Type: text/enriched\n\n<italic>after</italic>\n--m--\n");
  EXPECT_EQ(out.Plain, "plain version\r\n<italic>after</italic>\r\n");
  EXPECT_EQ(out.Html, "<p>html version</p>\r\n");
}

TEST_F(ExtractMessageTest, HtmlPartsConcatenateAndOtherTextsGoToPlain) {
  const ExtractedMessage out = Extract(
      "MIME-Version: 1.0\n"
      "Content-Type: multipart/mixed; boundary=outer\n"
      "\n"
      "--outer\n"
      "Content-Type: multipart/alternative; boundary=inner\n"
      "\n"
      "preamble\n"
      "--inner\n"
      "Content-Type: text/html\n"
      "\n"
      "<p>one</p>\n"
      "--inner--\n"
      "--outer\n"
      "Content-Type: text/csv\n"
      "\n"
      "a,b\n"
      "--outer\n"
      "Content-Type: text/html\n"
      "\n"
      "<p>two</p>\n"
      "--outer--\n");
  EXPECT_EQ(out.Html, "<p>one</p>\r\n<p>two</p>\r\n");
  EXPECT_EQ(out.Plain, "a,b\r\n");  // a preamble is no text
}

// A byte-order mark in front of a part is dropped, and a "?" that the
// message really starts with is kept.
TEST_F(ExtractMessageTest, ByteOrderMarkIsDroppedAndNothingElse) {
  const ExtractedMessage out = Extract(
      "MIME-Version: 1.0\n"
      "Content-Type: text/html; charset=utf-8\n"
      "Content-Transfer-Encoding: base64\n"
      "\n"
      "77u/PGh0bWw+w6k8L2h0bWw+\n");  // BOM "<html>é</html>"
  EXPECT_EQ(out.Html.substr(0, 15), "<html>\xC3\xA9</html>");
  const ExtractedMessage question = Extract(
      "Content-Type: text/html\n"
      "\n"
      "?<b>x</b>\n");
  EXPECT_EQ(question.Html.substr(0, 9), "?<b>x</b>");
}

TEST_F(ExtractMessageTest, InlineImagesGoToImgAndTheirReferencesPointThere) {
  const ExtractedMessage out = Extract(
      "MIME-Version: 1.0\n"
      "Content-Type: multipart/related; boundary=r\n"
      "\n"
      "--r\n"
      "Content-Type: text/html\n"
      "\n"
      "<img src=\"CID:logo01\"><img src=\"cid:logo01\"><img src=\"cid:logo012\">"
      "<img src=\"cid:raw@x\">\n"
      "--r\n"
      "Content-Type: image/png; name=\"logo.png\"\n"
      "Content-ID: <logo01>\n"
      "Content-Transfer-Encoding: base64\n"
      "\n"
      "UE5HREFUQQ==\n"
      "--r\n"
      "Content-Type: application/octet-stream; name=\"raw.bin\"\n"
      "Content-ID: <raw@x>\n"
      "\n"
      "raw\n"
      "--r\n"
      "Content-Type: application/pdf; name=\"doc.pdf\"\n"
      "Content-ID: <doc@x>\n"
      "Content-Transfer-Encoding: base64\n"
      "\n"
      "JVBERg==\n"
      "--r--\n");
  const std::string logo = Img() + "logo.png";
  EXPECT_EQ(out.Html, "<img src=\"" + logo + "\"><img src=\"" + logo +
                          "\"><img src=\"cid:logo012\"><img src=\"" + Img() + "raw.bin\">\r\n");
  EXPECT_EQ(ReadFile(logo), "PNGDATA");
  EXPECT_EQ(FolderEntries(Img()), (std::set<std::string>{"logo.png", "raw.bin"}));
  EXPECT_EQ(PathsOf(out.Attachments), Paths{Work() + "doc.pdf"});
  EXPECT_EQ(out.InlineImages, (Paths{logo, Img() + "raw.bin"}));
  EXPECT_EQ(ReadFile(Work() + "doc.pdf"), "%PDF");
}

// Only pictures the HTML shows stay out of the list: a part marked as an
// attachment is listed even when shown, and a part with an id that is not
// a picture (a text, a script) is an attachment.
TEST_F(ExtractMessageTest, AttachmentsWithContentIdsAreListed) {
  const ExtractedMessage out = Extract(
      "MIME-Version: 1.0\n"
      "Content-Type: multipart/related; boundary=r\n"
      "\n"
      "--r\n"
      "Content-Type: text/html\n"
      "\n"
      "<img src=\"cid:shown\"><img src=\"cid:both\">\n"
      "--r\n"
      "Content-Type: image/png; name=\"shown.png\"\n"
      "Content-ID: <shown>\n"
      "\n"
      "png1\n"
      "--r\n"
      "Content-Type: image/png; name=\"both.png\"\n"
      "Content-ID: <both>\n"
      "Content-Disposition: attachment; filename=\"both.png\"\n"
      "\n"
      "png2\n"
      "--r\n"
      "Content-Type: text/x-sh; name=\"build.sh\"\n"
      "Content-ID: <script>\n"
      "Content-Disposition: attachment; filename=\"build.sh\"\n"
      "\n"
      "make\n"
      "--r\n"
      "Content-Type: text/markdown; name=\"notes.md\"\n"
      "Content-ID: <notes>\n"
      "Content-Disposition: inline; filename=\"notes.md\"\n"
      "\n"
      "# notes\n"
      "--r\n"
      "Content-Type: application/x-python; name=\"tool.py\"\n"
      "Content-ID: <tool>\n"
      "\n"
      "print()\n"
      "--r--\n");
  EXPECT_EQ(out.InlineImages, (Paths{Img() + "shown.png", Img() + "both.png"}));
  EXPECT_EQ(PathsOf(out.Attachments), (Paths{Img() + "both.png", Work() + "build.sh", Work() + "tool.py"}));
  EXPECT_EQ(ReadFile(Work() + "build.sh"), "make");
}

// With no HTML to show it, an image with a Content-ID would be invisible.
TEST_F(ExtractMessageTest, UnreferencedInlineImageIsListed) {
  const ExtractedMessage out = Extract(
      "MIME-Version: 1.0\n"
      "Content-Type: multipart/mixed; boundary=m\n"
      "\n"
      "--m\n"
      "Content-Type: text/plain\n"
      "\n"
      "see the picture\n"
      "--m\n"
      "Content-Type: image/gif\n"
      "Content-ID: <pic>\n"
      "Content-Disposition: inline\n"
      "Content-Transfer-Encoding: base64\n"
      "\n"
      "R0lGODlh\n"
      "--m--\n");
  EXPECT_EQ(PathsOf(out.Attachments), Paths{Img() + "Fichier_joint_1.gif"});
  EXPECT_TRUE(out.InlineImages.empty());
  EXPECT_EQ(ReadFile(Img() + "Fichier_joint_1.gif"), "GIF89a");
}

// The later of two same-named files gets a free name; nothing is overwritten.
TEST_F(ExtractMessageTest, SameNamesGetNumberedFreeNames) {
  const ExtractedMessage out = Extract(
      "MIME-Version: 1.0\n"
      "Content-Type: multipart/mixed; boundary=m\n"
      "\n"
      "--m\n"
      "Content-Type: text/html\n"
      "\n"
      "<img src=\"cid:i1\"><img src=\"cid:i2\">\n"
      "--m\n"
      "Content-Type: application/zip; name=\"a.zip\"\n"
      "Content-Transfer-Encoding: base64\n"
      "\n"
      "Zmlyc3Q=\n"
      "--m\n"
      "Content-Type: application/zip; name=\"a.zip\"\n"
      "Content-Transfer-Encoding: base64\n"
      "\n"
      "c2Vjb25k\n"
      "--m\n"
      "Content-Type: image/gif; name=\"p.gif\"\n"
      "Content-ID: <i1>\n"
      "\n"
      "one\n"
      "--m\n"
      "Content-Type: image/gif; name=\"p.gif\"\n"
      "Content-ID: <i2>\n"
      "Content-Transfer-Encoding: base64\n"
      "\n"
      "dHdv\n"
      "--m--\n");
  EXPECT_EQ(PathsOf(out.Attachments), (Paths{Work() + "a.zip", Work() + "a (1).zip"}));
  EXPECT_EQ(ReadFile(Work() + "a.zip"), "first");
  EXPECT_EQ(ReadFile(Work() + "a (1).zip"), "second");
  EXPECT_EQ(out.Html, "<img src=\"" + Img() + "p.gif\"><img src=\"" + Img() + "p (1).gif\">\r\n");
  EXPECT_EQ(ReadFile(Img() + "p (1).gif"), "two");
}

// Lines of a part too large to stay in memory.
std::string LargeBody() {
  std::string body;
  while (body.size() <= DataFile::kHoldLimit) body += std::string(76, 'z') + "\n";
  return body;
}

// A small part's data is written once, under its name in the work folder;
// a large one goes to a data file of the reader, made where the attachment
// ends up, so that saving it is a rename within the work folder and a killed
// run leaves its files in its own folder, not in the shared work root.
TEST_F(ExtractMessageTest, ReaderDataFilesAreMadeInTheWorkFolder) {
  UniqueFd watch(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  ASSERT_TRUE(watch.Valid());
  ASSERT_GE(inotify_add_watch(watch.Get(), Work().c_str(), IN_CREATE), 0);
  const std::string large = LargeBody();
  const ExtractedMessage out = Extract(
      "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=m\n\n"
      "--m\nContent-Type: application/pdf; name=\"a.pdf\"\n\npdf\n"
      "--m\nContent-Type: application/zip; name=\"b.zip\"\n\n" + large + "--m--\n");
  EXPECT_EQ(PathsOf(out.Attachments), (Paths{Work() + "a.pdf", Work() + "b.zip"}));
  EXPECT_EQ(ReadFile(Work() + "a.pdf"), "pdf");
  EXPECT_GT(ReadFile(Work() + "b.zip").size(), DataFile::kHoldLimit);

  std::set<std::string> created;
  alignas(inotify_event) char buffer[8192];
  for (ssize_t got; (got = read(watch.Get(), buffer, sizeof buffer)) > 0;) {
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (event->len > 0) created.insert(event->name);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  // The large part's data file (renamed afterwards), the small one under its
  // name, and the "img" folder.
  EXPECT_EQ(std::count_if(created.begin(), created.end(),
                          [](const std::string& name) { return name.rfind("Qvex", 0) == 0; }),
            1)
      << ::testing::PrintToString(created);
  EXPECT_TRUE(created.contains("a.pdf")) << ::testing::PrintToString(created);
}

// A batch run keeps its small attachments in memory: no file in the work
// folder, yet every name is the one a file there would have got, the names
// of the files a large part or a same name made included.
TEST_F(ExtractMessageTest, ABatchHoldsSmallAttachmentsUnderTheirWorkFolderNames) {
  const std::string large = LargeBody();
  const std::string message =
      "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=m\n\n"
      "--m\nContent-Type: application/pdf; name=\"a.txt\"\n\none\n"
      "--m\nContent-Type: application/pdf; name=\"a.txt\"\n\ntwo\n"
      "--m\nContent-Type: application/pdf; name=\"a (1).txt\"\n\n" + large +
      "--m\nContent-Type: application/pdf; name=\"a (1).txt\"\n\nthree\n--m--\n";
  const std::string file = files_.Write("message.eml", message);
  const Paths names{Work() + "a.txt", Work() + "a (1).txt", Work() + "a (1) (1).txt",
                    Work() + "a (1) (2).txt"};

  const ExtractedMessage held = ExtractMessage(file, Work(), nullptr, {}, AttachmentFiles::SmallHeld);
  EXPECT_EQ(PathsOf(held.Attachments), names);
  ASSERT_EQ(held.Attachments.size(), 4u);
  const char* heldBytes[] = {"one", "two", nullptr, "three"};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const ExtractedAttachment& a = held.Attachments[i];
    if (heldBytes[i] == nullptr) {
      EXPECT_EQ(a.Bytes, nullptr);
      EXPECT_GT(ReadFile(a.Path).size(), DataFile::kHoldLimit);
    } else {
      ASSERT_NE(a.Bytes, nullptr);
      EXPECT_EQ(*a.Bytes, heldBytes[i]);
      EXPECT_EQ(a.Size, a.Bytes->size());
    }
  }
  EXPECT_EQ(FolderEntries(Work()), (std::set<std::string>{"img", "a (1) (1).txt"}));

  // The same names as files, as every other run keeps them.
  TempDir other;
  const ExtractedMessage files = ExtractMessage(file, other.Path());
  Paths otherNames;
  for (const std::string& name : names) otherNames.push_back(other.Path() + name.substr(Work().size()));
  EXPECT_EQ(PathsOf(files.Attachments), otherNames);
  for (const ExtractedAttachment& a : files.Attachments) EXPECT_EQ(a.Bytes, nullptr);
  EXPECT_EQ(ReadFile(other.Path() + "a (1) (2).txt"), "three");
}

// Each part of a shared name takes the next number directly: the work per
// part stays the same however many came before it, where trying every taken
// number again made 5,000 parts of one name take a minute.
TEST_F(ExtractMessageTest, ManyPartsOfOneNameCostTheSameEach) {
  const auto message = [](int parts) {
    std::string text = "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=m\n\n";
    for (int i = 0; i < parts; ++i)
      text += "--m\nContent-Type: application/octet-stream\n"
              "Content-Disposition: attachment; filename=\"p.bin\"\n\nx\n";
    return text + "--m--\n";
  };
  const auto allocationsFor = [&](int parts) {
    TempDir work;
    const std::string file = files_.Write("many.eml", message(parts));
    const testing::AllocationMeter meter;
    const ExtractedMessage out = ExtractMessage(file, work.Path());
    const size_t count = meter.Since().Count;
    EXPECT_EQ(out.Attachments.size(), static_cast<size_t>(parts));
    EXPECT_EQ(out.Attachments.back().Path, work.Path() + "p (" + std::to_string(parts - 1) + ").bin");
    return count;
  };
  const size_t few = allocationsFor(200);
  const size_t many = allocationsFor(2000);
  EXPECT_LT(many, 10 * few + few / 2) << few << " allocations for 200 parts";
}

struct TopLevelCase {
  const char* label;
  const char* message;
  const char* plain;       // prefix Plain must start with ("" : empty)
  const char* attachment;  // the one listed file's name ("" : none)
  const char* bytes;       // its content
};

void PrintTo(const TopLevelCase& c, std::ostream* os) { *os << c.label; }

class TopLevelTypeTest : public ExtractMessageTest,
                         public ::testing::WithParamInterface<TopLevelCase> {};

// Every top-level type gives its texts and its attachments.
TEST_P(TopLevelTypeTest, BodyAndAttachmentsAreKept) {
  const TopLevelCase& c = GetParam();
  const ExtractedMessage out = Extract(c.message);
  EXPECT_EQ(out.Plain.substr(0, std::string(c.plain).size()), c.plain);
  if (c.plain[0] == '\0') {
    EXPECT_EQ(out.Plain, "");
  }
  if (c.attachment[0] == '\0') {
    EXPECT_TRUE(out.Attachments.empty());
  } else {
    EXPECT_EQ(PathsOf(out.Attachments), Paths{Work() + c.attachment});
    EXPECT_EQ(ReadFile(Work() + c.attachment), c.bytes);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TopLevelTypeTest,
    ::testing::Values(
        TopLevelCase{"signed",
                     "MIME-Version: 1.0\n"
                     "Content-Type: multipart/signed; protocol=\"application/pgp-signature\"; "
                     "boundary=s\n\n"
                     "--s\nContent-Type: text/plain\n\nsigned text\n"
                     "--s\nContent-Type: application/pgp-signature; name=\"signature.asc\"\n"
                     "Content-Transfer-Encoding: base64\n\nU0lH\n--s--\n",
                     "signed text\r\n", "", ""},
        TopLevelCase{"report",
                     "MIME-Version: 1.0\nContent-Type: multipart/report; boundary=r\n\n"
                     "--r\nContent-Type: text/plain\n\nfailed\n"
                     "--r\nContent-Type: message/delivery-status\n"
                     "Content-Transfer-Encoding: base64\n\nU3RhdHVzOiA1LjAuMA==\n--r--\n",
                     // The report's fields are text of the record, not a file.
                     "failed\r\nStatus: 5.0.0\r\n", "", ""},
        TopLevelCase{"pdf_only",
                     "MIME-Version: 1.0\nContent-Type: application/pdf\n"
                     "Content-Transfer-Encoding: base64\n\nJVBERi0x\n",
                     "", "Fichier_joint_0.pdf", "%PDF-1"},
        TopLevelCase{"pdf_without_mime_version", "Content-Type: application/pdf\n\n%PDF-1\n", "",
                     "Fichier_joint_0.pdf", "%PDF-1\r\n"},
        // An invitation is a file (and a card in the window).
        TopLevelCase{"calendar", "MIME-Version: 1.0\nContent-Type: text/calendar\n\nBEGIN:X\n",
                     "", "Fichier_joint_0.ics", "BEGIN:X\r\n"},
        TopLevelCase{"uuencode_in_plain",
                     "Subject: files\n\nHere:\n\nbegin 644 hello.txt\n"
                     ",:&5L;&\\@=V]R;&0*\n`\nend\n\nbye\n",
                     "Here:\r\n", "hello.txt", "hello world\n"},
        // Without MIME-Version too, a body its sender marks as an attachment is one.
        TopLevelCase{"attachment_without_mime_version",
                     "Content-Type: text/plain\nContent-Disposition: attachment; filename=notes.txt\n\n"
                     "the notes\n",
                     "", "notes.txt", "the notes\n"},
        // A nested multipart's preamble is no text; the parts' texts are.
        TopLevelCase{"nested_preamble",
                     "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=o\n\n"
                     "--o\nContent-Type: multipart/alternative; boundary=i\n\n"
                     "This is a multi-part message in MIME format.\n"
                     "--i\nContent-Type: text/plain\n\nhello\n--i--\n--o--\n",
                     "hello\r\n", "", ""},
        // A named script beside the HTML is a file, not the body (with or
        // without a Content-ID); the body is the HTML's.
        TopLevelCase{"named_script_in_related",
                     "MIME-Version: 1.0\nContent-Type: multipart/related; boundary=r\n\n"
                     "--r\nContent-Type: text/html\n\n<p>see the script</p>\n"
                     "--r\nContent-Type: text/x-sh; name=\"run.sh\"\nContent-ID: <run>\n\necho hi\n"
                     "--r--\n",
                     "", "run.sh", "echo hi"},
        // A parameter its sender forgot to indent still belongs to the field.
        TopLevelCase{"unindented_parameter",
                     "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=m\n\n"
                     "--m\nContent-Type: application/zip;\nname=\"a.zip\"\n"
                     "Content-Transfer-Encoding: base64\n\nQUJD\n--m--\n",
                     "", "a.zip", "ABC"},
        // Content right after a part's header, with no empty line, is kept.
        TopLevelCase{"part_header_without_empty_line",
                     "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=m\n\n"
                     "--m\nContent-Type: application/octet-stream; name=a.bin\n"
                     "Content-Transfer-Encoding: base64\nQUJD\n--m--\n",
                     "", "a.bin", "ABC"}),
    [](const auto& param) { return std::string(param.param.label); });

struct HostileNameCase {
  const char* label;
  std::string disposition;  // the Content-Disposition line
  std::string expected;     // the name the file gets in the work folder
};

void PrintTo(const HostileNameCase& c, std::ostream* os) { *os << c.label; }

class HostileNameTest : public ExtractMessageTest,
                        public ::testing::WithParamInterface<HostileNameCase> {};

// Whatever the name, the file lands directly in the work folder.
TEST_P(HostileNameTest, FileStaysInTheWorkFolder) {
  const HostileNameCase& c = GetParam();
  const ExtractedMessage out =
      Extract(std::string("MIME-Version: 1.0\n"
                          "Content-Type: multipart/mixed; boundary=m\n\n"
                          "--m\nContent-Type: image/jpeg\n") +
              c.disposition + "\nContent-Transfer-Encoding: base64\n\nREFUQQ==\n--m--\n");
  EXPECT_EQ(PathsOf(out.Attachments), Paths{Work() + c.expected});
  EXPECT_EQ(ReadFile(Work() + c.expected), "DATA");
  EXPECT_EQ(FolderEntries(Work()), (std::set<std::string>{"img", c.expected}));
}

INSTANTIATE_TEST_SUITE_P(
    Names, HostileNameTest,
    ::testing::Values(
        HostileNameCase{"dotdot", "Content-Disposition: attachment; filename=\"..\"",
                        "Fichier_joint_0.jpg"},
        HostileNameCase{"dot", "Content-Disposition: attachment; filename=\".\"",
                        "Fichier_joint_0.jpg"},
        HostileNameCase{"none", "Content-Disposition: attachment", "Fichier_joint_0.jpg"},
        HostileNameCase{"absolute", "Content-Disposition: attachment; filename=\"/etc/passwd\"",
                        "passwd"},
        HostileNameCase{"climbing", "Content-Disposition: attachment; filename=\"a/../../b\"", "b"},
        HostileNameCase{"encoded_slashes",
                        "Content-Disposition: attachment; filename*=UTF-8''..%2F..%2Fx.jpg",
                        "x.jpg"},
        HostileNameCase{"controls",
                        "Content-Disposition: attachment; filename*=UTF-8''a%01b%0Dc%7F.jpg",
                        "a_b_c_.jpg"},
        HostileNameCase{"latin1", "Content-Disposition: attachment; filename=\"\xE9t\xE9.jpg\"",
                        "\xC3\xA9t\xC3\xA9.jpg"},
        HostileNameCase{
            "long",
            "Content-Disposition: attachment; filename=\"" + std::string(300, 'x') + ".jpg\"",
            std::string(251, 'x') + ".jpg"}),
    [](const auto& param) { return std::string(param.param.label); });

// A link planted at the attachment's name is neither followed nor replaced.
TEST_F(ExtractMessageTest, PlantedLinkIsNotFollowed) {
  TempDir outside;
  const std::string target = outside.Write("victim", "untouched");
  ASSERT_EQ(::symlink(target.c_str(), (Work() + "a.txt").c_str()), 0);
  const ExtractedMessage out = Extract(
      "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=m\n\n"
      "--m\nContent-Type: text/plain\nContent-Disposition: attachment; filename=\"a.txt\"\n"
      "Content-Transfer-Encoding: base64\n\ncGF5bG9hZA==\n--m--\n");
  EXPECT_EQ(PathsOf(out.Attachments), Paths{Work() + "a (1).txt"});
  EXPECT_EQ(ReadFile(target), "untouched");
  EXPECT_EQ(ReadFile(Work() + "a (1).txt"), "payload");
}

TEST_F(ExtractMessageTest, MissingFileRaises) {
  EXPECT_THROW(ExtractMessage(files_.Path() + "absent.eml", Work()), MailError);
  EXPECT_TRUE(std::filesystem::is_directory(Img()));
}

// Attachments travel with their name and size; a malformed block is one of
// them, kept as it stands, and the defect goes with the message.
TEST_F(ExtractMessageTest, AttachmentsCarryNameAndSizeAndDefectsComeAlong) {
  const ExtractedMessage out = Extract(
      "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=b\n\n"
      "--b\nContent-Type: text/plain\n\nthe text survives\n"
      "--b\nContent-Type: application/mac-binhex40; name=\"old.hqx\"\n\nno colons\n"
      "--b\nContent-Type: application/pdf; name=\"r.pdf\"\nContent-Transfer-Encoding: base64\n\n"
      "JVBERg==\n--b--\n");
  EXPECT_EQ(out.Plain, "the text survives\r\n");
  ASSERT_EQ(out.Attachments.size(), 2u);
  EXPECT_EQ(out.Attachments[0].Name, "old.hqx");
  EXPECT_EQ(out.Attachments[0].Size, 9u);
  EXPECT_EQ(ReadFile(out.Attachments[0].Path), "no colons");
  EXPECT_EQ(out.Attachments[1].Name, "r.pdf");
  EXPECT_EQ(out.Attachments[1].Size, 4u);
  ASSERT_EQ(out.Defects.size(), 1u);
  EXPECT_EQ(out.Defects[0].Kind, DefectKind::MalformedBinHex);
  EXPECT_EQ(out.Defects[0].Part, "2");
}

}  // namespace
}  // namespace vellox
