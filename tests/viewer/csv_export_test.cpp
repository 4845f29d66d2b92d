#include "viewer/csv_export.h"

#include <sys/stat.h>

#include <unistd.h>

#include <filesystem>
#include <regex>

#include <gtest/gtest.h>

#include "mail/date_header.h"
#include "present/extract_message.h"
#include "present/header_rows.h"
#include "present/print_header.h"
#include "support/csv_reader.h"
#include "support/test_support.h"

namespace vellox {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// The log with each "dd/mm/yyyy hh:nn:ss\t" replaced by "T\t", so that the
// event lines can be compared whole.
std::string LogEvents(const std::string& path) {
  static const std::regex stamp(R"((^|\n)\d\d/\d\d/\d{4} \d\d:\d\d:\d\d\t)");
  return std::regex_replace(ReadFile(path), stamp, "$1T\t");
}

// Address lists are written from the values: ";" between addresses, and
// every "," inside one becomes ";" too, as scripts reading the file expect.
TEST(CsvRecord, QuotesSeparatesListsAndKeepsBodyLines) {
  const testing::ScopedEnv locale{"LC_ALL", "C"};
  const testing::ScopedTimeZone zone{"UTC"};
  ExtractedMessage message;
  message.HasHeader = true;
  message.From = EmailAddress("\"Doe, J\" <j@x>");
  message.To = ParseAddressList("a@x, \"B, C\" <b@x>");
  message.Bcc = ParseAddressList("c@x,d@x");
  message.Subject = "Sub\tject";
  message.Date = ParseDateHeader("5 Mar 2024 08:08:09 +0000");
  message.Plain = "line 1\nline \"2\"\r";
  EXPECT_EQ(CsvRecord(message, {"r.pdf", "r (1).pdf"}),
            "\"Doe, J <j@x>\";\"a@x;\"\"B;C\"\" <b@x>\";\"\";\"c@x;d@x\";\"Sub ject\";"
            "\"05/03/2024 08:08:09\";\"line 1\r\nline \"\"2\"\"\r\n\";\"r.pdf;r (1).pdf\"\r\n");
  // A page has no header: every header field empty, not " <>" or a date.
  EXPECT_EQ(CsvRecord({}, {}), "\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\"\r\n");
}

class CsvExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state.Batch = true;
    state.FileName = dir / "msg.eml";
    WriteFile(state.FileName, "x");
    work = dir / "work/";
    mkdir(work.c_str(), 0700);
    state.ExportCsv = dir / "out/o.csv";
    state.ExportAttachmentFolder = dir / "pj";
    state.ExportLog = dir / "logs/log.txt";
  }
  ExtractedAttachment Attachment(const std::string& name, const std::string& content) {
    WriteFile(work + name, content);
    return {work + name, name, content.size()};
  }
  ExportResult Export(const ViewerState& run, std::vector<ExtractedAttachment> attachments) {
    ExtractedMessage message = texts;
    message.Attachments = std::move(attachments);
    return ExportMessageToCsv(run, message);
  }

  testing::ScopedEnv locale_{"LC_ALL", "C"};
  TempDir dir;
  std::string work;
  ViewerState state;
  ExtractedMessage texts = [] {
    ExtractedMessage m;
    m.HasHeader = true;
    m.From = EmailAddress("f@x");
    m.To = {EmailAddress("t@x")};
    m.Subject = "Subject";
    m.Plain = "Body";
    return m;
  }();
};

// A header value is decoded once, when it is read: a subject whose decoded
// text looks like an encoded word is that text, in the record, the window's
// rows, the printed header and an attached message's rows. Decoding it again
// would let a sender show one text and hide another.
TEST(CsvRecord, DecodedSubjectIsNeverDecodedAgain) {
  const std::string literal = "=?utf-8?Q?Hidden?=";
  const std::string encoded = "=?utf-8?Q?=3D=3Futf-8=3FQ=3FHidden=3F=3D?=";
  TempDir dir;
  TempDir work;
  const std::string file = dir.Write(
      "m.eml", "Subject: " + encoded +
                   "\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=b\r\n\r\n"
                   "--b\r\nContent-Type: text/plain\r\n\r\ntext\r\n"
                   "--b\r\nContent-Type: message/rfc822\r\n\r\nSubject: " +
                   encoded + "\r\n\r\ninner\r\n--b--\r\n");
  const InterfaceStrings strings;
  const ExtractedMessage message = ExtractMessage(file, work.Path(), &strings);
  EXPECT_EQ(message.Subject, literal);
  EXPECT_NE(CsvRecordFields(message).find("\"" + literal + "\""), std::string::npos);
  EXPECT_EQ(HeaderRowsOf(message).Subject, literal);
  EXPECT_NE(PrintHeaderHtml(strings, message).find(literal), std::string::npos);
  // The attached message's header block in the document.
  EXPECT_NE(message.Document.find("<td>" + literal + "</td>"), std::string::npos);
  EXPECT_EQ(message.Document.find("<td>Hidden</td>"), std::string::npos);
}

TEST_F(CsvExportTest, SecondRunGetsNumberedCopiesAndLogsEachStep) {
  for (int run = 0; run < 2; ++run) {
    const std::vector<ExtractedAttachment> list = {Attachment("report.pdf", "PDF"),
                                           Attachment("readme", "R")};
    EXPECT_EQ(Export(state, list).Outcome, ExportOutcome::RecordWritten);
  }

  const std::string common = "\" <f@x>\";\"t@x\";\"\";\"\";\"Subject\";\"30/12/1899\";\"Body\";";
  EXPECT_EQ(ReadFile(state.ExportCsv), common + "\"report.pdf;readme\"\r\n" + common +
                                            "\"report (1).pdf;readme (1)\"\r\n");
  EXPECT_EQ(ReadFile(dir / "pj/report (1).pdf"), "PDF");
  EXPECT_EQ(ReadFile(dir / "pj/readme (1)"), "R");

  const std::string pj = dir / "pj/";
  const std::string run =
      "T\tDébut du traitement du fichier \"" + state.FileName + "\" ...\r\n"
      "T\t - déplacement de la pièce jointe \"report.pdf\" vers \"" + pj + "report%s.pdf\"\r\n"
      "T\t - déplacement de la pièce jointe \"readme\" vers \"" + pj + "readme%s\"\r\n"
      "T\tFin du traitement des informations exportées dans \"" + state.ExportCsv + "\"\r\n"
      "\r\n";
  const auto fill = [&](const std::string& suffix) {
    return std::regex_replace(run, std::regex("%s"), suffix);
  };
  EXPECT_EQ(LogEvents(state.ExportLog), fill("") + fill(" (1)"));
}

// The work folder goes after the run: its files are moved, not copied and
// then deleted. Within one file system that is a rename, and the moved file
// gets the mode a new file would get, not the work folder's private one.
TEST_F(CsvExportTest, AttachmentsAreRenamedIntoTheFolder) {
  const std::string attachment = Attachment("a.bin", "A").Path;
  chmod(attachment.c_str(), 0600);
  struct stat before {};
  ASSERT_EQ(stat(attachment.c_str(), &before), 0);
  const mode_t mask = umask(022);
  EXPECT_EQ(Export(state, {{attachment, "a.bin", 1}}).Outcome, ExportOutcome::RecordWritten);
  umask(mask);
  struct stat after {};
  ASSERT_EQ(stat((dir / "pj/a.bin").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode & 0777, 0644u);
  EXPECT_NE(stat(attachment.c_str(), &before), 0);
}

// Across file systems a rename cannot serve: the file is copied.
TEST_F(CsvExportTest, AttachmentsAreCopiedAcrossFileSystems) {
  struct stat shm {}, here {};
  if (stat("/dev/shm", &shm) != 0 || stat(dir.Path().c_str(), &here) != 0 ||
      shm.st_dev == here.st_dev || access("/dev/shm", W_OK) != 0)
    GTEST_SKIP() << "no second file system to copy across";
  std::string other = "/dev/shm/vellox-test-XXXXXX";
  ASSERT_NE(mkdtemp(other.data()), nullptr);
  const std::string attachment = other + "/a.bin";
  WriteFile(attachment, "across");
  EXPECT_EQ(Export(state, {{attachment, "a.bin", 6}}).Outcome, ExportOutcome::RecordWritten);
  EXPECT_EQ(ReadFile(dir / "pj/a.bin"), "across");
  std::filesystem::remove_all(other);
}

// The log is French throughout: a defect is told in French, with what it
// names (a boundary, an encoding), whatever the reader's own sentence.
TEST_F(CsvExportTest, TheLogNamesTheMessagesDefectsInFrench) {
  ExtractedMessage message = texts;
  message.Defects = {
      {DefectKind::MalformedBinHex, "2", "BinHex data without its colons", ""},
      {DefectKind::MissingEndBoundary, "", "no closing delimiter", "b1"},
      {DefectKind::UnknownTransferEncoding, "1.2", "unknown transfer encoding", "x-custom"},
      {DefectKind::MissingHeaderBodySeparator, "", "no empty line", ""},
      {DefectKind::MalformedUuencode, "3", "a begin line alone", ""},
      {DefectKind::MalformedTnef, "4", "The container is cut short.", ""}};
  EXPECT_EQ(ExportMessageToCsv(state, message).Outcome, ExportOutcome::RecordWritten);
  const std::string log = LogEvents(state.ExportLog);
  for (const char* line :
       {"T\t - anomalie dans la partie 2 : données BinHex sans leurs deux-points d'encadrement : "
        "gardées telles quelles\r\n",
        "T\t - anomalie dans le message : le délimiteur de fin \"--b1--\" manque : les parties vont "
        "jusqu'à la fin du message\r\n",
        "T\t - anomalie dans la partie 1.2 : encodage de transfert \"x-custom\" inconnu : le "
        "contenu est gardé tel quel\r\n",
        "T\t - anomalie dans le message : pas de ligne vide après l'en-tête : le contenu commence "
        "à la première ligne qui n'est pas un champ\r\n",
        "T\t - anomalie dans la partie 3 : ligne \"begin\" sans lignes uuencodées à sa suite : le "
        "bloc est gardé tel quel\r\n",
        "T\t - anomalie dans la partie 4 : winmail.dat mal formé : ce qui a pu en être lu est "
        "gardé\r\n"})
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
  EXPECT_EQ(log.find("BinHex data"), std::string::npos);
}

TEST_F(CsvExportTest, NothingExportedForAMissingFileOrCsvPath) {
  const std::vector<ExtractedAttachment> list = {Attachment("a.txt", "A")};
  ViewerState missing = state;
  missing.FileName = dir / "nope.eml";
  EXPECT_EQ(Export(missing, list).Outcome, ExportOutcome::MessageMissing);
  ViewerState folder = state;
  folder.FileName = dir.Path();  // a folder is not a message file
  EXPECT_EQ(Export(folder, list).Outcome, ExportOutcome::MessageMissing);
  ViewerState noCsv = state;
  noCsv.ExportCsv.clear();
  EXPECT_EQ(Export(noCsv, list).Outcome, ExportOutcome::NoCsvPath);

  struct stat st {};
  EXPECT_NE(stat(state.ExportCsv.c_str(), &st), 0);
  EXPECT_NE(stat(state.ExportAttachmentFolder.c_str(), &st), 0);
  EXPECT_EQ(LogEvents(state.ExportLog),
            "T\tDébut du traitement du fichier \"" + missing.FileName + "\" ...\r\n"
            "T\tERREUR le fichier \"" + missing.FileName + "\" n'existe pas.\r\n\r\n"
            "T\tDébut du traitement du dossier \"" + dir.Path() + "\" ...\r\n"
            "T\tERREUR le chemin \"" + dir.Path() + "\" ne désigne pas un fichier ordinaire.\r\n\r\n"
            "T\tDébut du traitement du fichier \"" + state.FileName + "\" ...\r\n"
            "T\tERREUR le chemin du fichier d'export CSV n'est pas renseigné.\r\n\r\n");
}

// A failed move is logged with its reason and told as a problem, so that the
// run does not end as if all went well; the record is still written.
TEST_F(CsvExportTest, FailedMoveIsLoggedWithItsReasonAndTheRecordStillWritten) {
  const std::vector<ExtractedAttachment> list = {{work + "gone.bin", "gone.bin", 1},
                                                 {work + "..", "..", 1},
                                                 {work, "", 1},
                                                 Attachment("ok.txt", "k")};
  const ExportResult result = Export(state, list);
  EXPECT_EQ(result.Outcome, ExportOutcome::RecordWritten);
  EXPECT_NE(ReadFile(state.ExportCsv).find("\"gone.bin;..;;ok.txt\"\r\n"), std::string::npos);
  const std::string log = LogEvents(state.ExportLog);
  const std::string pj = dir / "pj/";
  EXPECT_NE(log.find(" - ERREUR lors du déplacement de la pièce jointe \"gone.bin\" vers \"" + pj +
                     "gone.bin\" : No such file or directory\r\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find(" - ERREUR lors du déplacement de la pièce jointe \"..\""), std::string::npos);
  EXPECT_NE(log.find(" - déplacement de la pièce jointe \"ok.txt\""), std::string::npos);
  ASSERT_EQ(result.Problems.size(), 3u);
  EXPECT_EQ(result.Problems[0], "cannot move the attachment \"gone.bin\" to \"" + pj +
                                    "gone.bin\": No such file or directory");
  struct stat st {};
  EXPECT_NE(stat((dir / "gone.bin").c_str(), &st), 0);  // nothing lands beside the folder
}

TEST_F(CsvExportTest, UnwritableLogIsAProblemWithItsReason) {
  state.ExportLog = "/dev/full";
  ExportResult result = Export(state, {});
  EXPECT_EQ(result.Outcome, ExportOutcome::RecordWritten);
  ASSERT_EQ(result.Problems.size(), 1u);
  EXPECT_NE(result.Problems[0].find("/dev/full"), std::string::npos) << result.Problems[0];

  WriteFile(dir / "blocker", "");
  state.ExportLog = dir / "blocker/log.txt";
  result = Export(state, {});
  ASSERT_EQ(result.Problems.size(), 1u);
  EXPECT_NE(result.Problems[0].find("Not a directory"), std::string::npos) << result.Problems[0];
}

TEST_F(CsvExportTest, NoAttachmentFolderRecordsNamesWithoutCopying) {
  state.ExportAttachmentFolder.clear();
  EXPECT_EQ(Export(state, {Attachment("a.txt", "A")}).Outcome,
            ExportOutcome::RecordWritten);
  EXPECT_NE(ReadFile(state.ExportCsv).find(";\"a.txt\"\r\n"), std::string::npos);
  EXPECT_EQ(LogEvents(state.ExportLog).find("pièce jointe"), std::string::npos);
}

TEST_F(CsvExportTest, UnwritableCsvIsAnErrorEventAndNoLogMeansNoLog) {
  WriteFile(dir / "blocker", "");
  state.ExportCsv = dir / "blocker/o.csv";
  EXPECT_EQ(Export(state, {}).Outcome, ExportOutcome::CsvFailed);
  const std::string log = LogEvents(state.ExportLog);
  EXPECT_NE(log.find("T\tERREUR lors du traitement du fichier \"" + state.FileName + "\" : "),
            std::string::npos);
  EXPECT_NE(log.find(state.ExportCsv), std::string::npos);  // the error names the file
  EXPECT_EQ(log.find("Fin du traitement"), std::string::npos);

  state.ExportLog.clear();
  state.ExportCsv = dir / "o2.csv";
  EXPECT_EQ(Export(state, {}).Outcome, ExportOutcome::RecordWritten);
  EXPECT_EQ(log, LogEvents(dir / "logs/log.txt"));  // unchanged
}

// A record that cannot be written takes this run's attachments with it, so
// that a retry stores them under their own names, not as " (1)" copies.
TEST_F(CsvExportTest, UnwrittenRecordLeavesNoAttachmentBehind) {
  std::filesystem::create_directories(dir / "pj");
  WriteFile(dir / "pj/earlier.txt", "E");
  state.ExportCsv = "/dev/full";
  EXPECT_EQ(Export(state, {Attachment("a.txt", "A"), Attachment("b.txt", "B")})
                .Outcome,
            ExportOutcome::CsvFailed);
  EXPECT_EQ(testing::FolderEntries(dir / "pj"), std::set<std::string>{"earlier.txt"});

  state.ExportCsv = dir / "o.csv";
  EXPECT_EQ(Export(state, {Attachment("a.txt", "A")}).Outcome,
            ExportOutcome::RecordWritten);
  EXPECT_NE(ReadFile(state.ExportCsv).find(";\"a.txt\"\r\n"), std::string::npos);
}

// A record a killed run left unfinished inside its quoted body would make
// CSV readers take every later record for more of that body: it is closed
// before the next record goes in.
TEST_F(CsvExportTest, UnfinishedRecordLeftInTheFileIsClosedFirst) {
  std::filesystem::create_directories(dir / "out");
  WriteFile(state.ExportCsv,
            "\"a\";\"b\";\"\";\"\";\"s\";\"\";\"body with \"\"quotes\"\"\r\nand a second li");
  for (int run = 0; run < 2; ++run)
    EXPECT_EQ(Export(state, {}).Outcome, ExportOutcome::RecordWritten);
  const testing::CsvRecords records = testing::ReadCsv(ReadFile(state.ExportCsv));
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0][6], "body with \"quotes\"\r\nand a second li");
  const std::vector<std::string> expected = {" <f@x>", "t@x", "", "", "Subject", "30/12/1899", "Body", ""};
  EXPECT_EQ(records[1], expected);
  EXPECT_EQ(records[2], expected);
}

TEST_F(CsvExportTest, AttachmentFolderThatCannotBeMadeStopsTheRecord) {
  WriteFile(dir / "blocker", "");
  state.ExportAttachmentFolder = dir / "blocker/pj";
  EXPECT_EQ(Export(state, {Attachment("a.txt", "A")}).Outcome,
            ExportOutcome::CsvFailed);
  struct stat st {};
  EXPECT_NE(stat(state.ExportCsv.c_str(), &st), 0);
  EXPECT_NE(LogEvents(state.ExportLog).find("ERREUR lors du traitement"), std::string::npos);
}

}  // namespace
}  // namespace vellox
