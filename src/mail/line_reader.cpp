#include "mail/line_reader.h"

#include <algorithm>
#include <cstring>

#include "mail/mail_error.h"

namespace vellox {

bool LineReader::Fill() {
  if (finished_) return false;
  if (pos_ > 0 && pos_ >= buffer_.size() / 2) {  // keep the buffer small
    buffer_.erase(0, pos_);
    if (realEnd_ != std::string::npos) realEnd_ -= pos_;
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
  // The data always end with an end-of-message line on a line of its own.
  realEnd_ = buffer_.size();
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
  if (realEnd_ != std::string::npos) realEnd_ -= std::min(realEnd_, pos_);
  pos_ = 0;
  buffer_.shrink_to_fit();
}

std::string LineReader::ReadLine(std::string_view terminator) {
  std::string line;
  ReadLine(line, terminator);
  return line;
}

void LineReader::ReadLine(std::string& line, std::string_view terminator) {
  for (;;) {
    const size_t from = pos_ + scanned_;
    const size_t at = buffer_.find(terminator, from);
    if (at != std::string::npos) {
      if (realEnd_ != std::string::npos && pos_ < realEnd_ && at + terminator.size() > realEnd_) {
        // The terminator lies in the synthetic text: the real data end the
        // line, and the "." of the synthetic text comes next on its own.
        line.assign(buffer_, pos_, realEnd_ - pos_);
        if (!line.empty() && line.back() == '\n') line.pop_back();
        if (!line.empty() && line.back() == '\r') line.pop_back();
        pos_ = buffer_.find('.', realEnd_);
      } else {
        line.assign(buffer_, pos_, at - pos_);
        pos_ = at + terminator.size();
        if (terminator == kLF && !line.empty() && line.back() == '\r') line.pop_back();
      }
      scanned_ = 0;
      ReleaseLongLineRoom();
      return;
    }
    // Resume the search where it stopped, minus a terminator's overlap.
    const size_t avail = buffer_.size() - pos_;
    scanned_ = avail >= terminator.size() ? avail - (terminator.size() - 1) : 0;
    if (!Fill()) {
      if (pos_ >= buffer_.size()) throw EndOfDataError();
      // Only unterminated bytes are left after the synthetic text: impossible,
      // since that text ends with CR LF, but never loop on it.
      line.assign(buffer_, pos_);
      pos_ = buffer_.size();
      scanned_ = 0;
      return;
    }
  }
}

MessageLine LineReader::ReadMessageLine(std::string_view terminator) {
  MessageLine result;
  ReadMessageLine(result, terminator);
  return result;
}

void LineReader::ReadMessageLine(MessageLine& line, std::string_view terminator) {
  ReadLine(line.text, terminator);
  line.endOfMessage = line.text == ".";
  if (!line.endOfMessage && line.text.size() >= 2 && line.text[0] == '.' && line.text[1] == '.')
    line.text.erase(0, 1);
}

}  // namespace vellox
