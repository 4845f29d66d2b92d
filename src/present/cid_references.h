#pragma once
// Pointing the HTML's "cid:" references at the image files written for
// them, so the browser shows the message's inline images.

#include <string>
#include <string_view>
#include <vector>

namespace vellox {

struct InlineImage {
  std::string ContentId;  // as the part gives it, angle brackets included
  std::string Path;       // the file the image was written to
};

// The "cid:" reference a Content-ID is written as: its first "<" and then
// its first ">" removed.
std::string CidReference(std::string_view contentId);

// Replaces each reference to an image (case ignored) by the image's path.
// A match must end where the Content-ID ends, so "cid:logo" leaves
// "cid:logo2" alone. Returns which images were referenced, in table order.
std::vector<bool> PointCidReferences(std::string& html, const std::vector<InlineImage>& images);

// Which of the Content-IDs the HTML refers to, by the same rule, in order.
std::vector<bool> FindCidReferences(std::string_view html,
                                    const std::vector<std::string>& contentIds);

}  // namespace vellox
