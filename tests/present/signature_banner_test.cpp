/*
 * Checks how BannerFor turns one or more signature statuses into a frame class and banner HTML,
 * and how SetFrameBanner swaps a pending frame opening for the final one. The class follows the
 * least favourable status and an empty list gives the no-check class. A signer line shows the
 * signing time only when one is known, and a sender address other than the signer's adds a
 * warning. Default InterfaceStrings give the French wording matched below.
 */
#include "present/signature_banner.h"

#include <gtest/gtest.h>

namespace vellox {
namespace {

TEST(SignatureBannerTest, ClassAndLinesFollowTheLeastFavourableStatus) {
  const InterfaceStrings strings;
  SignatureStatus good;
  good.Kind = SignatureKind::GoodTrusted;
  good.SignerName = "Alice";
  good.SignerAddress = "alice@example.org";
  good.SigningTime = std::chrono::sys_days{std::chrono::year{2026} / 12 / 14} + std::chrono::hours{10};
  SignatureStatus bad = good;
  bad.Kind = SignatureKind::Bad;
  bad.SigningTime.reset();

  SignatureBanner banner = BannerFor({good}, "alice@example.org", strings);
  EXPECT_EQ(banner.FrameClass, "vx-signed vx-good");
  EXPECT_NE(banner.Html.find("Signé par Alice &lt;alice@example.org&gt; le 2026-12-14 10:00 UTC"),
            std::string::npos)
      << banner.Html;
  // A matching sender adds no warning block.
  EXPECT_EQ(banner.Html.find("vx-warning"), std::string::npos);

  // One bad signature beside a good one colours the frame; a signature
  // without a time gives none; another sender is warned about.
  banner = BannerFor({good, bad}, "mallory@example.org", strings);
  EXPECT_EQ(banner.FrameClass, "vx-signed vx-bad");
  EXPECT_NE(banner.Html.find(">Signé par Alice &lt;alice@example.org&gt;</div>"), std::string::npos)
      << banner.Html;
  EXPECT_NE(banner.Html.find("mallory@example.org n'est pas celle du signataire"), std::string::npos);

  // No status at all is never taken for a good one.
  EXPECT_EQ(BannerFor({}, "", strings).FrameClass, "vx-signed vx-nocheck");
}

TEST(SignatureBannerTest, PendingFrameGetsItsFinalBandOnce) {
  const InterfaceStrings strings;
  SignatureStatus unknown;
  unknown.Kind = SignatureKind::UnknownKey;
  unknown.KeyId = "0123ABCD";
  std::string document = "<p>before</p>" + FrameOpening("vx-frame-2", PendingBanner(strings)) + "inside";
  const SignatureBanner banner = BannerFor({unknown}, "", strings);
  ASSERT_TRUE(SetFrameBanner(document, "vx-frame-2", banner, strings));
  EXPECT_EQ(document, "<p>before</p>" + FrameOpening("vx-frame-2", banner) + "inside");
  EXPECT_NE(document.find("(0123ABCD)"), std::string::npos);
  // Once the banner is set the frame is no longer pending, so a second call and an unknown frame
  // id both return false.
  EXPECT_FALSE(SetFrameBanner(document, "vx-frame-2", banner, strings));
  EXPECT_FALSE(SetFrameBanner(document, "vx-frame-3", banner, strings));
}

}  // namespace
}  // namespace vellox
