#include "mail/outlook/tnef_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "support/tnef_builder.h"

namespace vellox {
namespace {

using testing::FolderEntries;
using testing::MapiProps;
using testing::ReadFile;
using testing::StoredRtf;
using testing::TempDir;
using testing::TnefBuilder;
using testing::Utf16Le;

constexpr unsigned kString8 = 0x001E, kUnicode = 0x001F, kBinary = 0x0102, kObject = 0x000D;

const std::string kReport = "PK\x03\x04 report bytes\r\n\x00\xFF end";
const std::string kNotes = "line one\nline two\n";

// Outlook's usual layout: the code page, two attachments (one named in
// full by its UTF-16 long name, one by its short title only), then the
// message's properties, where a named property comes before the body.
TnefBuilder TwoFiles() {
  TnefBuilder tnef;
  tnef.OemCodePage(1251)
      .Attachment("OTCHET~1.XLS", kReport, u"\u041E\u0442\u0447\u0451\u0442 2024.xlsx")
      .Attachment("NOTES.TXT", kNotes)
      .MessageProps(MapiProps()
                        .NamedLong(0x8001, u"Reminder", 7)
                        .Long(0x0E07, 1)
                        .Variable(kString8, 0x1000, "\xCF\xF0\xE8\xE2\xE5\xF2\r\n"));
  return tnef;
}

struct Read {
  TnefContent content;
  std::vector<std::string> names;
  std::vector<std::string> bytes;
};

Read ReadBytes(const std::string& data, const std::string& folder) {
  StringSource source(data);
  Read read{ReadTnef(source, folder), {}, {}};
  for (const TnefFile& file : read.content.Files) {
    read.names.push_back(file.Name);
    read.bytes.push_back(ReadFile(file.Data.Path()));
  }
  return read;
}

TEST(TnefFileTest, ReadsFilesAndBodyInTheirCodePages) {
  TempDir folder;
  const std::string path = folder / "winmail.dat";
  testing::WriteFile(path, TwoFiles().Bytes());
  TempDir out;
  const TnefContent content = ReadTnef(path, out.Path());
  EXPECT_TRUE(content.IsTnef);
  EXPECT_TRUE(content.Defects.empty());
  ASSERT_EQ(content.Files.size(), 2u);
  EXPECT_EQ(content.Files[0].Name, "\xD0\x9E\xD1\x82\xD1\x87\xD1\x91\xD1\x82 2024.xlsx");
  EXPECT_EQ(ReadFile(content.Files[0].Data.Path()), kReport);
  EXPECT_EQ(content.Files[0].Data.Size(), kReport.size());
  EXPECT_EQ(content.Files[1].Name, "NOTES.TXT");
  EXPECT_EQ(ReadFile(content.Files[1].Data.Path()), kNotes);
  EXPECT_EQ(content.Text, "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\r\n");
  EXPECT_EQ(content.Html, "");
  EXPECT_EQ(content.Files[0].Data.Path().rfind(out.Path(), 0), 0u) << "written into the folder given";
}

// A code page no converter serves, or none at all, reads as windows-1252.
TEST(TnefFileTest, CodePagesWithoutConverterReadAsWindows1252) {
  for (std::uint32_t codePage : {57002u, 0u, 0x10000u + 1251u}) {
    SCOPED_TRACE(codePage);
    TnefBuilder tnef;
    tnef.OemCodePage(codePage).Attachment("CAF\xC9.TXT", "data").MessageProps(
        MapiProps().Variable(kString8, 0x1000, "caf\xE9"));
    TempDir out;
    const Read read = ReadBytes(tnef.Bytes(), out.Path());
    EXPECT_TRUE(read.content.Defects.empty());
    EXPECT_EQ(read.names, std::vector<std::string>{"CAF\xC3\x89.TXT"});
    EXPECT_EQ(read.content.Text, "caf\xC3\xA9");
  }
}

// The richest body wins: stored HTML, HTML wrapped in RTF, the plain
// text, the legacy body attribute, and last the text of a plain RTF.
TEST(TnefFileTest, ChoosesTheRichestBody) {
  const std::string wrapped = StoredRtf("{\\rtf1\\fromhtml1 {\\*\\htmltag <p>}hi{\\*\\htmltag </p>}}");
  const std::string plainRtf = StoredRtf("{\\rtf1 from rtf\\par}");
  struct Case {
    const char* what;
    MapiProps props;
    std::string legacyBody;
    std::string html;
    std::string text;
  } cases[] = {
      {"stored HTML, in the code page named after it",
       MapiProps().Variable(kBinary, 0x1013, "<p>caf\xE9</p>").Long(0x3FDE, 1252)
           .Variable(kBinary, 0x1009, plainRtf),
       "", "<p>caf\xC3\xA9</p>", ""},
      {"HTML wrapped in RTF before the plain text",
       MapiProps().Variable(kUnicode, 0x1000, Utf16Le(u"plain")).Variable(kBinary, 0x1009, wrapped),
       "", "<p>hi</p>", ""},
      {"the plain text before a plain RTF",
       MapiProps().Variable(kUnicode, 0x1000, Utf16Le(u"plain") + std::string(2, '\0'))
           .Variable(kBinary, 0x1009, plainRtf),
       "", "", "plain"},
      {"the legacy body attribute", MapiProps(), "legacy\r\n", "", "legacy\r\n"},
      {"a plain RTF alone", MapiProps().Variable(kBinary, 0x1009, plainRtf), "", "", "from rtf\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TnefBuilder tnef;
    if (!c.legacyBody.empty()) tnef.Attribute(TnefBuilder::kMessage, 0x0002800C, c.legacyBody);
    tnef.MessageProps(c.props);
    TempDir out;
    const Read read = ReadBytes(tnef.Bytes(), out.Path());
    EXPECT_TRUE(read.content.Defects.empty());
    EXPECT_EQ(read.content.Html, c.html);
    EXPECT_EQ(read.content.Text, c.text);
  }
}

// An attached message is a container inside the attachment's object: its
// body becomes a file named after it, its files follow; the sentence that
// stands in its data is no file.
TEST(TnefFileTest, AttachedMessageGivesItsBodyAndFiles) {
  TnefBuilder inner;
  inner.Attachment("PLAN.PDF", "%PDF-1.4 plan").MessageProps(
      MapiProps().Variable(kString8, 0x1000, "See the plan."));
  TnefBuilder outer;
  outer.Attribute(TnefBuilder::kAttachment, 0x00069002, std::string(14, '\0'))
      .Attribute(TnefBuilder::kAttachment, 0x0006800F, "This attachment is an embedded message.")
      .Attribute(TnefBuilder::kAttachment, 0x00069005,
                 MapiProps()
                     .Variable(kString8, 0x3001, "Minutes")
                     .Variable(kObject, 0x3701, std::string(16, 'I') + inner.Bytes())
                     .Bytes())
      .Attachment("AFTER.TXT", "after");
  TempDir out;
  const Read read = ReadBytes(outer.Bytes(), out.Path());
  EXPECT_TRUE(read.content.Defects.empty());
  EXPECT_EQ(read.names, (std::vector<std::string>{"Minutes.txt", "PLAN.PDF", "AFTER.TXT"}));
  EXPECT_EQ(read.bytes, (std::vector<std::string>{"See the plan.", "%PDF-1.4 plan", "after"}));
  EXPECT_EQ(FolderEntries(out.Path()).size(), 3u) << "the inner container's copy is removed";
}

// Cut anywhere, the container is read up to the cut: the files read whole
// before it are kept, nothing else is left in the folder, and a cut that
// is not between two attributes is a defect.
TEST(TnefFileTest, EveryCutKeepsTheWholeFilesBeforeIt) {
  const TnefBuilder tnef = TwoFiles();
  const std::string& whole = tnef.Bytes();
  const std::vector<size_t>& ends = tnef.Ends();
  const std::vector<std::string> allBytes = {kReport, kNotes};
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    TempDir out;
    {
      const Read read = ReadBytes(whole.substr(0, cut), out.Path());
      ASSERT_EQ(read.content.IsTnef, cut >= 4);
      if (cut < 4) continue;
      const bool between = cut == 6 || std::find(ends.begin(), ends.end(), cut) != ends.end();
      EXPECT_EQ(read.content.Defects.empty(), between);
      for (const Defect& defect : read.content.Defects) EXPECT_EQ(defect.Kind, DefectKind::MalformedTnef);
      ASSERT_LE(read.bytes.size(), allBytes.size());
      for (size_t i = 0; i < read.bytes.size(); ++i) EXPECT_EQ(read.bytes[i], allBytes[i]);
      EXPECT_EQ(FolderEntries(out.Path()).size(), read.bytes.size());
    }
    EXPECT_TRUE(FolderEntries(out.Path()).empty());
  }
}

// A changed byte never stops the reading; one inside a file's data is
// caught by the attribute's checksum.
TEST(TnefFileTest, ChangedBytesAreSurvivedAndDataChangesNoticed) {
  const std::string whole = TwoFiles().Bytes();
  const size_t reportAt = whole.find(kReport);
  for (size_t at = 0; at < whole.size(); ++at) {
    SCOPED_TRACE("byte " + std::to_string(at));
    std::string changed = whole;
    changed[at] = static_cast<char>(changed[at] ^ 0x5A);
    TempDir out;
    const Read read = ReadBytes(changed, out.Path());
    EXPECT_LE(read.bytes.size(), 2u);
    if (at >= reportAt && at < reportAt + kReport.size()) {
      EXPECT_FALSE(read.content.Defects.empty());
    }
  }
}

// A fault inside one attribute's properties ends that attribute only: its
// length still says where the next begins.
TEST(TnefFileTest, BadPropertiesCostOnlyTheirAttribute) {
  struct Case {
    const char* what;
    std::string props;
  } cases[] = {
      {"a count far beyond the data", std::string("\xFF\xFF\xFF\xFF\x03\x00\x07\x0E\x01\x00\x00\x00", 12)},
      {"a value longer than the attribute",
       std::string("\x01\x00\x00\x00\x02\x01\x09\x10\x01\x00\x00\x00\xF0\xFF\xFF\x7F", 16)},
      {"an unknown property type", std::string("\x01\x00\x00\x00\x77\x00\x00\x10", 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TnefBuilder tnef;
    tnef.Attribute(TnefBuilder::kMessage, 0x00069003, c.props).Attachment("KEPT.TXT", "kept");
    TempDir out;
    const Read read = ReadBytes(tnef.Bytes(), out.Path());
    ASSERT_EQ(read.content.Defects.size(), 1u);
    EXPECT_EQ(read.content.Defects[0].Kind, DefectKind::MalformedTnef);
    EXPECT_EQ(read.names, std::vector<std::string>{"KEPT.TXT"});
  }
}

TEST(TnefFileTest, OtherDataIsNoContainer) {
  TempDir out;
  const Read read = ReadBytes("%PDF-1.4 not a container", out.Path());
  EXPECT_FALSE(read.content.IsTnef);
  EXPECT_TRUE(read.content.Defects.empty());
  EXPECT_TRUE(read.content.Files.empty());
}

}  // namespace
}  // namespace vellox
