#include "mail/crypto/cms_recipients.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace vellox {

namespace {

constexpr unsigned char kSequence = 0x30, kSet = 0x31, kInteger = 0x02, kOid = 0x06;
constexpr unsigned char kContext0 = 0xA0, kContext1 = 0xA1, kContext0Primitive = 0x80;

// One BER element: its tag, and its content (for an indefinite length, up
// to the end-of-contents octets).
struct Element {
  unsigned char Tag = 0;
  std::string_view Content;
};

// Reads the element at the start of `in` and removes it from `in`; none
// when the bytes end too soon or nest deeper than any real message.
std::optional<Element> ReadElement(std::string_view& in, int depth = 0) {
  if (in.size() < 2 || depth > 32) return std::nullopt;
  Element element;
  element.Tag = static_cast<unsigned char>(in[0]);
  if ((element.Tag & 0x1F) == 0x1F) return std::nullopt;  // high tag numbers: not in these structures
  const auto first = static_cast<unsigned char>(in[1]);
  size_t header = 2;
  if (first == 0x80) {  // indefinite: elements up to two zero bytes
    if ((element.Tag & 0x20) == 0) return std::nullopt;
    std::string_view rest = in.substr(header);
    const size_t start = header;
    while (!rest.starts_with(std::string_view("\0\0", 2))) {
      if (!ReadElement(rest, depth + 1)) return std::nullopt;
    }
    const size_t contentSize = in.size() - rest.size() - start;
    element.Content = in.substr(start, contentSize);
    in.remove_prefix(start + contentSize + 2);
    return element;
  }
  std::uint64_t length = first;
  if (first > 0x80) {
    const size_t count = first & 0x7F;
    if (count > 8 || in.size() < 2 + count) return std::nullopt;
    length = 0;
    for (size_t i = 0; i < count; ++i) length = (length << 8) | static_cast<unsigned char>(in[2 + i]);
    header += count;
  }
  if (length > in.size() - header) return std::nullopt;
  element.Content = in.substr(header, length);
  in.remove_prefix(header + length);
  return element;
}

// Enters the element at the start of `in` without reading to its end:
// its content runs to the end of `in` when its length is indefinite or
// larger than what is there (the envelope's encrypted content, which may
// be large, is never read).
std::optional<Element> OpenElement(std::string_view in) {
  if (in.size() < 2) return std::nullopt;
  Element element;
  element.Tag = static_cast<unsigned char>(in[0]);
  const auto first = static_cast<unsigned char>(in[1]);
  size_t header = 2;
  std::uint64_t length = in.size();
  if (first < 0x80) {
    length = first;
  } else if (first > 0x80) {
    const size_t count = first & 0x7F;
    if (count > 8 || in.size() < 2 + count) return std::nullopt;
    length = 0;
    for (size_t i = 0; i < count; ++i) length = (length << 8) | static_cast<unsigned char>(in[2 + i]);
    header += count;
  }
  element.Content = in.substr(header, static_cast<size_t>(std::min<std::uint64_t>(length, in.size() - header)));
  return element;
}

std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (const char c : bytes) {
    hex += kDigits[static_cast<unsigned char>(c) >> 4];
    hex += kDigits[static_cast<unsigned char>(c) & 0xF];
  }
  return hex;
}

// The attribute types a distinguished name shows, by their encoded OIDs.
std::string_view AttributeName(std::string_view oid) {
  using namespace std::string_view_literals;
  if (oid == "\x55\x04\x03"sv) return "CN";
  if (oid == "\x55\x04\x0A"sv) return "O";
  if (oid == "\x55\x04\x0B"sv) return "OU";
  if (oid == "\x55\x04\x06"sv) return "C";
  if (oid == "\x55\x04\x07"sv) return "L";
  if (oid == "\x55\x04\x08"sv) return "ST";
  if (oid == "\x2A\x86\x48\x86\xF7\x0D\x01\x09\x01"sv) return "EMAIL";
  return {};
}

// A Name as text, the last RDN first (RFC 4514); attributes of other types
// are left out.
std::string NameText(std::string_view name) {
  std::vector<std::string> parts;
  while (auto rdn = ReadElement(name)) {
    std::string_view attributes = rdn->Content;
    while (auto attribute = ReadElement(attributes)) {
      std::string_view pair = attribute->Content;
      const auto oid = ReadElement(pair);
      const auto value = ReadElement(pair);
      if (!oid || !value || oid->Tag != kOid) continue;
      const std::string_view type = AttributeName(oid->Content);
      if (!type.empty()) parts.insert(parts.begin(), std::string(type) + "=" + std::string(value->Content));
    }
  }
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : ",") + part;
  return text;
}

// A RecipientIdentifier (or KeyAgreeRecipientIdentifier): an issuer and
// serial number, or a subject key identifier.
std::string IdentifierText(const Element& identifier) {
  if (identifier.Tag == kSequence) {
    std::string_view fields = identifier.Content;
    const auto issuer = ReadElement(fields);
    const auto serial = ReadElement(fields);
    if (!issuer || !serial || serial->Tag != kInteger) return {};
    // The number, without the zero byte that keeps a high bit positive.
    std::string_view number = serial->Content;
    while (number.size() > 1 && number[0] == '\0') number.remove_prefix(1);
    return "issuer " + NameText(issuer->Content) + ", serial " + Hex(number);
  }
  if (identifier.Tag == kContext0Primitive || identifier.Tag == kContext0)
    return "subject key id " + Hex(identifier.Content);
  return {};
}

void AddKeyAgreeRecipients(std::string_view info, std::vector<std::string>& out) {
  // version, originator [0], ukm [1] (optional), algorithm, then the keys.
  ReadElement(info);
  ReadElement(info);
  auto next = ReadElement(info);
  if (next && next->Tag == kContext1) next = ReadElement(info);
  const auto keys = ReadElement(info);
  if (!keys) return;
  std::string_view list = keys->Content;
  while (auto key = ReadElement(list)) {
    std::string_view fields = key->Content;
    if (const auto identifier = ReadElement(fields)) {
      // rKeyId [0] holds a subject key identifier inside.
      Element id = *identifier;
      if (id.Tag == kContext0) {
        std::string_view inner = id.Content;
        if (const auto keyId = ReadElement(inner)) id = {kContext0Primitive, keyId->Content};
      }
      if (std::string text = IdentifierText(id); !text.empty()) out.push_back(std::move(text));
    }
  }
}

}  // namespace

CmsContent CmsContentOf(std::string_view ber) {
  using namespace std::string_view_literals;
  const auto contentInfo = OpenElement(ber);
  if (!contentInfo || contentInfo->Tag != kSequence) return CmsContent::Unreadable;
  std::string_view fields = contentInfo->Content;
  const auto type = ReadElement(fields);
  if (!type || type->Tag != kOid) return CmsContent::Unreadable;
  // 1.2.840.113549.1.7.3 and .2
  if (type->Content == "\x2A\x86\x48\x86\xF7\x0D\x01\x07\x03"sv) return CmsContent::EnvelopedData;
  if (type->Content == "\x2A\x86\x48\x86\xF7\x0D\x01\x07\x02"sv) return CmsContent::SignedData;
  return CmsContent::Other;
}

std::vector<std::string> CmsRecipients(std::string_view ber) {
  std::vector<std::string> recipients;
  const auto contentInfo = OpenElement(ber);
  if (!contentInfo || contentInfo->Tag != kSequence) return recipients;
  std::string_view fields = contentInfo->Content;
  const auto type = ReadElement(fields);
  const auto wrapped = OpenElement(fields);
  if (!type || type->Tag != kOid || !wrapped || wrapped->Tag != kContext0) return recipients;
  const auto enveloped = OpenElement(wrapped->Content);
  if (!enveloped || enveloped->Tag != kSequence) return recipients;
  std::string_view envelope = enveloped->Content;
  ReadElement(envelope);  // version
  auto infos = ReadElement(envelope);
  if (infos && infos->Tag == kContext0) infos = ReadElement(envelope);  // originatorInfo
  if (!infos || infos->Tag != kSet) return recipients;
  std::string_view list = infos->Content;
  while (auto info = ReadElement(list)) {
    if (info->Tag == kContext1) {
      AddKeyAgreeRecipients(info->Content, recipients);
      continue;
    }
    if (info->Tag != kSequence) continue;  // password and key-encryption-key recipients
    std::string_view infoFields = info->Content;
    ReadElement(infoFields);  // version
    if (const auto identifier = ReadElement(infoFields))
      if (std::string text = IdentifierText(*identifier); !text.empty()) recipients.push_back(std::move(text));
  }
  return recipients;
}

}  // namespace vellox
