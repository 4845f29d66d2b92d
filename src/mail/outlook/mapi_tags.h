/*
 * Holds the numeric MAPI property types and ids the readers look up. A full property tag carries
 * the id in its high 16 bits and the type in its low 16. For example, a property stream entry
 * tagged 0x0037001F is the subject stored as Unicode text.
 */
#pragma once
// MAPI property types and the property ids Vellox reads, shared by the
// readers of winmail.dat and of .msg files.

#include <cstdint>

namespace vellox::mapi {

// Property types (the low 16 bits of a tag).
inline constexpr std::uint16_t kPtShort = 0x0002;
// Read by Long from the low 32 bits of an entry's value.
inline constexpr std::uint16_t kPtLong = 0x0003;
// Read by Bool from the low 16 bits of an entry's value.
inline constexpr std::uint16_t kPtBoolean = 0x000B;
inline constexpr std::uint16_t kPtObject = 0x000D;
// 8-bit text, decoded through the item's string encoding; trailing NULs are dropped first.
inline constexpr std::uint16_t kPtString8 = 0x001E;
// UTF-16LE text; RawString tries this type before the 8-bit one.
inline constexpr std::uint16_t kPtUnicode = 0x001F;
// An 8-byte FILETIME, turned into an instant by FileTimeInstant.
inline constexpr std::uint16_t kPtSystemTime = 0x0040;
// Held in its own sub-storage stream rather than in the property stream.
inline constexpr std::uint16_t kPtBinary = 0x0102;
// A flag OR-ed into a type, not a type of its own: 0x101F would be multi-valued Unicode.
inline constexpr std::uint16_t kMultiValued = 0x1000;

// Property ids (the high 16 bits of a tag).
inline constexpr std::uint16_t kPrMessageClass = 0x001A;
inline constexpr std::uint16_t kPrSubject = 0x0037;
inline constexpr std::uint16_t kPrClientSubmitTime = 0x0039;
inline constexpr std::uint16_t kPrSentRepresentingName = 0x0042;
inline constexpr std::uint16_t kPrReplyRecipientNames = 0x0050;
inline constexpr std::uint16_t kPrStartDate = 0x0060;
inline constexpr std::uint16_t kPrEndDate = 0x0061;
inline constexpr std::uint16_t kPrSentRepresentingEmailAddress = 0x0065;
// Its Content-Type charset is what ItemStringEncoding falls back on when neither the code page nor
// the locale gives an encoding.
inline constexpr std::uint16_t kPrTransportMessageHeaders = 0x007D;
inline constexpr std::uint16_t kPrRecipientType = 0x0C15;
inline constexpr std::uint16_t kPrSenderName = 0x0C1A;
inline constexpr std::uint16_t kPrSenderAddressType = 0x0C1E;
inline constexpr std::uint16_t kPrSenderEmailAddress = 0x0C1F;
inline constexpr std::uint16_t kPrMessageDeliveryTime = 0x0E06;
inline constexpr std::uint16_t kPrBody = 0x1000;
inline constexpr std::uint16_t kPrRtfCompressed = 0x1009;
inline constexpr std::uint16_t kPrBodyHtml = 0x1013;
inline constexpr std::uint16_t kPrInternetMessageId = 0x1035;
inline constexpr std::uint16_t kPrDisplayName = 0x3001;
inline constexpr std::uint16_t kPrAddressType = 0x3002;
inline constexpr std::uint16_t kPrEmailAddress = 0x3003;
inline constexpr std::uint16_t kPrCreationTime = 0x3007;
inline constexpr std::uint16_t kPrSmtpAddress = 0x39FE;
inline constexpr std::uint16_t kPrBusinessTelephone = 0x3A08;
inline constexpr std::uint16_t kPrHomeTelephone = 0x3A09;
inline constexpr std::uint16_t kPrCompanyName = 0x3A16;
inline constexpr std::uint16_t kPrTitle = 0x3A17;
inline constexpr std::uint16_t kPrMobileTelephone = 0x3A1C;
inline constexpr std::uint16_t kPrAttachData = 0x3701;
inline constexpr std::uint16_t kPrAttachFileName = 0x3704;
inline constexpr std::uint16_t kPrAttachMethod = 0x3705;
inline constexpr std::uint16_t kPrAttachLongFileName = 0x3707;
inline constexpr std::uint16_t kPrAttachMimeTag = 0x370E;
inline constexpr std::uint16_t kPrAttachContentId = 0x3712;
inline constexpr std::uint16_t kPrInternetCodePage = 0x3FDE;
// Mapped to an ANSI code page by AnsiCodePageOfLocale when the message code page yields no
// encoding.
inline constexpr std::uint16_t kPrMessageLocaleId = 0x3FF1;
// The first property ItemStringEncoding tries; only values from 1 to 0xFFFF are used.
inline constexpr std::uint16_t kPrMessageCodePage = 0x3FFD;
inline constexpr std::uint16_t kPrSenderSmtpAddress = 0x5D01;
inline constexpr std::uint16_t kPrSentRepresentingSmtpAddress = 0x5D02;

// PR_ATTACH_METHOD values.
inline constexpr std::int32_t kAttachByValue = 1;
inline constexpr std::int32_t kAttachEmbeddedMessage = 5;
inline constexpr std::int32_t kAttachOle = 6;

}  // namespace vellox::mapi
