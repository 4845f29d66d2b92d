/*
 * Gives each defect kind the fixed name used in dumps and logs.
 */
#include "mail/defect.h"

namespace vellox {

std::string_view DefectKindName(DefectKind kind) {
  switch (kind) {
    case DefectKind::MissingEndBoundary: return "missing-end-boundary";
    case DefectKind::UnknownTransferEncoding: return "unknown-transfer-encoding";
    case DefectKind::MalformedBinHex: return "malformed-binhex";
    case DefectKind::MalformedUuencode: return "malformed-uuencode";
    case DefectKind::MissingHeaderBodySeparator: return "missing-header-body-separator";
    case DefectKind::MalformedTnef: return "malformed-tnef";
    case DefectKind::MalformedOutlookItem: return "malformed-outlook-item";
  }
  // Reached only for a value matching no enumerator, such as one cast from an integer.
  return "unknown";
}

}  // namespace vellox
