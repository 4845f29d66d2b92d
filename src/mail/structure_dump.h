#pragma once
// A short text that shows what the reader made of a message: the header
// fields, the body, and each part with its kind, parent, type, charset,
// transfer encoding, file name, size and a hash of its data. Used by the
// golden-file tests and by `vellox --dump`.

#include <string>

namespace vellox {

class Message;

std::string DumpMessageStructure(const Message& message);

}  // namespace vellox
