// Address lists: splitting a header value into addresses, joining them back,
// and decoding the display names.

#include <algorithm>
#include <vector>

#include "mail/email_address.h"
#include "mail/encoded_words.h"
#include "shared/text_util.h"

namespace vellox {

namespace {

constexpr size_t npos = std::string_view::npos;
constexpr std::string_view kListDelimiters = ":;(\", \t";

// The length of an obsolete source route in angle brackets ("<@hop1,@hop2:
// user@host>") that `text` starts with, through the ">"; 0 when it starts
// with none.
size_t RouteAddrLength(std::string_view text) {
  if (!text.starts_with('<')) return 0;
  const size_t hop = text.find_first_not_of(" \t,", 1);
  if (hop == npos || text[hop] != '@') return 0;
  const size_t close = text.find_first_of("<>", hop);  // a route holds no "<"
  if (close == npos || text[close] != '>' || text.substr(0, close).find(':', hop) == npos) return 0;
  return close + 1;
}

// The length of one address in angle brackets that `text` starts with,
// through the ">": a "," or ":" between the brackets of a single address
// ("<noreply@example,com>", "<mailto:desk@host>") is a typing slip inside
// it, not a list delimiter. A bracket holding a quote or more than one "@"
// may be several addresses and is not taken whole. 0 when `text` starts with
// none of these.
size_t SingleAngleAddrLength(std::string_view text) {
  if (!text.starts_with('<')) return 0;
  const size_t close = text.find_first_of("<>\"", 1);
  if (close == npos || text[close] != '>') return 0;
  const std::string_view inside = text.substr(1, close - 1);
  return std::count(inside.begin(), inside.end(), '@') <= 1 ? close + 1 : 0;
}

size_t AngleAddrLength(std::string_view text) {
  const size_t route = RouteAddrLength(text);
  return route != 0 ? route : SingleAngleAddrLength(text);
}

// The next list delimiter of a text outside quotes and comments. Encoded
// words, source routes and single bracketed addresses are taken whole: the
// "," and ":" inside them neither split the list nor open a group.
size_t NextListDelimiter(std::string_view text) {
  size_t from = 0;
  for (;;) {
    const size_t found = FindOutsideEncodedWords(text.substr(from), kListDelimiters);
    if (found == npos) return npos;
    const std::string_view before = text.substr(0, from + found);
    size_t angle = before.find('<', from);
    while (angle != npos && AngleAddrLength(text.substr(angle)) == 0)
      angle = before.find('<', angle + 1);
    if (angle == npos) return from + found;
    from = angle + AngleAddrLength(text.substr(angle));
  }
}

// A quote that no other quote follows opens nothing: it is a stray
// character, and the commas after it still split the list.
bool OpensQuote(std::string_view textAfterQuote) {
  for (size_t i = 0; i < textAfterQuote.size(); ++i) {
    if (textAfterQuote[i] == '\\')
      ++i;
    else if (textAfterQuote[i] == '"')
      return true;
  }
  return false;
}

// An entry that is only a name: words without an address, or one word that
// would otherwise be a local address ("Shop Name", "word69").
bool IsNameOnly(const EmailAddress& item) {
  const bool loneWord = item.Name().empty() && item.Address().find('@') == npos;
  const bool nameAlone = !item.Name().empty() && item.Address().empty();
  return (loneWord || nameAlone) && !item.IsGroupOnly() && item.Comment().empty();
}

// An entry that is only an address with an "@"; a lone word, read as a local
// address, gives its name to one written in angle brackets only, so that
// "nsb, trina@flash" stays two addresses.
bool IsAddressOnlyFor(const EmailAddress& nameItem, const EmailAddress& item,
                      std::string_view itemText) {
  if (!item.Name().empty() || item.Address().find('@') == npos) return false;
  if (!nameItem.Name().empty()) return true;
  return Trim(itemText).starts_with('<');
}

// "a@host b@host": plain addresses with the comma between them missing.
// Only an item made of nothing but such addresses is split; anything with a
// name, a quote, a comment or brackets is one address as written.
std::vector<std::string_view> BareAddresses(std::string_view text) {
  std::vector<std::string_view> words;
  if (text.find_first_of("<>\"()\\") != npos) return {};
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t start = text.find_first_not_of(" \t", pos);
    if (start == npos) break;
    const size_t end = std::min(text.find_first_of(" \t", start), text.size());
    const std::string_view word = text.substr(start, end - start);
    const size_t at = word.find('@');
    if (at == 0 || at == npos || at + 1 == word.size() || word.find('@', at + 1) != npos)
      return {};
    words.push_back(word);
    pos = end;
  }
  if (words.size() < 2) return {};
  return words;
}

bool FormatsToNothing(const EmailAddress& item) {
  const std::string text = item.Text();
  const std::string_view trimmed = Trim(text);
  return trimmed.empty() || trimmed == "<>";
}

}  // namespace

const EmailAddress* FirstNamedSender(const std::vector<EmailAddress>& from) {
  const auto sender = std::find_if(from.begin(), from.end(),
                                   [](const EmailAddress& a) { return !a.IsGroupOnly(); });
  return sender != from.end() ? &*sender : nullptr;
}

std::string AddressListText(const std::vector<EmailAddress>& list) {
  std::string result;
  for (const EmailAddress& item : list) {
    if (item.IsGroupOnly()) continue;
    // Empty texts are skipped only until something has been written.
    if (result.empty())
      result = item.Text();
    else
      result += ", " + item.Text();
  }
  return result;
}

// Commas split items except inside double quotes, comments, encoded words or
// source routes; a backslash keeps the next character (both go to the item's
// parser); a group's display name (up to ":") goes to its members, which
// become items, or to one group-only item when it has none.
std::vector<EmailAddress> ParseAddressList(std::string_view text) {
  std::vector<EmailAddress> items;
  if (Trim(text).empty()) return items;
  std::string_view rest = text;
  size_t first = NextListDelimiter(rest);
  if (first == npos) {
    items.emplace_back(TrimLeft(rest));
    return items;
  }

  // A stray comma between a name and its address ("Shop Name, <desk@host>")
  // splits one mailbox in two: read as a person reads it, the name-only entry
  // takes the address-only entry that follows it.
  size_t nameOnly = npos;  // the index of an entry waiting for its address
  auto addUnlessEmpty = [&items, &nameOnly](std::string_view itemText) {
    if (const auto words = BareAddresses(itemText); !words.empty()) {
      for (const std::string_view word : words) items.emplace_back(word);
      nameOnly = npos;
      return;
    }
    EmailAddress item(itemText);
    if (FormatsToNothing(item)) return;
    if (nameOnly != npos && nameOnly + 1 == items.size() &&
        IsAddressOnlyFor(items.back(), item, itemText)) {
      EmailAddress& named = items.back();
      if (named.Name().empty()) named.SetName(named.Address());
      named.SetAddress(item.Address());
      named.SetComment(item.Comment());
      nameOnly = npos;
      return;
    }
    nameOnly = IsNameOnly(item) ? items.size() : npos;
    items.push_back(std::move(item));
  };

  std::string acc;
  int depth = 0;
  bool inQuote = false;
  std::string group;  // the open group's name
  size_t groupStart = npos;
  auto closeGroup = [&] {
    if (groupStart == npos) return;
    if (groupStart == items.size()) items.emplace_back();
    for (size_t i = groupStart; i < items.size(); ++i) items[i].SetGroup(group);
    groupStart = npos;
  };

  for (;;) {
    switch (rest[first]) {
      case ' ':
      case '\t':
      case '"':
      case '(':
      case ')':
        if (rest[first] == '"' && (inQuote || OpensQuote(rest.substr(first + 1))))
          inQuote = !inQuote;
        if (rest[first] == '(') ++depth;
        if (rest[first] == ')') --depth;
        acc.append(rest.substr(0, first + 1));
        rest.remove_prefix(first + 1);
        break;
      case ',':
        acc.append(rest.substr(0, first));
        addUnlessEmpty(acc);
        acc.clear();
        rest.remove_prefix(first + 1);
        break;
      case ':':
        closeGroup();  // groups do not nest: a second ":" starts a new one
        nameOnly = npos;
        acc.append(rest.substr(0, first));
        group = std::string(Trim(acc));
        groupStart = group.empty() ? npos : items.size();
        acc.clear();
        rest.remove_prefix(first + 1);
        break;
      case ';':
        acc.append(rest.substr(0, first));
        if (!Trim(acc).empty()) {
          items.emplace_back(TrimLeft(acc));  // kept even when it formats to nothing
          acc.clear();
        }
        closeGroup();
        nameOnly = npos;
        rest.remove_prefix(first + 1);
        break;
      case '\\': {
        const size_t through = std::min(first + 2, rest.size());
        acc.append(rest.substr(0, through));
        rest.remove_prefix(through);
        break;
      }
      default:
        rest.remove_prefix(first + 1);  // not reached
        break;
    }

    if (depth > 0)
      first = rest.find_first_of("(\\)");
    else if (inQuote)
      first = rest.find_first_of("\"\\");
    else
      first = NextListDelimiter(rest);

    if (first == npos) {
      if (!Trim(acc).empty() || !Trim(rest).empty()) {
        acc.append(rest);
        addUnlessEmpty(TrimLeft(acc));
      }
      closeGroup();  // a group the header never closed
      return items;
    }
  }
}

std::vector<EmailAddress> DecodeAddressList(std::string_view value) {
  std::vector<EmailAddress> list = ParseAddressList(value);
  for (EmailAddress& item : list) {
    item.SetName(UnquoteText(DecodeHeaderText(item.Name())));
    if (!item.Comment().empty()) item.SetComment(DecodeHeaderText(item.Comment()));
    if (!item.Group().empty()) item.SetGroup(UnquoteText(DecodeHeaderText(item.Group())));
  }
  return list;
}

std::string UnquoteText(std::string_view text) {
  if (!text.starts_with('"')) return std::string(text);
  const size_t close = text.find('"', 1);
  return std::string(text.substr(1, close == npos ? npos : close - 1));
}

}  // namespace vellox
