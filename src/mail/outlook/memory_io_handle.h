#pragma once
// A libbfio handle that reads bytes held in memory. libbfio's own memory
// range handle (20181231) copies whole sectors past the end of a range that
// does not end on one, reading outside the caller's buffer on a truncated
// file; this one never reads past the end it is given.

#include <libbfio.h>

#include <string_view>

namespace vellox {

// A new handle over `bytes`, which must outlive it; null when it cannot be
// made. Free it with libbfio_handle_free.
libbfio_handle_t* NewMemoryIoHandle(std::string_view bytes);

}  // namespace vellox
