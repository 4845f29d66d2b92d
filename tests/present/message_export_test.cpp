/*
 * Checks the helpers that save a shown message to a file: the format picked from a path's
 * extension, the path rewritten when the save filter changes, and the folder name and URL escaping
 * for pictures copied beside an HTML page. It also checks the HTML and text writers themselves.
 * The HTML cases fill a TempDir with pictures and write a page whose img sources point into it,
 * either as plain paths or as DocumentFileUrl addresses. They then compare the copied folder and
 * the rewritten page byte for byte. Both writers are expected to end every line in CRLF and to
 * return false when the target folder does not exist.
 */
#include "present/message_document.h"
#include "present/message_export.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "support/test_support.h"

namespace vellox {
namespace {

using testing::FolderEntries;
using testing::ReadFile;
using testing::TempDir;

// The extension is matched in any letter case and only after the last slash, so "/x.txt/report" is
// HTML. Anything that is not .txt or .pdf falls back to HTML, including no extension and a
// trailing ".bak".
TEST(MessageExport, FormatFollowsTheExtension) {
  struct Case {
    const char* path;
    ExportFormat format;
  };
  for (const Case& c : {Case{"/x/report.txt", ExportFormat::Text},
                        Case{"/x/REPORT.TXT", ExportFormat::Text},
                        Case{"/x/report.pdf", ExportFormat::Pdf},
                        Case{"/x/report.HTML", ExportFormat::Html},
                        Case{"/x/report.htm", ExportFormat::Html},
                        Case{"/x/report", ExportFormat::Html},
                        Case{"/x.txt/report", ExportFormat::Html},
                        Case{"/x/report.txt.bak", ExportFormat::Html}})
    EXPECT_EQ(ExportFormatOf(c.path), c.format) << c.path;
}

// A final extension of the file name is replaced, or one is appended when there is none. An
// extension that is only a dot, or is empty, leaves the path as it was.
TEST(MessageExport, ExtensionsFollowTheChosenFilter) {
  struct Case {
    const char* path;
    const char* extension;
    const char* expected;
  };
  // "/x/v1.2.html" loses only ".html". The subject-like "/x/Re  v1.2 notes" keeps its whole name
  // and gets ".txt" appended.
  for (const Case& c : {Case{"/x/report.html", ".txt", "/x/report.txt"},
                        Case{"/x/REPORT.TXT", ".html", "/x/REPORT.html"},
                        Case{"/x/report", ".txt", "/x/report.txt"},
                        Case{"/x/Re  a_b .html", ".pdf", "/x/Re  a_b .pdf"},
                        Case{"/x.d/report", ".html", "/x.d/report.html"},
                        Case{"/x/v1.2.html", ".txt", "/x/v1.2.txt"},
                        // A subject's own dot is not an extension to replace.
                        Case{"/x/Re  v1.2 notes", ".txt", "/x/Re  v1.2 notes.txt"},
                        Case{"/x/report.html", ".", "/x/report.html"},
                        Case{"/x/report", "", "/x/report"}})
    EXPECT_EQ(WithExportExtension(c.path, c.extension), c.expected)
        << c.path << " " << c.extension;
  // Only the last path component is looked at, so a dotted folder holding a plain file name has no
  // extension.
  EXPECT_TRUE(HasExtension("/x/a.b"));
  EXPECT_FALSE(HasExtension("/x.d/a"));
  // The folder is the file name without its extension plus "_files", and it is the same whether or
  // not there was an extension.
  EXPECT_EQ(PicturesFolderName("/x/report.html"), "report_files");
  EXPECT_EQ(PicturesFolderName("/x/report"), "report_files");
}

// Letters, digits and underscore pass through. A space, '#', '%' and '?' become upper-case %XX
// escapes, for example ' ' to %20 and '#' to %23. Each byte at or above 0x80 is escaped on its
// own.
TEST(MessageExport, UrlSegmentsKeepOnlySafeBytes) {
  EXPECT_EQ(UrlPathSegment("report_files"), "report_files");
  EXPECT_EQ(UrlPathSegment("Re #4 100%?_files"), "Re%20%234%20100%25%3F_files");
  EXPECT_EQ(UrlPathSegment("\xC3\xA9t\xC3\xA9"), "%C3%A9t%C3%A9");
}

TEST(MessageExport, HtmlWithPicturesBesideIt) {
  // work holds the pictures the page points at; out receives the page and its pictures folder.
  TempDir work, out;
  mkdir((work / "img").c_str(), 0700);
  testing::WriteFile(work / "img/logo.png", "PNG1");
  testing::WriteFile(work / "img/photo.jpg", "JPG2");
  // The work folder as the page shows it, in another letter case once.
  std::string upper = work.Path() + "IMG/photo.jpg";
  // The body mixes LF and CRLF and names the work folder in two letter cases. The expected page
  // shows that both references are found, each rewritten to the relative folder, and that every
  // line end becomes CRLF after a prepended utf-8 meta line.
  const std::string body = "<p>Hi</p>\n<img src=\"" + work.Path() + "img/logo.png\">" +
                           "<img src=\"" + upper + "\">\r\n<p>été</p>";
  ASSERT_TRUE(WriteHtmlExport(out / "report.html", body, work.Path()));

  // Only pictures the page refers to are copied, each under its own file name.
  EXPECT_EQ(FolderEntries(out / "report_files"), (std::set<std::string>{"logo.png", "photo.jpg"}));
  EXPECT_EQ(ReadFile(out / "report_files/logo.png"), "PNG1");
  EXPECT_EQ(ReadFile(out / "report.html"),
            "<meta charset=\"utf-8\">\r\n<p>Hi</p>\r\n"
            "<img src=\"report_files/logo.png\"><img src=\"report_files/photo.jpg\">\r\n"
            "<p>été</p>\r\n");
}

// DocumentFileUrl addresses are followed too, even inside an iframe srcdoc whose quotes are
// entity-escaped. The address of the missing gone.png stays unchanged, and report.pdf is not
// copied because nothing points at it.
TEST(MessageExport, PicturesTheDocumentShowsByItsAddressesGoBesideIt) {
  TempDir work, out;
  mkdir((work / "img").c_str(), 0700);
  testing::WriteFile(work / "img/cid.png", "PNG1");
  testing::WriteFile(work / "shown pic.jpg", "JPG2");
  testing::WriteFile(work / "report.pdf", "PDF");
  // A frame's document is an attribute: its quotes are escaped.
  const std::string body = "<iframe srcdoc=\"&lt;img src=&quot;" + DocumentFileUrl(work.Path()) +
                           "img/cid.png&quot;&gt;\"></iframe><img src=\"" +
                           DocumentFileUrl(work.Path() + "shown pic.jpg") + "\"><img src=\"" +
                           DocumentFileUrl(work.Path() + "gone.png") + "\">";
  ASSERT_TRUE(WriteHtmlExport(out / "r.html", body, work.Path()));
  // The folder is named after r.html. On disk the file keeps its space, while the page's link
  // escapes it as %20.
  EXPECT_EQ(FolderEntries(out / "r_files"), (std::set<std::string>{"cid.png", "shown pic.jpg"}));
  EXPECT_EQ(ReadFile(out / "r_files/shown pic.jpg"), "JPG2");
  EXPECT_EQ(ReadFile(out / "r.html"),
            "<meta charset=\"utf-8\">\r\n<iframe srcdoc=\"&lt;img src=&quot;r_files/cid.png&quot;&gt;\">"
            "</iframe><img src=\"r_files/shown%20pic.jpg\"><img src=\"" +
                DocumentFileUrl(work.Path() + "gone.png") + "\">\r\n");
}

// With no source pointing into the work folder, no _files folder is made, and the page is out's
// only entry.
TEST(MessageExport, HtmlWithoutPicturesMakesNoFolder) {
  TempDir work, out;
  ASSERT_TRUE(WriteHtmlExport(out / "plain.htm", "<p>a</p>", work.Path()));
  EXPECT_EQ(FolderEntries(out.Path()), std::set<std::string>{"plain.htm"});
  EXPECT_EQ(ReadFile(out / "plain.htm"), "<meta charset=\"utf-8\">\r\n<p>a</p>\r\n");
}

// Bare LF, CRLF and bare CR each become CRLF, and a last line without one gets one. A target
// inside a missing folder makes both writers return false.
TEST(MessageExport, TextLinesEndInCrLfAndFailuresAreReported) {
  TempDir out;
  ASSERT_TRUE(WriteTextExport(out / "a.txt", "Objet : x\nline\r\nend\rlast"));
  EXPECT_EQ(ReadFile(out / "a.txt"), "Objet : x\r\nline\r\nend\r\nlast\r\n");
  EXPECT_FALSE(WriteTextExport(out / "missing/a.txt", "x"));
  EXPECT_FALSE(WriteHtmlExport(out / "missing/a.html", "x", out.Path()));
}

}  // namespace
}  // namespace vellox
