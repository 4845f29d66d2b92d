#include "present/message_export.h"

#include <filesystem>
#include <fstream>

#include "present/document_url.h"
#include "present/frame_fit_script.h"
#include "shared/atomic_file.h"
#include "shared/file_copy.h"
#include "shared/file_names.h"
#include "shared/file_status.h"
#include "shared/text_util.h"

namespace vellox {
namespace {

constexpr std::string_view kPictureFolder = "img/";
constexpr std::string_view kUtf8Declaration = "<meta charset=\"utf-8\">";
// Each HTML part keeps its frame; in a browser, as in the window, the frame
// takes its content's height whatever the width (the height the copy had
// stays for a reader without scripts).
std::string FitFramesElement() { return "<script>" + std::string(FrameFitScript()) + "</script>"; }

// The position of the file name's extension dot, npos without one.
size_t ExtensionDot(std::string_view path) {
  const size_t slash = path.rfind('/');
  const size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  const size_t dot = path.rfind('.');
  return dot == std::string_view::npos || dot < nameStart ? std::string_view::npos : dot;
}

std::string FolderOf(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

bool WriteWholeFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

std::string DecodedUrlSegment(std::string_view segment) {
  std::string out;
  for (size_t i = 0; i < segment.size(); ++i) {
    if (segment[i] == '%' && i + 2 < segment.size() && HexValue(segment[i + 1]) >= 0 &&
        HexValue(segment[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(segment[i + 1]) * 16 + HexValue(segment[i + 2]));
      i += 2;
    } else {
      out += segment[i];
    }
  }
  return out;
}

// The pictures the document shows from the work folder itself (attached
// pictures shown where they stand in the message) go into the pictures
// folder too, each referred to there.
std::string WithShownFilesCopied(std::string_view body, const std::string& workFolder,
                                 const std::string& target, const std::string& relative) {
  const std::string prefix = DocumentFileUrl(workFolder);
  std::string out;
  size_t copied = 0;
  for (size_t at = body.find(prefix); at != std::string_view::npos;
       at = body.find(prefix, at + 1)) {
    const size_t start = at + prefix.size();
    size_t end = start;
    // The name ends where the attribute does, quoted or escaped.
    while (end < body.size() && std::string_view("\"'<>& \t\r\n/").find(body[end]) ==
                                    std::string_view::npos)
      ++end;
    if (end == start || (end < body.size() && body[end] == '/')) continue;
    const std::string name = DecodedUrlSegment(body.substr(start, end - start));
    const std::string source = workFolder + name;
    if (name == "." || name == ".." || !IsRegularFile(source)) continue;
    const std::string copy = target + "/" + name;
    if (!IsRegularFile(copy) && !CopyFileBytes(source, copy)) continue;
    out.append(body.substr(copied, at - copied)).append(relative);
    copied = start;
  }
  out.append(body.substr(copied));
  return out;
}

// The work folder's pictures into the export's folder, each a new file of
// the user's usual mode (the work folder keeps its files to the user alone).
bool CopyPictures(const std::string& pictures, const std::string& target) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(pictures, error)) {
    if (!entry.is_regular_file(error)) continue;
    const std::string name = entry.path().filename().string();
    if (!CopyFileBytes(pictures + name, target + "/" + name)) return false;
  }
  return !error;
}

}  // namespace

ExportFormat ExportFormatOf(std::string_view path) {
  const size_t dot = ExtensionDot(path);
  if (dot == std::string_view::npos) return ExportFormat::Html;
  const std::string_view extension = path.substr(dot);
  if (SameText(extension, ".txt")) return ExportFormat::Text;
  if (SameText(extension, ".pdf")) return ExportFormat::Pdf;
  return ExportFormat::Html;
}

bool HasExtension(std::string_view path) { return ExtensionDot(path) != std::string_view::npos; }

std::string WithExportExtension(std::string_view path, std::string_view extension) {
  if (extension.empty() || extension == ".") return std::string(path);
  size_t end = path.size();
  const size_t dot = ExtensionDot(path);
  if (dot != std::string_view::npos) {
    const std::string_view own = path.substr(dot);
    for (const std::string_view known : {".html", ".htm", ".txt", ".pdf"})
      if (SameText(own, known)) end = dot;
  }
  return std::string(path.substr(0, end)) + std::string(extension);
}

std::string PicturesFolderName(std::string_view exportPath) {
  return FileNameWithoutExt(exportPath) + "_files";
}

std::string ReplaceAllIgnoringCase(std::string_view text, std::string_view from,
                                   std::string_view to) {
  if (from.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  size_t start = 0;
  for (size_t found = FindText(text, from); found != std::string_view::npos;
       found = FindText(text, from, start)) {
    out.append(text.substr(start, found - start)).append(to);
    start = found + from.size();
  }
  out.append(text.substr(start));
  return out;
}

bool WriteHtmlExport(const std::string& path, std::string_view bodyHtml,
                     const std::string& workFolder) {
  std::string body(bodyHtml);
  const std::string pictures = workFolder + std::string(kPictureFolder);
  if (!workFolder.empty() && IsDirectory(pictures)) {
    const std::string folderName = PicturesFolderName(path);
    const std::string target = FolderOf(path) + folderName;
    // Without the folder the references stay absolute: the pictures still
    // show on this machine while the work folder lasts.
    if (MakeFolders(target, 0755) && CopyPictures(pictures, target)) {
      const std::string relative = UrlPathSegment(folderName) + "/";
      // The document names its pictures by addresses of the program's
      // scheme; a page opened as a file by their paths.
      body = ReplaceAllIgnoringCase(body, DocumentFileUrl(pictures), relative);
      body = ReplaceAllIgnoringCase(body, pictures, relative);
      body = WithShownFilesCopied(body, workFolder, target, relative);
    }
  }
  if (body.find("<iframe class=\"vx-html\"") != std::string::npos) body += FitFramesElement();
  return WriteWholeFile(path, WithCrLfLineEnds(std::string(kUtf8Declaration) + "\n" + body));
}

bool WriteTextExport(const std::string& path, std::string_view text) {
  return WriteWholeFile(path, WithCrLfLineEnds(text));
}

}  // namespace vellox
