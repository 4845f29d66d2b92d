#pragma once
// The script that makes each HTML part's frame of a document as tall as its
// content, in the window and in an exported HTML file alike.

#include <string_view>

namespace vellox {

// JavaScript (no <script> element around it) to run once in the page, after
// its frames (iframe.vx-html) are in the document; it follows each frame's
// content from then on (pictures arriving, the window's width).
std::string_view FrameFitScript();

}  // namespace vellox
