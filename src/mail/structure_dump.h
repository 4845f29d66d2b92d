#pragma once
// A short text that shows what the reader made of a message: the header
// fields, the body, each part with its kind, type, charset, transfer
// encoding, file name, size and a hash of its data, indented under the
// multipart it belongs to, and the defects found. Used by the
// golden-file tests and by `vellox --dump`.

#include <string>

namespace vellox {

class Message;

std::string DumpMessageStructure(const Message& message);

}  // namespace vellox
