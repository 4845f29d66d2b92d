/*
 * Splits the text into lines and gathers "Name: value" lines into groups separated by blank lines,
 * folding indented continuation lines onto the value of the field before them. The first group
 * becomes the per-message fields and each later group a recipient's. For a read receipt, all
 * groups are merged into the per-message fields. The two type tests match the media types of both
 * kinds of report, case ignored.
 */
#include "present/delivery_report.h"

#include "shared/text_util.h"

namespace vellox {

DeliveryReport ReadDeliveryReport(std::string_view text, bool readReceipt) {
  DeliveryReport report;
  report.ReadReceipt = readReceipt;
  // Starts with one empty group, so the first field always has a group to join.
  std::vector<ReportFields> groups(1);
  bool lastWasField = false;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (Trim(line).empty()) {
      // A blank line ends a group; several in a row end it once.
      if (!groups.back().empty()) groups.emplace_back();
      lastWasField = false;
      continue;
    }
    // An indented line is folded only when it follows a field; after a blank line or a non-field
    // line, it is read as a field of its own.
    if ((line.front() == ' ' || line.front() == '\t') && lastWasField) {
      std::string& value = groups.back().back().Value;
      value += (value.empty() ? "" : " ") + std::string(Trim(line));
      continue;
    }
    const size_t colon = line.find(':');
    // The name must be non-empty and contain no space once trimmed, so "Note this: x" is left out.
    // A line that is no field also stops the next indented line from being folded.
    lastWasField = colon != std::string_view::npos && colon > 0 &&
                   Trim(line.substr(0, colon)).find(' ') == std::string_view::npos;
    if (lastWasField)
      groups.back().push_back({std::string(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1)))});
  }
  // Blank lines at the end leave an empty last group; dropping it keeps empty groups out of the
  // report.
  if (groups.back().empty()) groups.pop_back();
  if (groups.empty()) return report;
  report.PerMessage = std::move(groups.front());
  for (size_t i = 1; i < groups.size(); ++i) {
    // A read receipt is one group; a sender that split it is read as one.
    if (readReceipt)
      report.PerMessage.insert(report.PerMessage.end(), groups[i].begin(), groups[i].end());
    else
      report.PerRecipient.push_back(std::move(groups[i]));
  }
  return report;
}

bool IsDeliveryReportType(std::string_view mediaType) {
  return SameText(mediaType, "message/delivery-status") ||
         SameText(mediaType, "message/global-delivery-status");
}

bool IsReadReceiptType(std::string_view mediaType) {
  return SameText(mediaType, "message/disposition-notification") ||
         SameText(mediaType, "message/global-disposition-notification");
}

}  // namespace vellox
