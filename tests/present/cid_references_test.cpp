/*
 * Tests that a "cid:" reference in HTML matches a Content-ID, with the case ignored, only when the
 * whole id follows it.
 */
#include "present/cid_references.h"

#include <gtest/gtest.h>

namespace vellox {
namespace {

TEST(CidReferencesTest, ReplacesWholeReferencesOnly) {
  std::string html =
      "<img src='cid:A.1@host'><img src=CID:a.1@HOST>"
      "<img src='cid:a.1@host.example'><p>cid:</p>cid:b";
  // Finding the references without pointing them follows the same rule.
  EXPECT_EQ(FindCidReferences(html, {"<a.1@host>", "<>", "<b>", "<c>", "<a.1@host.exam>"}),
            (std::vector<bool>{true, false, true, false, false}));
  const std::vector<bool> referenced = PointCidReferences(html, {{"<a.1@host>", "/w/img/a.png"},
                                                                 {"<>", "/w/img/empty.png"},
                                                                 {"<b>", "/w/img/b.png"},
                                                                 {"<c>", "/w/img/c.png"}});
  EXPECT_EQ(html,
            "<img src='/w/img/a.png'><img src=/w/img/a.png>"
            "<img src='cid:a.1@host.example'><p>cid:</p>/w/img/b.png");
  EXPECT_EQ(referenced, (std::vector<bool>{true, false, true, false}));
  // Both angle brackets are removed wherever they stand, not only at the ends.
  EXPECT_EQ(CidReference("x<id>y"), "cid:xidy");
}

}  // namespace
}  // namespace vellox
