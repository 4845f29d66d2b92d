// The batch export of a message that carries winmail.dat, run as scripts
// run it.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/batch_program.h"
#include "support/csv_reader.h"
#include "support/test_support.h"
#include "support/tnef_builder.h"

namespace vellox {
namespace {

using testing::BatchProgramTest;
using testing::FolderEntries;
using testing::MapiProps;
using testing::ReadFile;
using testing::TnefBuilder;
using testing::WriteFile;

TEST_F(BatchProgramTest, WinmailDatIsExportedAsTheFilesInside) {
  // Two attachments: the first has a short 8.3 name and a long Unicode name, the second only a
  // short name. A message property carries text that should come out as the body.
  TnefBuilder tnef;
  tnef.Attachment("BUDGET~1.XLS", "cells", u"budget 2025.xlsx")
      .Attachment("PHOTO.JPG", "\xFF\xD8\xFF pixels")
      .MessageProps(MapiProps().Variable(0x001E, 0x1000, "Body from Outlook"));
  // winmail.dat travels as a base64 application/ms-tnef part inside multipart/mixed.
  const std::string message =
      "From: a@example.org\r\nSubject: Outlook\r\nMIME-Version: 1.0\r\n"
      "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n"
      "--b\r\nContent-Type: application/ms-tnef; name=\"winmail.dat\"\r\n"
      "Content-Transfer-Encoding: base64\r\n\r\n" +
      testing::Base64Text(tnef.Bytes()) + "--b--\r\n";
  WriteFile(dir / "msg.eml", message);

  // Runs the program as a script would, exporting CSV and attachments in one call.
  const testing::ProgramRun run = Vellox({dir / "msg.eml", "/exportCSV=" + (dir / "o.csv"),
                                          "/exportPJ=" + (dir / "pj")});
  ASSERT_EQ(run.status, 0) << run.err;
  const testing::CsvRecords records = testing::ReadCsv(ReadFile(dir / "o.csv"));
  ASSERT_EQ(records.size(), 1u);
  // Eight fields per record. Field 6 is the body taken from TNEF, and field 7 joins attachment
  // names with semicolons, using the long name where one exists.
  ASSERT_EQ(records[0].size(), 8u);
  EXPECT_EQ(records[0][6], "Body from Outlook");
  EXPECT_EQ(records[0][7], "budget 2025.xlsx;PHOTO.JPG");
  // The attachment folder gets the files from inside winmail.dat, not winmail.dat itself.
  EXPECT_EQ(FolderEntries(dir / "pj"), (std::set<std::string>{"budget 2025.xlsx", "PHOTO.JPG"}));
  EXPECT_EQ(ReadFile(dir / "pj/budget 2025.xlsx"), "cells");
}

}  // namespace
}  // namespace vellox
