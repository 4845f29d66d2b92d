// One walk decides what a message shows and what its files are: each kind
// of handler of the table, seen through what the walk gives.
#include "present/interpretation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mail/mime/message_reader.h"

namespace vellox {
namespace {

Message Read(const std::string& text) {
  StringSource source(text);
  return ReadMessage(source);
}

std::string Multipart(const std::string& type, std::initializer_list<std::string> parts,
                      const std::string& boundary = "b") {
  std::string out = "Content-Type: " + type + "; boundary=\"" + boundary + "\"\n\n";
  for (const std::string& part : parts) out += "--" + boundary + "\n" + part + "\n";
  return out + "--" + boundary + "--\n";
}

const std::string kPlain = "Content-Type: text/plain\n\nplain";
const std::string kHtml = "Content-Type: text/html\n\n<p>html</p>";
const std::string kPicture = "Content-Type: image/png; name=a.png\n\nPNG";
const std::string kPdf = "Content-Type: application/pdf; name=a.pdf\n\nPDF";

// "T" plain text, "H" HTML, "P" picture, "M" attached message, "[" "]" a
// signed frame, "{" "}" a decrypted one, "C" clear-signed text without its
// armour, "X" encrypted content not opened; then the
// texts the record reads ("t", "h") and the files, "f" listed, "-" not.
struct Seen {
  std::string Shown, Texts, Files;
  bool operator==(const Seen&) const = default;
};
void PrintTo(const Seen& seen, std::ostream* os) {
  *os << "{shown " << seen.Shown << ", texts " << seen.Texts << ", files " << seen.Files << "}";
}

Seen Summary(const Interpretation& it) {
  Seen seen;
  for (const ShownPart& part : it.Shown)
    seen.Shown += "THPM[]{}CX"[static_cast<int>(part.Kind)];
  for (const ReadText& text : it.Texts) seen.Texts += text.Html ? 'h' : 't';
  for (const MessageFile& file : it.Files) seen.Files += file.Listed ? 'f' : '-';
  return seen;
}

TEST(Interpretation, EachHandlerOfTheTable) {
  struct Case {
    const char* name;
    std::string body;  // after MIME-Version
    Seen expected;
  } cases[] = {
      {"single text", "Content-Type: text/plain\n\nhello\n", {"T", "t", ""}},
      {"single html", "Content-Type: text/html\n\n<p>x</p>\n", {"H", "h", ""}},
      {"single file", "Content-Type: application/pdf\nContent-Transfer-Encoding: base64\n\nUERG\n",
       {"", "", "f"}},
      {"single picture", "Content-Type: image/png\nContent-Transfer-Encoding: base64\n\nUE5H\n",
       {"P", "", "f"}},
      {"mixed shows every part", Multipart("multipart/mixed", {kPlain, kPicture, kPdf}),
       {"TP", "t", "ff"}},
      {"alternative shows the richest, the record reads both",
       Multipart("multipart/alternative", {kPlain, kHtml}), {"H", "th", ""}},
      {"an empty richest version leaves the choice to the one before",
       Multipart("multipart/alternative", {kPlain, "Content-Type: text/html\n\n  "}),
       {"T", "th", ""}},
      {"beside plain and HTML another text version is not read",
       Multipart("multipart/alternative",
                 {kPlain, "Content-Type: text/enriched\n\n<b>x</b>", kHtml}),
       {"H", "th", ""}},
      {"related shows its root", Multipart("multipart/related", {kHtml, kPicture}),
       {"H", "h", "f"}},
      {"related's start names the root",
       Multipart("multipart/related; start=\"<r@x>\"",
                 {kPlain, "Content-Type: text/html\nContent-ID: <r@x>\n\n<p>root</p>"}),
       {"H", "th", ""}},
      {"signed shows its content in a frame, the signature is no file",
       Multipart("multipart/signed", {kPlain, "Content-Type: application/pgp-signature\n\nSIG"}),
       {"[T]", "t", ""}},
      {"clear-signed text in a frame of its own",
       "Content-Type: text/plain\n\nabove\n-----BEGIN PGP SIGNED MESSAGE-----\nHash: SHA256\n\nx\n",
       {"[C]", "t", ""}},
      {"S/MIME data not opened is a file",
       "Content-Type: application/pkcs7-mime; smime-type=enveloped-data\n\nDATA\n", {"", "", "f"}},
      {"encrypted and not opened: a block says so, the data stays a file",
       Multipart("multipart/encrypted",
                 {"Content-Type: application/pgp-encrypted\n\nVersion: 1",
                  "Content-Type: application/octet-stream\n\nDATA"}),
       {"X", "", "f"}},
      {"an unknown multipart is mixed", Multipart("multipart/x-unknown", {kPlain, kHtml}),
       {"TH", "th", ""}},
      {"attached message",
       Multipart("multipart/mixed",
                 {kPlain, "Content-Type: message/rfc822\n\nSubject: in\n\ninner text"}),
       {"TM", "t", "f"}},
      {"a picture the HTML shows by its id is neither a block nor listed",
       Multipart("multipart/related",
                 {"Content-Type: text/html\n\n<img src=\"cid:logo@x\">",
                  "Content-Type: image/png\nContent-ID: <logo@x>\n\nPNG",
                  "Content-Type: image/png\nContent-ID: <other@x>\n\nPNG"}),
       {"H", "h", "-f"}},
      {"one the sender marks as an attachment stays listed",
       Multipart("multipart/mixed",
                 {"Content-Type: text/html\n\n<img src=\"cid:logo@x\">",
                  "Content-Type: image/png\nContent-ID: <logo@x>\n"
                  "Content-Disposition: attachment\n\nPNG"}),
       {"H", "h", "f"}},
  };
  for (const Case& c : cases) {
    Message message = Read("MIME-Version: 1.0\n" + c.body);
    EXPECT_EQ(Summary(Interpret(message)), c.expected) << c.name;
  }
}

// A non-MIME message's uuencoded files follow its text; files are numbered
// in the message's order, and winmail.dat is known by its name too.
TEST(Interpretation, FilesInsideTextAndTheirNumbers) {
  Message uu = Read("Subject: x\n\nsee the file\nbegin 644 a.txt\n#86)C\n`\nend\n");
  Interpretation it = Interpret(uu);
  EXPECT_EQ(Summary(it), (Seen{"T", "t", "f"}));
  ASSERT_EQ(it.Files.size(), 1u);
  EXPECT_EQ(it.Files[0].Part->FileName, "a.txt");

  Message mixed = Read("MIME-Version: 1.0\n" +
                       Multipart("multipart/mixed",
                                 {Multipart("multipart/alternative", {kPlain, kHtml}, "a"), kPdf,
                                  "Content-Type: application/octet-stream; name=winmail.dat\n\nX"}));
  it = Interpret(mixed);
  ASSERT_EQ(it.Files.size(), 2u);
  EXPECT_EQ(it.Files[0].Index, 3u);  // after the alternative and its two texts
  EXPECT_EQ(it.Files[0].PartPath, "2");
  EXPECT_FALSE(it.Files[0].Container);
  EXPECT_EQ(it.Files[1].Index, 4u);
  EXPECT_TRUE(it.Files[1].Container);
}

// Deep nesting is shown only so far, but every file is still listed, and
// the walk does not recurse as deep as the message.
TEST(Interpretation, DeepNestingShowsSoFarAndListsAll) {
  std::string body = kPdf;
  for (int level = 0; level < 3000; ++level)
    body = Multipart("multipart/mixed", {body}, "b" + std::to_string(level));
  Message deep = Read("MIME-Version: 1.0\n" +
                      Multipart("multipart/mixed", {kPlain, body}, "top"));
  const Interpretation it = Interpret(deep);
  EXPECT_EQ(Summary(it), (Seen{"T", "t", "f"}));

  std::string shallow = kPicture;
  for (int level = 0; level < int(kMaxShownDepth) + 2; ++level)
    shallow = Multipart("multipart/mixed", {shallow}, "s" + std::to_string(level));
  Message tooDeep = Read("MIME-Version: 1.0\n" + shallow);
  EXPECT_EQ(Summary(Interpret(tooDeep)), (Seen{"", "", "f"}));

  // Alternatives inside alternatives: each level's choice looks inside the
  // next, which must not be asked again and again.
  std::string versions = kPlain;
  for (int level = 0; level < 60; ++level)
    versions = Multipart("multipart/alternative", {kPlain, versions}, "v" + std::to_string(level));
  Message nested = Read("MIME-Version: 1.0\n" + versions);
  const Interpretation chosen = Interpret(nested);
  ASSERT_EQ(chosen.Shown.size(), 1u);
  EXPECT_EQ(chosen.Shown[0].Depth, kMaxShownDepth - 1);  // the richest version shown, so deep
}

}  // namespace
}  // namespace vellox
