#include "present/header_texts.h"

namespace vellox {

std::string SenderText(const EmailAddress& sender) {
  return sender.Name() + " <" + sender.Address() + ">";
}

std::string JoinAddressTexts(const EmailAddressList& list, std::string_view separator) {
  std::string out;
  for (size_t i = 0; i < list.Count(); ++i) {
    if (i > 0) out += separator;
    out += list[i].Text();
  }
  return out;
}

}  // namespace vellox
