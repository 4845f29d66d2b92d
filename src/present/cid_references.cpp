#include "present/cid_references.h"

#include "shared/text_util.h"

namespace vellox {
namespace {

// Characters that can continue a Content-ID (RFC 2822 atext, "." and "@"),
// so a reference followed by one of them names another image.
bool ContinuesContentId(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  if (static_cast<unsigned char>(c) >= 0x80) return true;
  return std::string_view("!#$%&*+-/=?^_`{|}~.@").find(c) != std::string_view::npos;
}

bool IsReferenceAt(std::string_view html, size_t at, size_t size) {
  const size_t end = at + size;
  return end >= html.size() || !ContinuesContentId(html[end]);
}

// One pass over html, appending unmatched text and replacements to a new
// string. Returns whether any reference was replaced.
bool ReplaceReference(std::string& html, std::string_view reference, std::string_view path) {
  std::string out;
  size_t copied = 0;
  bool found = false;
  for (size_t at = FindText(html, reference); at != std::string::npos;
       at = FindText(html, reference, at + 1)) {
    if (at < copied || !IsReferenceAt(html, at, reference.size())) continue;
    const size_t end = at + reference.size();
    out.append(html, copied, at - copied);
    out += path;
    copied = end;
    found = true;
  }
  if (!found) return false;
  out.append(html, copied);
  html = std::move(out);
  return true;
}

}  // namespace

std::string CidReference(std::string_view contentId) {
  std::string id(contentId);
  if (const size_t lt = id.find('<'); lt != std::string::npos) id.erase(lt, 1);
  if (const size_t gt = id.find('>'); gt != std::string::npos) id.erase(gt, 1);
  return "cid:" + id;
}

std::vector<bool> PointCidReferences(std::string& html, const std::vector<InlineImage>& images) {
  std::vector<bool> referenced;
  referenced.reserve(images.size());
  for (const InlineImage& image : images) {
    const std::string reference = CidReference(image.ContentId);
    // An empty id would match the start of every other reference.
    const bool usable = reference.size() > 4;
    referenced.push_back(usable && ReplaceReference(html, reference, image.Path));
  }
  return referenced;
}

std::vector<bool> FindCidReferences(std::string_view html,
                                    const std::vector<std::string>& contentIds) {
  std::vector<bool> referenced;
  referenced.reserve(contentIds.size());
  for (const std::string& contentId : contentIds) {
    const std::string reference = CidReference(contentId);
    bool found = false;
    for (size_t at = FindText(html, reference); reference.size() > 4 && !found &&
                                                at != std::string_view::npos;
         at = FindText(html, reference, at + 1))
      found = IsReferenceAt(html, at, reference.size());
    referenced.push_back(found);
  }
  return referenced;
}

}  // namespace vellox
