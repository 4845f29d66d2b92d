// The tree the .msg reader builds, as the interpretation sees it: the body
// shown, a picture the HTML shows by its id not listed again, an attached
// item shown as a message of its own.
#include <gtest/gtest.h>

#include "mail/outlook/msg_file.h"
#include "present/interpretation.h"
#include "support/compound_file_builder.h"
#include "support/test_support.h"

namespace vellox {
namespace {

using testing::CompoundFileBuilder;
using testing::MsgProperties;
using testing::TempDir;

TEST(MsgInterpretationTest, HtmlBodyShowsItsPictureAndTheAttachedItem) {
  CompoundFileBuilder file;
  MsgProperties()
      .Unicode(0x001A, "IPM.Note")
      .Binary(0x1013, "<p><img src=\"cid:logo@x\"></p>")
      .WriteTo(file, "", MsgProperties::kTopMessage);
  MsgProperties()
      .Long(0x3705, 1)
      .Unicode(0x3707, "logo.png")
      .Unicode(0x370E, "image/png")
      .Unicode(0x3712, "logo@x")
      .Binary(0x3701, "\x89PNG")
      .WriteTo(file, "__attach_version1.0_#00000000", MsgProperties::kChild);
  MsgProperties()
      .Long(0x3705, 1)
      .Unicode(0x3707, "report.pdf")
      .Binary(0x3701, "%PDF")
      .WriteTo(file, "__attach_version1.0_#00000001", MsgProperties::kChild);
  MsgProperties().Long(0x3705, 5).WriteTo(file, "__attach_version1.0_#00000002", MsgProperties::kChild);
  MsgProperties()
      .Unicode(0x001A, "IPM.Note")
      .Unicode(0x0037, "Forwarded")
      .Unicode(0x1000, "inner text")
      .WriteTo(file, "__attach_version1.0_#00000002/__substg1.0_3701000D", MsgProperties::kAttachedMessage);
  TempDir folder;
  Message message = ReadMsgFile(file.Build(), {.DataFolder = folder.Path()});
  const Interpretation it = Interpret(message);

  ASSERT_EQ(it.Shown.size(), 2u);
  EXPECT_EQ(it.Shown[0].Kind, ShownKind::Html);
  EXPECT_EQ(it.Shown[1].Kind, ShownKind::AttachedMessage);
  ASSERT_EQ(it.Files.size(), 3u);
  EXPECT_TRUE(it.Files[0].CidPicture);
  EXPECT_FALSE(it.Files[0].Listed);
  EXPECT_EQ(it.Files[1].Part->FileName, "report.pdf");
  EXPECT_TRUE(it.Files[1].Listed);
  EXPECT_TRUE(it.Files[2].Part->IsAttachedMessage());
}

}  // namespace
}  // namespace vellox
