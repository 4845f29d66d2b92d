#pragma once
// BinHex 4.0 (RFC 1741): the text between two colons, 6-bit encoded, then
// run-length expanded, gives a Macintosh file whose data fork (or, when that
// is empty, its resource fork) is written. The whole text comes in one chunk.

#include <string>
#include <string_view>

#include "mail/mime/six_bit_decoder.h"

namespace vellox {

class BinHexDecoder : public SixBitDecoder {
 public:
  BinHexDecoder();
  void DecodeChunk(std::string_view text) override;
};

// 0x90 n repeats the byte before the marker to n copies in all; 0x90 0x00 is
// a literal 0x90. A marker with no byte before it, or with no count after
// it, stands for nothing.
std::string ExpandBinHexRuns(std::string_view packed);

// The fork of a decoded BinHex file that carries the content: the data fork,
// or the resource fork when the data fork is empty. Clipped to what the file
// holds; empty when even its header is incomplete.
std::string_view BinHexContentFork(std::string_view file);

}  // namespace vellox
