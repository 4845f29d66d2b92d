#pragma once

#include <cstdint>
#include <string>

namespace vellox {

// "12 ko" up to 1024 KiB, else "1,5 mo" (one decimal), rounded half away from
// zero, with the decimal separator of the user's LC_NUMERIC locale (from the
// environment); in the C or POSIX locale, or one that is not installed, the
// application's default, a decimal comma.
std::string FormatFileSize(std::uint64_t size);


}  // namespace vellox
