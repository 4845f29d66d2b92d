#pragma once
// Writing an exported message: as an HTML file with its pictures in a folder
// beside it, or as a text file. The texts come from the window's print copy
// (the body with the print header); this part only writes them.

#include <string>
#include <string_view>

namespace vellox {

enum class ExportFormat { Html, Text, Pdf };

// ".txt" gives text and ".pdf" PDF (any letter case); every other name, with
// or without an extension, gives HTML.
ExportFormat ExportFormatOf(std::string_view path);

// Whether the file name (after the last "/") has an extension.
bool HasExtension(std::string_view path);

// The path with `extension` (".txt") in place of an export type's extension
// (.html, .htm, .txt, .pdf, any letter case), or added after the name
// otherwise: a subject such as "v1.2 notes" keeps its dot and becomes
// "v1.2 notes.txt". An extension of "." or "" (all files) leaves the path as
// it is.
std::string WithExportExtension(std::string_view path, std::string_view extension);

// The folder the pictures go to: the file name without its extension,
// followed by "_files" ("report.html" gives "report_files").
std::string PicturesFolderName(std::string_view exportPath);

// `text` with each occurrence of `from` (ignoring ASCII case) replaced by `to`.
std::string ReplaceAllIgnoringCase(std::string_view text, std::string_view from,
                                   std::string_view to);

// Writes `bodyHtml` to `path` after a UTF-8 declaration, lines ended by
// CR LF. When `workFolder` (ending in "/") has an "img" folder, its files are
// copied into the pictures folder beside `path` and every reference to them
// is made relative to the exported file; pictures that cannot be copied are
// left out silently. HTML parts' frames get a script that fits each to its
// content in a browser. False when the file cannot be written.
bool WriteHtmlExport(const std::string& path, std::string_view bodyHtml,
                     const std::string& workFolder);

// Writes the text in UTF-8, lines ended by CR LF. False when it cannot be written.
bool WriteTextExport(const std::string& path, std::string_view text);

}  // namespace vellox
