/*
 * Tests how MessageOpener turns a file into what a window shows or what a batch run exports. The
 * fake readers count their calls, so each test can tell which reader a file was routed to.
 * HtmlForView and BatchBody are checked on their own. The opener tests then cover the choice of
 * reader by extension or by first bytes, the fresh work folder each open gets under WorkRoot, and
 * the BeginOpen/EndOpen pairing around failures. They also cover the CSV record or the logged
 * error that a batch run leaves.
 */
#include "viewer/open_message.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace vellox {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Counts any path that stat can reach, folders included, so it also tells whether a whole work
// folder is gone.
bool Exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

TEST(HtmlForView, PlainBodyIsEscapedAndDoctypeDroppedOnce) {
  struct Case {
    const char* html;
    const char* plain;
    const char* shown;
  };
  const Case cases[] = {
      // Without an HTML body the plain one shows, as text.
      {"", "a <b>x</b> & c\r\nnext\r\n", "a &lt;b&gt;x&lt;/b&gt; &amp; c<BR />next<BR />"},
      {"", "", ""},
      {"<p>hi</p>", "hi", "<p>hi</p>"},
      {"<!doctype HTML><!DOCTYPE html><p>x</p>", "x", "<!DOCTYPE html><p>x</p>"},
      // An HTML body is markup even when its text equals the plain one.
      {"<!DOCTYPE html>a<b>c</b>", "a<b>c</b>", "a<b>c</b>"},
      {"<b>same</b>", "<b>same</b>", "<b>same</b>"},
  };
  for (const Case& c : cases) EXPECT_EQ(HtmlForView(c.html, c.plain), c.shown) << c.html;
}

TEST(BatchBody, PlainUnlessBlank) {
  ExtractedMessage texts;
  texts.Plain = "text\r\n";
  texts.Html = "<p>other</p>";
  EXPECT_EQ(BatchBody(texts), "text\r\n");
  // Spaces, a line break and a tab count as blank, so the HTML body is used with its tags
  // stripped.
  texts.Plain = " \r\n\t";
  EXPECT_EQ(BatchBody(texts), "other");
}

// A window that records what it is given.
class RecordingWindow : public MessageWindow {
 public:
  void BeginOpen() override { calls += "begin;"; }
  void EndOpen() override { calls += "end;"; }
  // Keeps the folder and the message before throwing, so a test can see what a failing window was
  // given.
  void ShowMessage(const ViewerState& state, const ExtractedMessage& message) override {
    calls += "show;";
    shownFolder = state.WorkFolder;
    shown = message;
    if (fail) throw std::runtime_error("view failed");
  }
  std::string calls;
  std::string shownFolder;
  ExtractedMessage shown;
  bool fail = false;
};

class OpenMessageTest : public ::testing::Test {
 protected:
  OpenMessageTest() {
    state.WorkRoot = dir / "Vellox-test/";
    // Throws for any file whose path contains "bad". Otherwise it writes a.pdf into the work
    // folder it is handed, so a test can check that attachments land in the current work folder.
    readers.Extract = [this](const std::string& file, const std::string& workFolder,
                             const std::string&) {
      ++extracts;
      if (file.find("bad") != std::string::npos) throw std::runtime_error("cannot load");
      ExtractedMessage out;
      out.HasHeader = true;
      out.From = EmailAddress("F <f@x>");
      out.To = ParseAddressList("a@x, b@x");
      out.Subject = "S";
      out.Plain = "Plain <text>\r\n";  // and no HTML body
      WriteFile(workFolder + "a.pdf", "A");
      out.Attachments = {{workFolder + "a.pdf", "a.pdf", 1}};
      return out;
    };
    readers.PrepareHtml = [this](const std::string&) {
      ++htmlFiles;
      return std::string("<html><p>page</p></html>");
    };
    readers.PrepareText = [this](const std::string&) {
      ++textFiles;
      return std::string("a < b\r\n");
    };
  }

  TempDir dir;
  ViewerState state;
  MessageReaders readers;
  int extracts = 0;
  int htmlFiles = 0;
  int textFiles = 0;
};

TEST_F(OpenMessageTest, ExtensionOrContentChoosesTheReader) {
  WriteFile(dir / "MSG.EML", "x");
  WriteFile(dir / "page.Html", "Subject: a page that starts like a message\n\n");
  WriteFile(dir / "note.txt", "x");
  WriteFile(dir / "other.pdf", "x");
  MessageOpener opener(state, readers);
  RecordingWindow window;
  opener.OpenMessageFile(dir / "MSG.EML", &window);
  EXPECT_EQ(window.shown.Html, "Plain &lt;text&gt;<BR />");
  ASSERT_EQ(window.shown.Attachments.size(), 1u);
  EXPECT_EQ(window.shown.Attachments[0].Path, window.shownFolder + "a.pdf");
  // The .Html extension wins over content that starts like a message header, so the HTML reader
  // serves this file and no header is set.
  opener.OpenMessageFile(dir / "page.Html", &window);
  EXPECT_EQ(window.shown.Html, "<html><p>page</p></html>");
  EXPECT_FALSE(window.shown.HasHeader);
  opener.OpenMessageFile(dir / "note.txt", &window);
  EXPECT_EQ(window.shown.Html, "a &lt; b<BR />");
  // Without a window (a batch run) a text file is read as a message
  // without its header.
  opener.OpenMessageFile(dir / "note.txt");
  EXPECT_EQ(textFiles, 1);
  EXPECT_EQ(extracts, 2);
  // A file of no known kind, a missing file or an empty path calls no reader. The window is shown
  // a message with no HTML and no attachments, and the counters stay where they were.
  for (const std::string& nothing : {dir / "other.pdf", dir / "missing.eml", std::string()}) {
    opener.OpenMessageFile(nothing, &window);
    EXPECT_EQ(window.shown.Html, "") << nothing;
    EXPECT_TRUE(window.shown.Attachments.empty());
  }
  EXPECT_EQ(extracts, 2);
  EXPECT_EQ(htmlFiles, 1);
  EXPECT_FALSE(opener.LastExport().has_value());  // not a batch run

  // A message by its name, or by its first bytes whatever its name.
  WriteFile(dir / "item.Msg", "x");
  WriteFile(dir / "1", "From: a@x\nSubject: s\n\nbody\n");
  // A .txt file that starts with a header field goes to the message reader, unlike note.txt above,
  // so textFiles stays at 1.
  WriteFile(dir / "saved.txt", "Subject: s\n\nbody\n");
  WriteFile(dir / "outlook.bin", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "rest");
  for (const std::string& message :
       {dir / "item.Msg", dir / "1", dir / "saved.txt", dir / "outlook.bin"}) {
    // Cleared first, so a Subject left from the previous open cannot make the check pass.
    window.shown = {};
    opener.OpenMessageFile(message, &window);
    EXPECT_EQ(window.shown.Subject, "S") << message;
  }
  EXPECT_EQ(extracts, 6);
  EXPECT_EQ(textFiles, 1);
}

TEST_F(OpenMessageTest, EachOpenReplacesTheWorkFolder) {
  WriteFile(dir / "m.eml", "x");
  MessageOpener opener(state, readers);
  opener.OpenMessageFile(dir / "m.eml");
  const std::string first = state.WorkFolder;
  // rfind at position 0 only matches a prefix, so this checks that the work folder sits under
  // WorkRoot.
  EXPECT_EQ(first.rfind(state.WorkRoot, 0), 0u);
  EXPECT_TRUE(Exists(first + "a.pdf"));
  WriteFile(first + "left-over", "");
  opener.OpenMessageFile(dir / "m.eml");
  // Two opens in one millisecond may reuse the name, never the content.
  EXPECT_FALSE(Exists(first + "left-over"));
  EXPECT_TRUE(Exists(state.WorkFolder + "a.pdf"));
  opener.RemoveCurrentWorkFolder();
  EXPECT_FALSE(Exists(state.WorkFolder));
}

TEST_F(OpenMessageTest, WindowIsToldTheOpenEndedWhenAStepFails) {
  WriteFile(dir / "bad.eml", "x");
  WriteFile(dir / "m.eml", "x");
  MessageOpener opener(state, readers);
  RecordingWindow window;
  EXPECT_THROW(opener.OpenMessageFile(dir / "bad.eml", &window), std::runtime_error);
  // The extract step threw, so the window was never shown but still got EndOpen, and the exception
  // reaches the caller.
  EXPECT_EQ(window.calls, "begin;end;");
  window.calls.clear();
  window.fail = true;
  EXPECT_THROW(opener.OpenMessageFile(dir / "m.eml", &window), std::runtime_error);
  EXPECT_EQ(window.calls, "begin;show;end;");
}

TEST_F(OpenMessageTest, BatchRunExportsTheExtractedMessage) {
  const testing::ScopedEnv locale{"LC_ALL", "C"};
  state.Batch = true;
  state.FileName = dir / "m.eml";
  state.ExportCsv = dir / "o.csv";
  state.ExportAttachmentFolder = dir / "pj";
  WriteFile(state.FileName, "x");
  MessageOpener opener(state, readers);
  EXPECT_EQ(opener.BatchRun().Outcome, ExportOutcome::RecordWritten);
  // A message without a Date gets 30/12/1899 in the date field, and the body field holds the plain
  // text unescaped.
  EXPECT_EQ(ReadFile(dir / "o.csv"),
            "\"F <f@x>\";\"a@x;b@x\";\"\";\"\";\"S\";\"30/12/1899\";\"Plain <text>\r\n\";\"a.pdf\"\r\n");
  EXPECT_EQ(ReadFile(dir / "pj/a.pdf"), "A");
}

TEST_F(OpenMessageTest, BatchRunLogsAFailedOpenAndWritesNoRecord) {
  state.Batch = true;
  state.FileName = dir / "bad.eml";
  state.ExportCsv = dir / "o.csv";
  state.ExportLog = dir / "log.txt";
  WriteFile(state.FileName, "x");
  MessageOpener opener(state, readers);
  const ExportResult result = opener.BatchRun();
  EXPECT_EQ(result.Outcome, ExportOutcome::OpenFailed);
  // The problem joins the file name and the reader's exception text, and the log line ends with
  // the blank line that closes each run.
  EXPECT_EQ(result.Problems, std::vector<std::string>{state.FileName + ": cannot load"});
  EXPECT_FALSE(Exists(dir / "o.csv"));
  const std::string log = ReadFile(dir / "log.txt");
  EXPECT_NE(log.find("\tERREUR lors du traitement du fichier \"" + state.FileName +
                     "\" : cannot load\r\n\r\n"),
            std::string::npos);
}

}  // namespace
}  // namespace vellox
