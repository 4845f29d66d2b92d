#include "present/tnef_attachments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "present/extract_message.h"
#include "support/test_support.h"
#include "support/tnef_builder.h"

namespace vellox {
namespace {

using testing::Base64Text;
using testing::FolderEntries;
using testing::MapiProps;
using testing::ReadFile;
using testing::TempDir;
using testing::TnefBuilder;

// A message whose parts are given whole (header lines, blank line, body).
std::string Mixed(const std::vector<std::string>& parts) {
  std::string text = "From: a@example.org\r\nSubject: s\r\nMIME-Version: 1.0\r\n"
                     "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n";
  for (const std::string& part : parts) text += "--b\r\n" + part + "\r\n";
  return text + "--b--\r\n";
}

std::string TnefPart(const std::string& bytes, const std::string& type = "application/ms-tnef") {
  return "Content-Type: " + type + "; name=\"winmail.dat\"\r\nContent-Transfer-Encoding: base64\r\n"
         "Content-Disposition: attachment; filename=\"winmail.dat\"\r\n\r\n" + Base64Text(bytes);
}

const std::string kTextPart = "Content-Type: text/plain; charset=utf-8\r\n\r\nThe text part.";
const std::string kNotesPart =
    "Content-Type: text/x-note\r\nContent-Disposition: attachment; filename=\"notes.txt\"\r\n\r\n"
    "outside";

// Two files, one of whose names would climb out of the folder, and an HTML
// body.
TnefBuilder TwoFiles() {
  TnefBuilder tnef;
  tnef.Attachment("notes.txt", "inside")
      .Attachment("X", "#!/bin/sh", u"../../evil.sh")
      .MessageProps(MapiProps().Variable(0x0102, 0x1013, "<p>From Outlook</p>"));
  return tnef;
}

class TnefExtractTest : public ::testing::Test {
 protected:
  ExtractedMessage Extract(const std::string& message, const InterfaceStrings* window = nullptr) {
    const std::string file = files_.Write("message.eml", message);
    return ExtractMessage(file, work_.Path(), window);
  }
  std::vector<std::string> Names(const ExtractedMessage& out) {
    std::vector<std::string> names;
    for (const ExtractedAttachment& a : out.Attachments) {
      names.push_back(a.Name);
      EXPECT_EQ(a.Path, work_.Path() + a.Name);
      EXPECT_EQ(ReadFile(a.Path).size(), a.Size);
    }
    return names;
  }

  testing::ScopedEnv locale_{"LC_ALL", "C"};
  TempDir files_;
  TempDir work_;
};

// The files take winmail.dat's place in the list, in its position, under
// harmless free names; the container's own file is gone; the message's
// text part stays its body.
TEST_F(TnefExtractTest, FilesReplaceTheContainer) {
  const ExtractedMessage out = Extract(Mixed({kTextPart, kNotesPart, TnefPart(TwoFiles().Bytes())}));
  EXPECT_EQ(Names(out), (std::vector<std::string>{"notes.txt", "notes (1).txt", ".._.._evil.sh"}));
  EXPECT_EQ(ReadFile(work_ / "notes (1).txt"), "inside");
  EXPECT_EQ(ReadFile(work_ / ".._.._evil.sh"), "#!/bin/sh");
  EXPECT_EQ(FolderEntries(work_.Path()),
            (std::set<std::string>{"img", "notes.txt", "notes (1).txt", ".._.._evil.sh"}));
  EXPECT_EQ(out.Plain, "The text part.\r\n");
  EXPECT_TRUE(out.Defects.empty());
}

// Outlook sometimes sends its body only inside winmail.dat.
TEST_F(TnefExtractTest, ContainerBodyStandsInForAMissingBody) {
  ExtractedMessage out = Extract(Mixed({TnefPart(TwoFiles().Bytes())}));
  EXPECT_EQ(out.Html, "<p>From Outlook</p>");
  EXPECT_EQ(out.Plain, "");
  // The window's document is that body too: the part tree alone shows nothing.
  const InterfaceStrings strings;
  EXPECT_EQ(Extract(Mixed({TnefPart(TwoFiles().Bytes())}), &strings).Document, "<p>From Outlook</p>");

  TnefBuilder textOnly;
  textOnly.MessageProps(MapiProps().Variable(0x001E, 0x1000, "Plain from Outlook"));
  out = Extract(Mixed({TnefPart(textOnly.Bytes())}));
  EXPECT_EQ(out.Plain, "Plain from Outlook");
  EXPECT_EQ(out.Html, "");
  EXPECT_TRUE(out.Attachments.empty());
  EXPECT_NE(Extract(Mixed({TnefPart(textOnly.Bytes())}), &strings).Document.find("Plain from Outlook"),
            std::string::npos);
  // A message with a body of its own keeps it on screen.
  EXPECT_EQ(Extract(Mixed({kTextPart, TnefPart(TwoFiles().Bytes())}), &strings).Document.find("From Outlook"),
            std::string::npos);
}

// What cannot be read whole stays listed as it came, beside what was read
// before the fault, and the defect names the part.
TEST_F(TnefExtractTest, BrokenContainerStaysListed) {
  const TnefBuilder tnef = TwoFiles();
  const std::string cut = tnef.Bytes().substr(0, tnef.Ends()[3] + 5);  // into the second file
  struct Case {
    const char* what;
    std::string part;
    std::vector<std::string> names;
    bool defect;
  } cases[] = {
      {"cut short", TnefPart(cut), {"notes.txt", "winmail.dat"}, true},
      {"labelled as the container, holding something else", TnefPart("plain bytes"), {"winmail.dat"}, true},
      {"merely named winmail.dat", TnefPart("plain bytes", "application/octet-stream"), {"winmail.dat"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir work;
    const ExtractedMessage out = ExtractMessage(files_.Write("m.eml", Mixed({kTextPart, c.part})), work.Path());
    std::vector<std::string> names;
    for (const ExtractedAttachment& a : out.Attachments) names.push_back(a.Name);
    EXPECT_EQ(names, c.names);
    ASSERT_EQ(out.Defects.size(), c.defect ? 1u : 0u);
    if (c.defect) {
      EXPECT_EQ(out.Defects[0].Kind, DefectKind::MalformedTnef);
      EXPECT_EQ(out.Defects[0].Part, "2");
    }
  }
}

}  // namespace
}  // namespace vellox
