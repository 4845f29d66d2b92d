/*
 * Implements a libbfio handle over the caller's memory through callbacks that act on a
 * MemoryRange: a pointer, a length, a read offset and an open flag. Reads copy at most what lies
 * between the offset and the end, and writes always fail. NewMemoryIoHandle allocates the range
 * and hands its ownership to the handle. A clone copies the pointer and length, not the bytes.
 */
#include "mail/outlook/memory_io_handle.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace vellox {
namespace {

struct MemoryRange {
  const char* data;
  size64_t size;
  size64_t offset = 0;
  bool open = false;
};

MemoryRange* RangeOf(intptr_t* handle) { return reinterpret_cast<MemoryRange*>(handle); }

int FreeRange(intptr_t** handle, libbfio_error_t**) {
  if (handle != nullptr) {
    delete RangeOf(*handle);
    *handle = nullptr;
  }
  return 1;
}

int CloneRange(intptr_t** destination, intptr_t* source, libbfio_error_t**) {
  if (destination == nullptr || source == nullptr) return -1;
  auto* copy = new (std::nothrow) MemoryRange(*RangeOf(source));
  if (copy == nullptr) return -1;
  // The clone shares the same bytes but starts closed at offset 0, whatever state the source is
  // in.
  copy->offset = 0;
  copy->open = false;
  *destination = reinterpret_cast<intptr_t*>(copy);
  return 1;
}

int OpenRange(intptr_t* handle, int, libbfio_error_t**) {
  RangeOf(handle)->open = true;
  RangeOf(handle)->offset = 0;
  return 1;
}

int CloseRange(intptr_t* handle, libbfio_error_t**) {
  RangeOf(handle)->open = false;
  return 0;
}

ssize_t ReadRange(intptr_t* handle, uint8_t* buffer, size_t size, libbfio_error_t**) {
  MemoryRange& range = *RangeOf(handle);
  if (!range.open || buffer == nullptr) return -1;
  // At or past the end, including after a seek beyond it, a read gives 0 bytes rather than a
  // fault.
  if (range.offset >= range.size) return 0;
  const size64_t left = range.size - range.offset;
  const size_t count = size < left ? size : static_cast<size_t>(left);
  std::memcpy(buffer, range.data + range.offset, count);
  range.offset += count;
  return static_cast<ssize_t>(count);
}

ssize_t WriteRange(intptr_t*, const uint8_t*, size_t, libbfio_error_t**) { return -1; }

off64_t SeekRange(intptr_t* handle, off64_t offset, int whence, libbfio_error_t**) {
  MemoryRange& range = *RangeOf(handle);
  off64_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<off64_t>(range.offset);
  else if (whence == SEEK_END) base = static_cast<off64_t>(range.size);
  else if (whence != SEEK_SET) return -1;
  // Refuses a result below 0 or above INT64_MAX. From offset 10, a SEEK_CUR by -11 fails, while
  // seeking past the end is allowed.
  if (offset < 0 ? base < -offset : offset > INT64_MAX - base) return -1;
  range.offset = static_cast<size64_t>(base + offset);
  return static_cast<off64_t>(range.offset);
}

int RangeExists(intptr_t*, libbfio_error_t**) { return 1; }

int RangeIsOpen(intptr_t* handle, libbfio_error_t**) { return RangeOf(handle)->open ? 1 : 0; }

int RangeSize(intptr_t* handle, size64_t* size, libbfio_error_t**) {
  if (size == nullptr) return -1;
  *size = RangeOf(handle)->size;
  return 1;
}

}  // namespace

libbfio_handle_t* NewMemoryIoHandle(std::string_view bytes) {
  auto* range = new (std::nothrow) MemoryRange{bytes.data(), bytes.size()};
  if (range == nullptr) return nullptr;
  libbfio_handle_t* handle = nullptr;
  // Managed: the handle frees the range with itself (and a clone's too).
  if (libbfio_handle_initialize(&handle, reinterpret_cast<intptr_t*>(range), FreeRange, CloneRange,
                                OpenRange, CloseRange, ReadRange, WriteRange, SeekRange, RangeExists,
                                RangeIsOpen, RangeSize, LIBBFIO_FLAG_IO_HANDLE_MANAGED, nullptr) != 1) {
    // The handle did not take the range when it failed, so the range is freed here.
    delete range;
    return nullptr;
  }
  return handle;
}

}  // namespace vellox
