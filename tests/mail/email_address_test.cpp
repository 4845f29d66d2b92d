#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "mail/email_address.h"

namespace vellox {
namespace {

struct ParseCase {
  std::string text;
  std::string name;
  std::string address;
};

std::ostream& operator<<(std::ostream& os, const ParseCase& c) { return os << c.text; }

class AddressParseTest : public testing::TestWithParam<ParseCase> {};

TEST_P(AddressParseTest, SplitsNameAndAddress) {
  EmailAddress item;
  item.SetName("old");
  item.SetAddress("old@old");
  item.SetText(GetParam().text);
  EXPECT_EQ(item.Name(), GetParam().name);
  EXPECT_EQ(item.Address(), GetParam().address);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AddressParseTest,
    testing::Values(
        ParseCase{"Sales Desk <desk@host>", "Sales Desk", "desk@host"},
        ParseCase{"\"Desk, Sales\" <desk@host>", "Desk, Sales", "desk@host"},
        ParseCase{"desk@host (Sales Desk)", "", "desk@host"},
        ParseCase{"<desk@host>", "", "desk@host"},
        ParseCase{"  desk@host  ", "", "desk@host"},
        ParseCase{"first.last@mail.example", "", "first.last@mail.example"},
        ParseCase{"<desk@host . example>", "", "desk@host.example"},
        ParseCase{"desk@host extra", "", "desk@hostextra"},
        ParseCase{"Sales Desk desk@host", "Sales Desk ", "desk@host"},  // old form keeps the blank
        ParseCase{"(Comment) Sales <a@b>", "Sales", "a@b"},
        ParseCase{"Sales (Desk (nested)) <a@b>", "Sales", "a@b"},
        // Quoted pairs inside a quoted name stand for the character alone.
        ParseCase{"\"John \\\"Johnny\\\" Doe\" <j@d>", "John \"Johnny\" Doe", "j@d"},
        ParseCase{"<\"john doe\"@host>", "", "john doe@host"},
        ParseCase{"\"=?utf-8?Q?x?=\" <a@b>", "=?utf-8?Q?x?=", "a@b"},
        ParseCase{"nobody", "", "nobody"}, ParseCase{"", "", ""}, ParseCase{" \t ", "", ""},
        // a lone word without "@" is a local address, even with a comment
        ParseCase{"nsb (Nathaniel Borenstein)", "", "nsb"},
        ParseCase{"(Nathaniel Borenstein) nsb ", "", "nsb"},
        ParseCase{"\"Desk\"", "Desk", ""},  // a quoted name stays a name
        ParseCase{"Sales Desk", "Sales Desk", ""},
        // A name of atoms and quoted strings: quotes end at the next quote,
        // and a blank written between two words, inside the quotes or
        // outside, leaves one blank.
        ParseCase{"\"\" Angles \" Puglisi\" <a@host>", "Angles Puglisi", "a@host"},
        ParseCase{"First \"M.\" Last <u@host>", "First M. Last", "u@host"},
        ParseCase{"First\" M. \"Last <u@host>", "First M. Last", "u@host"},
        ParseCase{"\"Giant \"Big\" Box\" <b@host>", "Giant Big Box", "b@host"},
        ParseCase{"\"First\"Last <u@host>", "FirstLast", "u@host"},
        // An obsolete route before the address is dropped.
        ParseCase{"Mary Smith <@machine.tld:mary@example.net>", "Mary Smith", "mary@example.net"},
        ParseCase{"<@hop1.example, @hop2.example:user@host>", "", "user@host"},
        // Encoded words are taken whole: what their data holds is no syntax.
        ParseCase{"=?utf-8?Q?Smile_:)_(x)?= <a@host>", "=?utf-8?Q?Smile_:)_(x)?=", "a@host"},
        ParseCase{"Mr =?utf-8?Q?a@b?= <c@host>", "Mr =?utf-8?Q?a@b?=", "c@host"}));

struct FormatCase {
  std::string name;
  std::string address;
  std::string text;
};

std::ostream& operator<<(std::ostream& os, const FormatCase& c) { return os << c.text; }

class AddressFormatTest : public testing::TestWithParam<FormatCase> {};

TEST_P(AddressFormatTest, FormatsText) {
  EmailAddress item;
  item.SetName(GetParam().name);
  item.SetAddress(GetParam().address);
  EXPECT_EQ(item.Text(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AddressFormatTest,
    testing::Values(
        FormatCase{"Sales Desk", "desk@host", "Sales Desk <desk@host>"},
        FormatCase{"Desk, Sales", "desk@host", "\"Desk, Sales\" <desk@host>"},
        FormatCase{"Say \"hi\"", "a@b", "\"Say \\\"hi\\\"\" <a@b>"},
        FormatCase{"Équipe", "team@host", "\"Équipe\" <team@host>"},
        FormatCase{"", "desk@host", "desk@host"},
        FormatCase{"desk@host", "DESK@host", "<DESK@host>"},  // name equal to the address
        FormatCase{"Desk", "", "Desk <>"}, FormatCase{"", "", ""},
        FormatCase{"", "sales.desk@host", "sales.desk@host"},
        FormatCase{"", "john doe@host", "<\"john doe\"@host>"},
        FormatCase{"", "a.b c@host", "a.b c@host"},  // only the first odd character decides
        FormatCase{"", "a\"b\\c@host", "<\"a\\\"b\\\\c\"@host>"},
        FormatCase{"X", "john doe", "X <\"john doe\">"}));

TEST(AddressItem, UserAndDomain) {
  EmailAddress item;
  item.SetAddress("a@b@host");
  EXPECT_EQ(item.User(), "a@b");  // around the last "@"
  EXPECT_EQ(item.Domain(), "host");
  item.SetDomain("example");      // replaces after the first "@"
  EXPECT_EQ(item.Address(), "a@example");
  item.SetUser("desk");
  EXPECT_EQ(item.Address(), "desk@example");

  item.SetAddress("desk");
  EXPECT_EQ(item.User(), "");
  EXPECT_EQ(item.Domain(), "");
  item.SetDomain("host");
  EXPECT_EQ(item.Address(), "desk@host");
  item.SetAddress("host");
  item.SetUser("desk");
  EXPECT_EQ(item.Address(), "desk@host");
}

using Items = std::vector<std::pair<std::string, std::string>>;  // name, address

Items ItemsOf(const std::vector<EmailAddress>& list) {
  Items items;
  for (const EmailAddress& item : list) items.emplace_back(item.Name(), item.Address());
  return items;
}

struct ListCase {
  std::string text;
  Items items;
};

std::ostream& operator<<(std::ostream& os, const ListCase& c) { return os << c.text; }

class AddressListParseTest : public testing::TestWithParam<ListCase> {};

TEST_P(AddressListParseTest, SplitsItems) {
  EXPECT_EQ(ItemsOf(ParseAddressList(GetParam().text)), GetParam().items);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AddressListParseTest,
    testing::Values(
        ListCase{"\"Desk, Sales\" <desk@host>, info@host",
                 {{"Desk, Sales", "desk@host"}, {"", "info@host"}}},
        ListCase{"a@host, , b@host", {{"", "a@host"}, {"", "b@host"}}},
        ListCase{"a@host,b@host,", {{"", "a@host"}, {"", "b@host"}}},
        ListCase{"(Desk, Sales) a@host, b@host", {{"", "a@host"}, {"", "b@host"}}},
        // An escaped quote does not end the quoted name, so its comma stays.
        ListCase{"\"a\\\",b\" <x@host>, c@host", {{"a\",b", "x@host"}, {"", "c@host"}}},
        ListCase{"<>, a@b", {{"", "a@b"}}},
        ListCase{"team: a@host, b@host;", {{"", "a@host"}, {"", "b@host"}}},
        ListCase{"team: a@host;, Desk <c@host>", {{"", "a@host"}, {"Desk", "c@host"}}},
        // A group without members is one entry with neither name nor address.
        ListCase{"team:;", {{"", ""}}}, ListCase{"undisclosed-recipients:;", {{"", ""}}},
        ListCase{"desk@host", {{"", "desk@host"}}},
        // plain addresses with the comma missing between them
        ListCase{"tim@example.com concierge@example.com",
                 {{"", "tim@example.com"}, {"", "concierge@example.com"}}},
        ListCase{"a@host b@host, Desk <c@host>", {{"", "a@host"}, {"", "b@host"}, {"Desk", "c@host"}}},
        ListCase{"nsb, trina@flash", {{"", "nsb"}, {"", "trina@flash"}}},
        // The "," and ":" of a route neither split the list nor open a group.
        ListCase{"Mary Smith <@machine.tld:mary@example.net>, , jdoe@host",
                 {{"Mary Smith", "mary@example.net"}, {"", "jdoe@host"}}},
        ListCase{"<@hop1.example, @hop2.example:user@host>, b@host",
                 {{"", "user@host"}, {"", "b@host"}}},
        // Nor do those inside an encoded word; outside, they still do.
        ListCase{"=?utf-8?Q?Smile_:)?= <a@host>, b@host",
                 {{"=?utf-8?Q?Smile_:)?=", "a@host"}, {"", "b@host"}}},
        ListCase{"=?utf-8?Q?Doe,_John?= <j@host>", {{"=?utf-8?Q?Doe,_John?=", "j@host"}}},
        ListCase{"=?utf-8?Q?Team?=: =?utf-8?Q?A:B?= <a@host>, b@host;",
                 {{"=?utf-8?Q?A:B?=", "a@host"}, {"", "b@host"}}},
        ListCase{"=?broken: a@host;", {{"", "a@host"}}},
        ListCase{"", {}}, ListCase{"  \t ", {}}));

// A stray comma between a name and its address: the name-only entry takes
// the address-only entry after it, and the sender shown is that mailbox.
TEST(AddressList, NameOnlyEntryTakesTheAddressAfterAStrayComma) {
  const ListCase cases[] = {
      {"Shop Name, <service@example.de>", {{"Shop Name", "service@example.de"}}},
      {"word69, <service@example.de>", {{"word69", "service@example.de"}}},
      {"=?UTF-8?Q?Clara?=, <x@example.com>", {{"Clara", "x@example.com"}}},
      {"\"Shop, Name\", <a@host>, b@host", {{"Shop, Name", "a@host"}, {"", "b@host"}}},
      {"Shop Name, service@example.de", {{"Shop Name", "service@example.de"}}},
      {"Shop Name, , <a@host>", {{"Shop Name", "a@host"}}},
      {"A Name, <a@host>, B Name, <b@host>", {{"A Name", "a@host"}, {"B Name", "b@host"}}},
      // Only one address goes to a name, and only one written without a name.
      {"Shop Name, <a@host>, <b@host>", {{"Shop Name", "a@host"}, {"", "b@host"}}},
      {"Shop Name, Desk <a@host>", {{"Shop Name", ""}, {"Desk", "a@host"}}},
      {"Doe, John <j@host>", {{"", "Doe"}, {"John", "j@host"}}},
      // A lone word before a bare address stays a local address.
      {"nsb, trina@flash", {{"", "nsb"}, {"", "trina@flash"}}},
      {"a@host, <b@host>", {{"", "a@host"}, {"", "b@host"}}},
      // A group's bounds are not crossed.
      {"Shop Name, team: <a@host>;", {{"Shop Name", ""}, {"", "a@host"}}},
  };
  for (const ListCase& c : cases) EXPECT_EQ(ItemsOf(DecodeAddressList(c.text)), c.items) << c.text;

  const std::vector<EmailAddress> from = DecodeAddressList("Shop Name, <service@example.de>");
  ASSERT_NE(FirstNamedSender(from), nullptr);
  EXPECT_EQ(FirstNamedSender(from)->Text(), "Shop Name <service@example.de>");
}

// The "," or ":" inside the brackets of one address is part of it.
TEST(AddressList, PunctuationInsideOneBracketedAddressStaysInIt) {
  const ListCase cases[] = {
      {"<noreply@example,com>", {{"", "noreply@example,com"}}},
      {"Shop <noreply@example,com>, b@host", {{"Shop", "noreply@example,com"}, {"", "b@host"}}},
      {"Shop <noreply@example;com>", {{"Shop", "noreply@example;com"}}},
      // Two addresses between one pair of brackets are still split.
      {"<a@host, b@host>", {{"", "a@host"}, {"", "b@host"}}},
      {"<a@host, Desk <b@host>", {{"", "a@host"}, {"Desk", "b@host"}}},
      {"team: <a@host>, b@host;", {{"", "a@host"}, {"", "b@host"}}},
  };
  for (const ListCase& c : cases) EXPECT_EQ(ItemsOf(ParseAddressList(c.text)), c.items) << c.text;
}

// A quoted local part of an address without brackets is part of the address.
TEST(AddressList, QuotedLocalPartOfABareAddress) {
  const struct {
    std::string text, name, address, shown;
  } cases[] = {
      {"\"x@y\"@host", "", "x@y@host", "<\"x@y\"@host>"},
      {"\"john doe\"@host", "", "john doe@host", "<\"john doe\"@host>"},
      {"\"x@y\"@host (Desk)", "", "x@y@host", "<\"x@y\"@host>"},
      // A quoted name before an address stays a name.
      {"\"Desk\" desk@host", "Desk", "desk@host", "Desk <desk@host>"},
      {"\"x@y\" <desk@host>", "x@y", "desk@host", "\"x@y\" <desk@host>"},
  };
  for (const auto& c : cases) {
    const std::vector<EmailAddress> list = ParseAddressList(c.text);
    ASSERT_EQ(list.size(), 1u) << c.text;
    EXPECT_EQ(list[0].Name(), c.name) << c.text;
    EXPECT_EQ(list[0].Address(), c.address) << c.text;
    EXPECT_EQ(list[0].Text(), c.shown) << c.text;
  }
}

// Debris around an address: the longest part that is an address is kept,
// never a piece with a bracket in it.
TEST(AddressList, BrokenBracketsKeepTheAddressInside) {
  const ListCase cases[] = {
      {"‹user@example.com>", {{"", "user@example.com"}}},
      {"Name ‹user@example.com›", {{"Name ", "user@example.com"}}},
      {"Name <user@example.com>>", {{"Name", "user@example.com"}}},
      {"Name <<user@example.com>", {{"Name", "user@example.com"}}},
      {"Name <user@example.com", {{"Name", "user@example.com"}}},
      {"Name <user@example.com extra", {{"Name", "user@example.com"}}},
      {"Name <mailto:user@example.com>", {{"Name", "user@example.com"}}},
      {"Name <user:x@example.com>, b@host", {{"Name", "x@example.com"}, {"", "b@host"}}},
      // An unbalanced quote is a stray character: the list still splits.
      {"\"Name <a@example.com>, b@host", {{"Name", "a@example.com"}, {"", "b@host"}}},
      {"Name\" <a@example.com>", {{"Name", "a@example.com"}}},
      // A quoted ":" is part of the address.
      {"<\"a:b\"@host>", {{"", "a:b@host"}}},
  };
  for (const ListCase& c : cases) EXPECT_EQ(ItemsOf(ParseAddressList(c.text)), c.items) << c.text;
}

TEST(AddressList, GroupsNameTheirMembersAndAnEmptyGroupStays) {
  const struct {
    std::string text;
    std::vector<std::string> groups;  // of each item
  } cases[] = {
      {"team: a@host, b@host;, c@host", {"team", "team", ""}},
      {"a@host, undisclosed-recipients:;", {"", "undisclosed-recipients"}},
      {"\"Sales, EU\": a@host; other:;", {"Sales, EU", "other"}},
      {"never closed: a@host", {"never closed"}},
      {"=?utf-8?Q?=C3=89quipe?=:;", {"Équipe"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> groups;
    for (const EmailAddress& item : DecodeAddressList(c.text)) groups.push_back(item.Group());
    EXPECT_EQ(groups, c.groups) << c.text;
  }
  // The list texts leave an empty group out, wherever it stands.
  EXPECT_EQ(AddressListText(DecodeAddressList("a:;, b@host, c:;, d@host")), "b@host, d@host");
  EXPECT_TRUE(DecodeAddressList("undisclosed-recipients:;").front().IsGroupOnly());
}

TEST(AddressList, CommentsAreKeptApartFromNameAndAddress) {
  const struct {
    std::string text, name, address, comment;
  } cases[] = {
      {"jdoe@host (John Doe)", "", "jdoe@host", "John Doe"},
      {"bjorn at xn--rombobjrn-67a.se (=?utf-8?Q?Bj=C3=B6rn_Persson?=)",
       "bjorn at xn--rombobjrn-67a.se ", "", "Björn Persson"},  // the name as it always was
      {"(Desk) Sales <desk@host> (EU (west))", "Sales", "desk@host", "Desk EU (west)"},
      {"a@host (one \\) two)", "", "a@host", "one ) two"},
      {"\"Quoted (not a comment)\" <q@host>", "Quoted (not a comment)", "q@host", ""},
  };
  for (const auto& c : cases) {
    const std::vector<EmailAddress> list = DecodeAddressList(c.text);
    ASSERT_EQ(list.size(), 1u) << c.text;
    EXPECT_EQ(list[0].Name(), c.name) << c.text;
    EXPECT_EQ(list[0].Address(), c.address) << c.text;
    EXPECT_EQ(list[0].Comment(), c.comment) << c.text;
  }
}

TEST(AddressList, ListTextRoundTrips) {
  const std::string text = "\"Desk, Sales\" <desk@host>, info@host";
  EXPECT_EQ(AddressListText(ParseAddressList(text)), text);
}

TEST(AddressList, ListTextSkipsEmptyItemsOnlyAtTheStart) {
  std::vector<EmailAddress> list(4);
  list[1].SetAddress("a@b");
  list[3].SetAddress("c@d");
  EXPECT_EQ(AddressListText(list), "a@b, , c@d");
  list.erase(list.begin(), list.begin() + 2);
  EXPECT_EQ(AddressListText(list), "c@d");  // the leading empty item adds nothing
}

TEST(AddressList, DecodeAddressListDecodesNamesAfterTheSplit) {
  EXPECT_EQ(ItemsOf(DecodeAddressList("=?ISO-8859-1?Q?=C9quipe?= <team@host>")),
            (Items{{"Équipe", "team@host"}}));
  EXPECT_EQ(ItemsOf(DecodeAddressList("\"=?ISO-8859-1?Q?=C9quipe?=\" <team@host>")),
            (Items{{"Équipe", "team@host"}}));
  // The encoded comma must not split the list.
  EXPECT_EQ(ItemsOf(DecodeAddressList("=?utf-8?Q?Doe=2C_John?= <j@d>, x@y")),
            (Items{{"Doe, John", "j@d"}, {"", "x@y"}}));
  // A decoded name that starts with a quote loses the quoting.
  EXPECT_EQ(ItemsOf(DecodeAddressList("=?utf-8?Q?=22Boss=22_(CEO)?= <b@c>")),
            (Items{{"Boss", "b@c"}}));
  EXPECT_EQ(ItemsOf(DecodeAddressList("=?utf-8?Q?Caf=C3=A9_:)?= <c@host>")),
            (Items{{"Café :)", "c@host"}}));
}

TEST(AddressList, UnquoteText) {
  EXPECT_EQ(UnquoteText("\"abc\" def"), "abc");
  EXPECT_EQ(UnquoteText("\"abc"), "abc");
  EXPECT_EQ(UnquoteText("abc \"d\""), "abc \"d\"");
  EXPECT_EQ(UnquoteText("\"\""), "");
  EXPECT_EQ(UnquoteText(""), "");
}

}  // namespace
}  // namespace vellox
