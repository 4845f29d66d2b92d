/*
 * Builds one JSON Lines object per message in two steps. JsonHead serializes everything but the
 * attachments while the message is read. JsonLine later splices the attachments array into that
 * text, once their saved names are known. Attachment digests are libsodium SHA-256, taken over
 * bytes held in memory or over the file read in 64 KiB blocks, and written as lower-case hex.
 */
#include "viewer/json_export.h"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include <nlohmann/json.hpp>

#include "present/header_texts.h"
#include "shared/unique_fd.h"
#include "viewer/csv_export.h"

namespace vellox {
namespace {

// Keys come out in the order they are set, as the documentation lists them.
using Json = nlohmann::ordered_json;

// Text that is not UTF-8 (a name from an old file system) is kept, its bad
// bytes as U+FFFD, rather than stopping the line.
std::string Dump(const Json& value) {
  // An indent of -1 gives compact output with no line breaks, so each object stays on one line.
  // With ensure_ascii false, non-ASCII text is kept as UTF-8 rather than escaped.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json AddressArray(const std::vector<EmailAddress>& list) {
  Json array = Json::array();
  for (const EmailAddress& address : list) {
    // An entry that is only a group carries no mailbox, so it adds nothing.
    if (address.IsGroupOnly()) continue;
    // An old-style "jdoe@host (John Doe)" names its owner in the comment.
    const std::string& name = address.Name().empty() ? address.Comment() : address.Name();
    array.push_back(Json{{"name", name}, {"address", address.Address()}});
  }
  return array;
}

// Empty text becomes JSON null.
Json OrNull(const std::string& text) { return text.empty() ? Json(nullptr) : Json(text); }

std::string DigestHex(crypto_hash_sha256_state& state) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  // Finalizing consumes the state, so each state yields exactly one digest.
  crypto_hash_sha256_final(&state, digest);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (const unsigned char byte : digest) {
    // The high nibble comes first: byte 0xA7 gives "a7".
    hex += kHex[byte >> 4];
    hex += kHex[byte & 15];
  }
  return hex;
}

}  // namespace

std::string JsonHead(const ExtractedMessage& message, const MessageOrigin& origin) {
  Json object;
  object["path"] = origin.Path;
  object["mbox_message"] = origin.MboxNumber == 0 ? Json(nullptr) : Json(origin.MboxNumber);
  std::vector<EmailAddress> from;
  // From is a single address; it becomes a one-element array only when it has an address or a
  // name, else an empty array.
  if (!message.From.Address().empty() || !message.From.Name().empty())
    from.push_back(message.From);
  object["from"] = AddressArray(from);
  object["to"] = AddressArray(message.To);
  object["cc"] = AddressArray(message.Cc);
  object["bcc"] = AddressArray(message.Bcc);
  object["reply_to"] = AddressArray(message.ReplyTo);
  object["subject"] = message.Subject;
  object["date"] = message.Date ? Json(IsoDateText(*message.Date)) : Json(nullptr);
  object["message_id"] = OrNull(message.MessageId);
  object["body"] = BatchBody(message);
  object["has_html"] = message.HasHtmlBody;
  Json defects = Json::array();
  for (const Defect& defect : message.Defects)
    defects.push_back(Json{{"part", defect.Part}, {"text", defect.Text}});
  object["defects"] = std::move(defects);
  return Dump(object);
}

std::string FileSha256(const std::string& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.Valid())
    throw std::system_error(errno, std::generic_category(), "cannot read \"" + path + "\"");
  crypto_hash_sha256_state state;
  crypto_hash_sha256_init(&state);
  unsigned char block[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd.Get(), block, sizeof block);
    // A read interrupted by a signal is retried, not treated as an error.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0)
      throw std::system_error(errno, std::generic_category(), "cannot read \"" + path + "\"");
    if (got == 0) break;
    crypto_hash_sha256_update(&state, block, static_cast<unsigned long long>(got));
  }
  return DigestHex(state);
}

std::string AttachmentSha256(const ExtractedAttachment& attachment) {
  // Without bytes in memory, the file at Path is hashed, which may throw.
  if (!attachment.Bytes) return FileSha256(attachment.Path);
  crypto_hash_sha256_state state;
  crypto_hash_sha256_init(&state);
  crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char*>(attachment.Bytes->data()),
                            static_cast<unsigned long long>(attachment.Bytes->size()));
  return DigestHex(state);
}

std::string JsonLine(std::string head, const std::vector<ExtractedAttachment>& attachments,
                     const std::vector<std::string>& contentTypes,
                     const std::vector<std::string>& sha256,
                     const std::vector<std::string>& savedAs) {
  // An index past the vector's end, or an empty text, gives null, so the other vectors may be
  // shorter than the attachments.
  const auto at = [](const std::vector<std::string>& texts, size_t i) {
    return i < texts.size() ? OrNull(texts[i]) : Json(nullptr);
  };
  Json array = Json::array();
  for (size_t i = 0; i < attachments.size(); ++i)
    array.push_back(Json{{"name", attachments[i].Name},
                         {"saved_as", at(savedAs, i)},
                         {"size", attachments[i].Size},
                         {"sha256", at(sha256, i)},
                         {"content_type", at(contentTypes, i)}});
  // The head is one object, and an object's text ends with its "}": the
  // attachments go in as its last member.
  head.pop_back();
  // Only an empty head leaves "{" last, and then no comma is needed. For example, {"path":"a"}
  // becomes {"path":"a","attachments":[...]} followed by "\n".
  head += head.back() == '{' ? "\"attachments\":" : ",\"attachments\":";
  head += Dump(array);
  head += "}\n";
  return head;
}

}  // namespace vellox
