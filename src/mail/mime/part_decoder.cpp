/*
 * Gives the content type that a part's defaults come from: that of the innermost open multipart,
 * else the message's own type.
 */
#include "mail/mime/part_decoder.h"

namespace vellox {

const ContentType& ReadingContext::ContainerType() const {
  const BoundaryStack::Entry* top = OpenMultiparts.Top();
  return top != nullptr && top->Multipart != nullptr ? top->Multipart->Mime.Type
                                                     : Owner.Mime.Type;
}

}  // namespace vellox
