#include "mail/line_reader.h"

#include <algorithm>
#include <cstring>

#include "mail/mail_error.h"

namespace vellox {

std::string_view LineEndText(std::string_view bytes) {
  if (bytes == "\r\n") return "\r\n";
  if (bytes == "\n") return "\n";
  if (bytes == "\r") return "\r";
  return "";
}

bool LineReader::Fill() {
  if (finished_) return false;
  if (pos_ > 0 && pos_ >= buffer_.size() / 2) {  // keep the buffer small
    buffer_.erase(0, pos_);
    pos_ = 0;
  }
  const size_t old = buffer_.size();
  buffer_.resize(old + kChunk);
  const size_t got = source_.Read(buffer_.data() + old, kChunk);
  buffer_.resize(old + got);
  if (got > 0) {
    lastByte_ = buffer_.back();
    return true;
  }
  // The data always end with an end-of-message line on a line of its own;
  // after a lone CR its LF comes first, so the CR does not end a second line.
  if (lastByte_ == '\n')
    buffer_ += ".\r\n";
  else if (lastByte_ == '\r')
    buffer_ += "\n.\r\n";
  else
    buffer_ += "\r\n.\r\n";
  finished_ = true;
  return true;
}

void LineReader::ReleaseLongLineRoom() {
  if (buffer_.capacity() <= kKeptRoom || buffer_.size() - pos_ > kKeptRoom / 2) return;
  buffer_.erase(0, pos_);
  pos_ = 0;
  buffer_.shrink_to_fit();
}

bool LineReader::FindLineEnd(size_t& eol, size_t& endingSize) {
  const char* const base = buffer_.data();
  const char* const from = base + pos_ + scanned_;
  const char* const end = base + buffer_.size();
  const auto* lf = static_cast<const char*>(std::memchr(from, '\n', end - from));
  const char* const crLimit = lf ? lf : end;
  const auto* cr = static_cast<const char*>(std::memchr(from, '\r', crLimit - from));
  if (cr != nullptr) {
    if (cr + 1 == end) {  // is an LF next? Only more data can tell
      scanned_ = static_cast<size_t>(cr - base) - pos_;
      return false;
    }
    eol = static_cast<size_t>(cr - base);
    endingSize = cr[1] == '\n' ? 2 : 1;
    return true;
  }
  if (lf != nullptr) {
    eol = static_cast<size_t>(lf - base);
    endingSize = 1;
    return true;
  }
  scanned_ = buffer_.size() - pos_;
  return false;
}

void LineReader::ReadLine(std::string& text, std::string_view& ending) {
  for (;;) {
    size_t eol = 0, endingSize = 0;
    if (FindLineEnd(eol, endingSize)) {
      text.assign(buffer_, pos_, eol - pos_);
      ending = LineEndText(std::string_view(buffer_).substr(eol, endingSize));
      pos_ = eol + endingSize;
      scanned_ = 0;
      ReleaseLongLineRoom();
      return;
    }
    if (!Fill()) {
      if (pos_ >= buffer_.size()) throw EndOfDataError();
      // Only a lone CR can be left unmatched here: it ends the last line.
      text.assign(buffer_, pos_);
      ending = "";
      if (!text.empty() && text.back() == '\r') {
        text.pop_back();
        ending = "\r";
      }
      pos_ = buffer_.size();
      scanned_ = 0;
      return;
    }
  }
}

std::string_view LineReader::ReadPlainLines() {
  for (;;) {
    const size_t size = buffer_.size();
    if (pos_ < size && (buffer_[pos_] == '-' || buffer_[pos_] == '.')) return {};
    size_t eol = 0, endingSize = 0;
    if (pos_ < size && FindLineEnd(eol, endingSize)) {
      // The first line is whole: take the whole lines after it that need
      // no ReadMessageLine.
      const size_t start = pos_;
      pos_ = eol + endingSize;
      scanned_ = 0;
      while (pos_ < size && buffer_[pos_] != '-' && buffer_[pos_] != '.' &&
             FindLineEnd(eol, endingSize))
        pos_ = eol + endingSize;
      return std::string_view(buffer_).substr(start, pos_ - start);
    }
    if (!Fill()) return {};
  }
}

std::string LineReader::ReadLine() {
  std::string text;
  std::string_view ending;
  ReadLine(text, ending);
  return text;
}

MessageLine LineReader::ReadMessageLine() {
  MessageLine result;
  ReadMessageLine(result);
  return result;
}

void LineReader::ReadMessageLine(MessageLine& line) {
  ReadLine(line.text, line.ending);
  line.endOfMessage = line.text == ".";
  if (!line.endOfMessage && line.text.size() >= 2 && line.text[0] == '.' && line.text[1] == '.')
    line.text.erase(0, 1);
}

}  // namespace vellox
