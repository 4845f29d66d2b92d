// One address: parsing "Name <local@domain>" in its many real-world shapes,
// and formatting it back.

#include <algorithm>

#include "mail/email_address.h"
#include "mail/encoded_words.h"
#include "shared/text_util.h"

namespace vellox {

namespace {

constexpr size_t npos = std::string_view::npos;

constexpr std::string_view kAtomChars =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890!#$%&'*+-/=?_`{}|~";
constexpr std::string_view kNameChars =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890!#$%&'*+-/=?_`{}|~ ";

bool IsEscaped(char c) { return c == '\\' || c == '"'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Brackets, their look-alikes and other characters that cannot stand in an
// unquoted address: where a broken address ("‹desk@host>", "<mailto:desk@host>")
// has them, they separate its real part from the debris around it.
constexpr std::string_view kAddressBreaks = "<>:()[],;\" \t";
constexpr std::string_view kLookAlikeBrackets[] = {"‹", "›", "«", "»", "〈", "〉", "＜", "＞"};

bool HasLookAlikeBracket(std::string_view address) {
  return std::any_of(std::begin(kLookAlikeBrackets), std::end(kLookAlikeBrackets),
                     [address](std::string_view b) { return address.find(b) != npos; });
}

// The length of the break the address has at `at`; 0 when none.
size_t BreakLengthAt(std::string_view address, size_t at) {
  if (kAddressBreaks.find(address[at]) != npos) return 1;
  for (const std::string_view bracket : kLookAlikeBrackets)
    if (address.substr(at).starts_with(bracket)) return bracket.size();
  return 0;
}

bool IsWholeAddress(std::string_view piece) {
  const size_t at = piece.find('@');
  return at != npos && at > 0 && at + 1 < piece.size();
}

// The longest piece between breaks that is an address ("local@domain"),
// else the longest piece: never one with a bracket in it.
std::string LongestAddressPart(std::string_view address) {
  std::string_view best, bestAddress;
  size_t start = 0;
  for (size_t i = 0; i <= address.size();) {
    const size_t breakLength = i < address.size() ? BreakLengthAt(address, i) : 1;
    if (breakLength == 0) {
      ++i;
      continue;
    }
    const std::string_view piece = address.substr(start, i - start);
    if (piece.size() > best.size()) best = piece;
    if (IsWholeAddress(piece) && piece.size() > bestAddress.size()) bestAddress = piece;
    i += breakLength;
    start = i;
  }
  return std::string(bestAddress.empty() ? best : bestAddress);
}

// An address with a bracket in it, or a ":" outside quotes, is debris around
// an address rather than one.
bool IsBrokenAddress(std::string_view address, bool quotedLocalPart) {
  return address.find_first_of("<>") != npos || HasLookAlikeBracket(address) ||
         (!quotedLocalPart && address.find(':') != npos);
}

// A quoted string's content: "\x" stands for x.
void AppendUnquoted(std::string& out, std::string_view quoted) {
  for (size_t i = 0; i < quoted.size(); ++i) {
    if (quoted[i] == '\\' && i + 1 < quoted.size()) ++i;
    out += quoted[i];
  }
}

// Reads one address left to right. The text still to read, `rest`, shrinks
// from the front; `first` is the position of the next character that matters
// in the current state (the set looked for depends on the state).
class AddressParser {
 public:
  AddressParser(std::string& name, std::string& address, std::string& comment)
      : name_(name), address_(address), comment_(comment) {}

  void Parse(std::string_view text) {
    Read(text);
    // A bracket never closed leaves the rest of the text in the address.
    const bool unclosedBracket = inAngle_ && inAddress_;
    if (unclosedBracket) address_ += Trim(rest_);
    if (unclosedBracket || IsBrokenAddress(address_, quotedLocalPart_))
      address_ = LongestAddressPart(address_);
  }

 private:
  void Read(std::string_view text) {
    rest_ = Trim(text);
    if (rest_.empty()) return;
    size_t first = FindOutsideEncodedWords(rest_, rest_.find('<') != npos ? "(\"< \t" : "(\" @\t");
    if (first == npos) {
      address_ = std::string(rest_);
      return;
    }
    while (first != npos) {
      if (!Act(first)) return;
      first = Next();
    }
    if (inAddress_ && !inAngle_) address_ += Trim(rest_);
    if (!inAngle_ && !inAddress_ && address_.empty()) {
      // No address came: the words left over belong to the name. A lone
      // word with no "@", outside quotes ("nsb (Nathaniel Borenstein)"), is
      // a local address, not a name without an address.
      if (depth_ == 0) AppendToName(rest_);
      const std::string_view word = Trim(name_);
      if (!sawQuote_ && !word.empty() && word.find_first_of(" \t") == npos) {
        address_ = std::string(word);
        name_.clear();
      }
    }
  }

  std::string_view Before(size_t first) const { return rest_.substr(0, first); }
  std::string_view Through(size_t first) const { return rest_.substr(0, first + 1); }
  void DropThrough(size_t first) { rest_.remove_prefix(std::min(first + 1, rest_.size())); }

  // False when the whole parse ends here.
  bool Act(size_t first) {
    switch (rest_[first]) {
      case ' ':
      case '\t':
        if (first > 0) {
          if (afterAt_)
            address_ += Trim(Before(first));
          else
            AppendToName(Through(first));  // the blank stays with the name
        } else if (!afterAt_) {
          BlankInName(rest_[first]);
        }
        DropThrough(first);
        break;
      case '(':
        if (depth_ > 0) {  // a nested comment stays in the outer one's text
          comment_ += Before(first);
          comment_ += '(';
        } else if (!comment_.empty()) {
          comment_ += ' ';
        }
        ++depth_;
        if (first > 0) {
          if (inAddress_)
            address_ += Trim(Before(first));
          else if (depth_ == 1)
            AppendToName(Before(first));
        }
        DropThrough(first);
        break;
      case ')':
        // The comment is no part of the name or the address; its text is
        // kept apart.
        if (depth_ > 0) comment_ += Before(first);
        --depth_;
        if (depth_ > 0) comment_ += ')';
        DropThrough(first);
        break;
      case '"':
        if (inQuote_) {
          AppendUnquoted(inAngle_ ? address_ : name_, Trim(Before(first)));
          quotedLocalPart_ = quotedLocalPart_ || inAngle_;
          DropThrough(first);
          inQuote_ = false;
        } else if (!HasClosingQuote(first)) {
          DropCharacter(first);  // a stray quote opens nothing
        } else if (inAngle_ || inAddress_ || !ReadQuotedLocalPartOrWord(first)) {
          inQuote_ = true;
          sawQuote_ = true;
          DropCharacter(first);
        }
        break;
      case '<':
        if (first > 0) AppendToName(Before(first));
        name_ = std::string(Trim(name_));
        inAngle_ = true;
        inAddress_ = true;
        DropThrough(first);
        DropRoute();
        break;
      case '>':
        inAddress_ = false;
        afterAt_ = false;
        address_ += Trim(Before(first));
        DropThrough(first);
        break;
      case '@':
        afterAt_ = true;
        if (!inAddress_ && inAngle_) {  // an "@" after the closing ">"
          name_ += rest_;
          return false;
        }
        inAddress_ = true;
        address_ += Through(first);
        DropThrough(first);
        break;
      case '.':
        if (inAngle_) {
          // Blanks around the dots of a bracketed domain disappear.
          address_ += Trim(Before(first));
          address_ += '.';
          DropThrough(first);
          rest_ = TrimLeft(rest_);
        } else {
          address_ += Through(first);
          DropThrough(first);
        }
        break;
      case '\\':
        if (depth_ > 0) {
          comment_ += Before(first);
          if (first + 1 < rest_.size()) comment_ += rest_[first + 1];
        } else if (inQuote_) {
          std::string& target = inAddress_ ? address_ : name_;
          target += Before(first);
          if (first + 1 < rest_.size()) target += rest_[first + 1];
        }
        DropThrough(first + 1);
        break;
      default:
        DropThrough(first);  // not reached: `first` always points at a listed character
        break;
    }
    return true;
  }

  size_t Next() const {
    if (depth_ > 0) return rest_.find_first_of("()\\");
    // A quoted name runs to the last quote (or backslash) of what is left.
    if (inQuote_) return rest_.find_last_of("\"\\");
    if (afterAt_) return inAngle_ ? rest_.find_first_of(".>(") : rest_.find_first_of(".( ");
    if (inAddress_) return rest_.find_first_of("\"(@>");
    return FindOutsideEncodedWords(rest_, "(\"< @\t");
  }

  // Two words of a display name keep one blank between them where the
  // header has any, inside quotes or outside. A blank after a quoted string
  // or a comment is held back until a word follows, so that the name does
  // not end with it.
  void AppendToName(std::string_view text) {
    if (text.empty()) return;
    if (pendingBlank_ != 0) name_ += pendingBlank_;
    pendingBlank_ = 0;
    name_ += text;
  }

  void BlankInName(char blank) {
    if (!name_.empty() && !IsBlank(name_.back()) && pendingBlank_ == 0) pendingBlank_ = blank;
  }

  // The position of the quote that closes the one at `first`; npos when none.
  size_t ClosingQuote(size_t first) const {
    size_t close = first + 1;
    while (close < rest_.size() && rest_[close] != '"') close += rest_[close] == '\\' ? 2 : 1;
    return close < rest_.size() ? close : npos;
  }

  bool HasClosingQuote(size_t first) const { return ClosingQuote(first) != npos; }

  // A quoted string right before an "@", in an address without angle
  // brackets ("\"x@y\"@host"), is the local part, not a name.
  bool ReadQuotedLocalPartOrWord(size_t first) {
    const size_t close = ClosingQuote(first);
    const bool localPart = close + 1 < rest_.size() && rest_[close + 1] == '@' &&
                           rest_.find('<') == npos && Trim(Before(first)).empty();
    if (!localPart) return ReadQuotedWord(first);
    AppendUnquoted(address_, rest_.substr(first + 1, close - first - 1));
    inAddress_ = true;
    quotedLocalPart_ = true;
    sawQuote_ = true;
    DropThrough(close);
    return true;
  }

  // A quoted string of the display name, up to the next unescaped quote: one
  // word of the phrase, among atoms and other quoted strings. The blanks at
  // its edges separate it from its neighbours like blanks outside the quotes.
  // False, reading nothing, when no closing quote follows.
  bool ReadQuotedWord(size_t first) {
    size_t close = first + 1;
    while (close < rest_.size() && rest_[close] != '"') close += rest_[close] == '\\' ? 2 : 1;
    if (close >= rest_.size()) return false;

    AppendToName(Before(first));
    std::string word;
    AppendUnquoted(word, rest_.substr(first + 1, close - first - 1));
    if (!word.empty() && IsBlank(word.front())) BlankInName(word.front());
    AppendToName(Trim(word));
    if (!word.empty() && IsBlank(word.back())) BlankInName(word.back());
    sawQuote_ = true;
    DropThrough(close);
    return true;
  }

  // An obsolete source route ("<@hop1,@hop2:user@host>") names the relays
  // the mail once had to pass; the address is what follows its ":".
  void DropRoute() {
    const size_t hop = rest_.find_first_not_of(" \t,");
    if (hop == npos || rest_[hop] != '@') return;
    const size_t colon = rest_.substr(0, rest_.find('>')).find(':', hop);
    if (colon != npos) rest_.remove_prefix(colon + 1);
  }

  // Removes one character from inside the rest (an opening quote); the text
  // before it is still to be read. This copies, but happens at most a few
  // times per address: the closing quote is the last one of the rest.
  void DropCharacter(size_t at) {
    std::string joined;
    joined.reserve(rest_.size() - 1);
    joined.append(rest_.substr(0, at));
    joined.append(rest_.substr(at + 1));
    owned_ = std::move(joined);
    rest_ = owned_;
  }

  std::string& name_;
  std::string& address_;
  std::string& comment_;
  std::string_view rest_;
  std::string owned_;
  bool inAddress_ = false;
  bool inAngle_ = false;  // once set, stays set
  bool afterAt_ = false;
  bool inQuote_ = false;
  bool sawQuote_ = false;
  bool quotedLocalPart_ = false;
  char pendingBlank_ = 0;  // written between two words of the name, not yet added
  int depth_ = 0;
};

}  // namespace

void EmailAddress::SetText(std::string_view text) {
  std::string name, address, comment;
  AddressParser(name, address, comment).Parse(text);
  name_ = std::move(name);
  address_ = std::move(address);
  comment_ = std::string(Trim(comment));
}

std::string EmailAddress::AddressPartText() const {
  if (address_.empty()) return name_.empty() ? "" : "<>";
  const size_t at = address_.rfind('@');
  const std::string local = at == npos ? address_ : address_.substr(0, at);
  const std::string domain = at == npos ? "" : address_.substr(at);

  // Only the first character outside the atom set decides: a dot there means
  // a dotted local part, which needs no quotes.
  size_t p = local.find_first_not_of(kAtomChars);
  if (p == npos || local[p] == '.')
    return name_.empty() ? local + domain : "<" + local + domain + ">";

  // Walked by position: erasing each piece from the front made a long
  // address full of specials quadratic.
  std::string quoted = "\"";
  size_t from = 0;
  while (p != npos) {
    quoted.append(local, from, p - from);
    if (IsEscaped(local[p])) quoted += '\\';
    quoted += local[p];
    from = p + 1;
    p = local.find_first_not_of(kAtomChars, from);
  }
  quoted.append(local, from);
  return "<" + quoted + "\"" + domain + ">";
}

std::string EmailAddress::Text() const {
  if (name_.empty() || SameText(name_, address_)) return AddressPartText();
  size_t i = name_.find_first_not_of(kNameChars);
  if (i == npos) return name_ + " " + AddressPartText();

  std::string quoted = "\"";
  std::string_view rest = name_;
  while (i != npos) {
    quoted.append(rest.substr(0, i));
    if (IsEscaped(rest[i])) quoted += '\\';
    quoted += rest[i];
    rest.remove_prefix(i + 1);
    i = rest.find_first_not_of(kNameChars);
  }
  quoted.append(rest);
  return quoted + "\" " + AddressPartText();
}

std::string EmailAddress::User() const {
  const size_t at = address_.rfind('@');
  return at == npos ? "" : address_.substr(0, at);
}

std::string EmailAddress::Domain() const {
  const size_t at = address_.rfind('@');
  return at == npos ? "" : address_.substr(at + 1);
}

void EmailAddress::SetUser(std::string_view user) {
  const size_t at = address_.find('@');
  address_ = std::string(user) + "@" + (at == npos ? address_ : address_.substr(at + 1));
}

void EmailAddress::SetDomain(std::string_view domain) {
  const size_t at = address_.find('@');
  address_ = (at == npos ? address_ : address_.substr(0, at)) + "@" + std::string(domain);
}

}  // namespace vellox
