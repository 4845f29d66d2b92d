#pragma once
// The machine-readable part of a delivery report (message/delivery-status,
// RFC 3464) or of a read receipt (message/disposition-notification, RFC
// 8098): groups of header-like fields, the message's first, then one per
// recipient.

#include <string>
#include <string_view>
#include <vector>

namespace vellox {

struct ReportField {
  std::string Name;   // as written
  std::string Value;  // unfolded, trimmed
};

using ReportFields = std::vector<ReportField>;

struct DeliveryReport {
  bool ReadReceipt = false;  // a disposition notification
  ReportFields PerMessage;
  std::vector<ReportFields> PerRecipient;  // empty for a read receipt
};

// Reads the fields of `text` (UTF-8); lines that are no field are left out.
DeliveryReport ReadDeliveryReport(std::string_view text, bool readReceipt);

// The media types of such parts.
bool IsDeliveryReportType(std::string_view mediaType);
bool IsReadReceiptType(std::string_view mediaType);

}  // namespace vellox
