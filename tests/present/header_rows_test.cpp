// The window's header rows: what a reader of mail expects to see for the
// addresses and fields real messages carry.

#include <gtest/gtest.h>

#include "mail/date_header.h"
#include "present/header_rows.h"

namespace vellox {
namespace {

// Each case decodes a raw header and checks the rows shown: encoded words are decoded, a quoted
// name equal to the address is dropped, a comment after a bare address becomes the name, a group
// name stays with its first member or alone when empty, and "<>" gives no row.
TEST(HeaderRows, AddressTexts) {
  const struct {
    const char* header;
    std::vector<std::string> rows;
  } cases[] = {
      {"rolf@test.de", {"rolf@test.de"}},
      {"<rolf@test.de>", {"rolf@test.de"}},
      {"\"=?utf-8?B?5ZCJ55Sw5a2mICggSS5CLlMp?=\" <y@host>", {"吉田学 ( I.B.S) <y@host>"}},
      {"\"Doe, John\" <j@host>, k@host", {"Doe, John <j@host>", "k@host"}},
      {"jdoe@host (John Doe)", {"John Doe <jdoe@host>"}},
      {"bjorn at xn--rombobjrn-67a.se (=?utf-8?Q?Bj=C3=B6rn_Persson?=)",
       {"Björn Persson <bjorn at xn--rombobjrn-67a.se>"}},
      {"\"j@host\" <j@host>", {"j@host"}},
      {"undisclosed-recipients:;", {"undisclosed-recipients"}},
      {"Team: a@host, b@host;, c@host", {"Team: a@host", "b@host", "c@host"}},
      {"Just A Name", {"Just A Name"}},
      {"<>, a@host", {"a@host"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AddressRowTexts(DecodeAddressList(c.header)), c.rows) << c.header;
}

// Builds a message from two raw fields; only the first From address is kept, and an empty From
// leaves From unset.
ExtractedMessage Message(const char* from, const char* replyTo) {
  ExtractedMessage message;
  message.HasHeader = true;
  if (const auto list = DecodeAddressList(from); !list.empty()) message.From = list.front();
  message.ReplyTo = DecodeAddressList(replyTo);
  return message;
}

TEST(HeaderRows, MissingFieldsHaveNoRow) {
  const HeaderRows rows = HeaderRowsOf(Message("", ""));
  EXPECT_EQ(rows.From, "");
  EXPECT_TRUE(rows.To.empty());
  EXPECT_EQ(rows.Subject, "");
  EXPECT_EQ(rows.Date, "");  // not the placeholder date of the CSV record

  // A parsed Date does give a row, so the empty Date above comes from the missing field.
  ExtractedMessage dated = Message("a@host", "");
  dated.Date = ParseDateHeader("Tue, 15 Dec 2026 09:30:00 +0100");
  ASSERT_TRUE(dated.Date.has_value());
  EXPECT_FALSE(HeaderRowsOf(dated).Date.empty());
}

// Reply-To gets a row only when it names an address other than the sender's; the second case shows
// that a different name and letter case still count as the same address.
TEST(HeaderRows, ReplyToOnlyWhenItGoesElsewhere) {
  EXPECT_TRUE(HeaderRowsOf(Message("Ann <ann@host>", "")).ReplyTo.empty());
  EXPECT_TRUE(HeaderRowsOf(Message("Ann <ann@host>", "Ann B <ANN@host>")).ReplyTo.empty());
  EXPECT_EQ(HeaderRowsOf(Message("Ann <ann@host>", "list@host")).ReplyTo,
            std::vector<std::string>{"list@host"});
}

}  // namespace
}  // namespace vellox
