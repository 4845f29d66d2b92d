#pragma once
// Helpers of the transfer decoder tests: run a decoder over chunks, and a
// plain 6-bit encoder to make fixtures of any size.

#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "mail/byte_sink.h"
#include "mail/mime/transfer_decoder.h"

namespace vellox::test {

inline std::string DecodeAll(TransferDecoder& decoder, const std::vector<std::string>& chunks) {
  StringSink sink;
  decoder.BeginDecoding(sink);
  for (const std::string& chunk : chunks) decoder.DecodeChunk(chunk);
  decoder.EndDecoding();
  return sink.Data();
}

// Three bytes to four characters of alphabet, most significant bits first.
// A last incomplete group gives two or three characters, then padding
// characters up to four when pad is not NUL.
inline std::string EncodeSixBit(std::string_view bytes, std::string_view alphabet,
                                char pad = '\0') {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 3; ++k)
      group = group << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    for (std::size_t k = 0; k < n + 1; ++k) out.push_back(alphabet[(group >> (18 - 6 * k)) & 63]);
    if (pad != '\0')
      for (std::size_t k = n + 1; k < 4; ++k) out.push_back(pad);
  }
  return out;
}

inline std::string RandomBytes(std::size_t size, std::uint32_t seed) {
  std::mt19937 rng(seed);
  std::string out(size, '\0');
  for (char& c : out) c = static_cast<char>(rng() & 0xFF);
  return out;
}

// Names the instances of a TEST_P table after the name field of its cases.
struct CaseName {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& param) const {
    return param.param.name;
  }
};

inline constexpr std::string_view kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace vellox::test
