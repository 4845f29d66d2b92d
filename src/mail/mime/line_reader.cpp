/*
 * Cuts the bytes of a ByteSource into lines, keeping the bytes that ended each one, and passes
 * them on to any registered LineCopy. LineReader keeps one growing buffer: pos_ marks the unread
 * bytes and scanned_ remembers how much of an unfinished line was already searched, so Fill can
 * append a chunk without a new scan. ReadPlainLines returns views of whole-line blocks, while
 * ReadMessageLine copies out one line and takes lines given back first. A LineCopy gets blocks
 * through AddLines and single lines through AddLine, and holds the last single line until another
 * one arrives.
 */
#include "mail/mime/line_reader.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace vellox {

// Returns literals so that MessageLine::Ending, a string_view, stays valid after the buffer moves
// or is erased.
std::string_view LineEndText(std::string_view bytes) {
  if (bytes == "\r\n") return "\r\n";
  if (bytes == "\n") return "\n";
  if (bytes == "\r") return "\r";
  return "";
}

// Both the held line and the line end before it are written only now, once a later line shows that
// the held line was not the closing delimiter.
void LineCopy::WriteHeld() {
  if (!holding_) return;
  if (pendingEnd_) sink_.Write(kCRLF);
  sink_.Write(held_);
  pendingEnd_ = heldEnded_;
  holding_ = false;
}

void LineCopy::AddLines(std::string_view block) {
  WriteHeld();
  while (!block.empty()) {
    const size_t end = block.find_first_of("\r\n");
    if (pendingEnd_) sink_.Write(kCRLF);
    if (end == std::string_view::npos) {  // not expected: blocks end with a line end
      sink_.Write(block);
      pendingEnd_ = false;
      return;
    }
    sink_.Write(block.substr(0, end));
    pendingEnd_ = true;
    // CR LF skips 2 bytes and a lone CR or LF skips 1: in "a\r\nb\n", end is 1, so 3 bytes go and
    // "b\n" remains.
    const size_t endSize = block.substr(end).starts_with(kCRLF) ? 2 : 1;
    block.remove_prefix(end + endSize);
  }
}

void LineCopy::AddLine(std::string_view text, bool ended) {
  WriteHeld();
  held_.assign(text);
  heldEnded_ = ended;
  holding_ = true;
}

bool LineReader::Fill() {
  if (sourceDone_) return false;
  // Compacting only after at least half the buffer is consumed keeps the cost of the erase in
  // proportion to the bytes read.
  if (pos_ > 0 && pos_ >= buffer_.size() / 2) {  // keep the buffer small
    buffer_.erase(0, pos_);
    pos_ = 0;
  }
  const size_t old = buffer_.size();
  buffer_.resize(old + kChunk);
  const size_t got = source_.Read(buffer_.data() + old, kChunk);
  buffer_.resize(old + got);
  sourceDone_ = got == 0;
  return !sourceDone_;
}

void LineReader::ReleaseLongLineRoom() {
  // Acts only when capacity is over 1 MiB and under 512 KiB remain unread, so ordinary lines never
  // cause a shrink.
  if (buffer_.capacity() <= kKeptRoom || buffer_.size() - pos_ > kKeptRoom / 2) return;
  buffer_.erase(0, pos_);
  pos_ = 0;
  buffer_.shrink_to_fit();
}

bool LineReader::FindLineEnd(size_t& eol, size_t& endingSize) {
  const char* const base = buffer_.data();
  const char* const from = base + pos_ + scanned_;
  const char* const end = base + buffer_.size();
  // CR is searched for only before the first LF, so the earlier line end wins: in "a\rb\n" the CR
  // at offset 1 ends the line.
  const auto* lf = static_cast<const char*>(std::memchr(from, '\n', end - from));
  const char* const crLimit = lf ? lf : end;
  const auto* cr = static_cast<const char*>(std::memchr(from, '\r', crLimit - from));
  if (cr != nullptr) {
    // Is an LF next? Only more data can tell, unless there is none.
    if (cr + 1 == end && !sourceDone_) {
      scanned_ = static_cast<size_t>(cr - base) - pos_;
      return false;
    }
    eol = static_cast<size_t>(cr - base);
    endingSize = cr + 1 < end && cr[1] == '\n' ? 2 : 1;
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

std::string_view LineReader::ReadPlainLines() {
  if (!putBack_.empty()) return {};
  for (;;) {
    const size_t size = buffer_.size();
    // A line starting with '-' might be a delimiter, so it is left for ReadMessageLine, which
    // hands copies one line at a time.
    if (pos_ < size && buffer_[pos_] == '-') return {};
    size_t eol = 0, endingSize = 0;
    if (pos_ < size && FindLineEnd(eol, endingSize)) {
      // The first line is whole: take the whole lines after it that need
      // no ReadMessageLine.
      const size_t start = pos_;
      pos_ = eol + endingSize;
      scanned_ = 0;
      while (pos_ < size && buffer_[pos_] != '-' && FindLineEnd(eol, endingSize))
        pos_ = eol + endingSize;
      const std::string_view block = std::string_view(buffer_).substr(start, pos_ - start);
      for (LineCopy* copy : copies_) copy->AddLines(block);
      return block;
    }
    if (!Fill()) return {};
  }
}

MessageLine LineReader::ReadMessageLine() {
  MessageLine result;
  ReadMessageLine(result);
  return result;
}

void LineReader::PutBack(MessageLine line) { putBack_.push_back(std::move(line)); }

void LineReader::ReadMessageLine(MessageLine& line) {
  // A line given back was copied when it was first read.
  if (!putBack_.empty()) {
    line = std::move(putBack_.back());
    putBack_.pop_back();
    return;
  }
  ReadNewLine(line);
  // The end-of-message result is not a line, so copies never receive it.
  if (!copies_.empty() && !line.EndOfMessage)
    for (LineCopy* copy : copies_) copy->AddLine(line.Text, !line.Ending.empty());
}

void LineReader::ReadNewLine(MessageLine& line) {
  line.EndOfMessage = false;
  for (;;) {
    size_t eol = 0, endingSize = 0;
    if (!lastLineRead_ && FindLineEnd(eol, endingSize)) {
      line.Text.assign(buffer_, pos_, eol - pos_);
      line.Ending = LineEndText(std::string_view(buffer_).substr(eol, endingSize));
      pos_ = eol + endingSize;
      scanned_ = 0;
      ReleaseLongLineRoom();
      return;
    }
    if (!sourceDone_) {
      Fill();
      continue;
    }
    line.Ending = "";
    if (lastLineRead_) {
      line.Text.clear();
      line.EndOfMessage = true;
      return;
    }
    // What follows the last line end, even nothing, is the last line.
    line.Text.assign(buffer_, pos_);
    pos_ = buffer_.size();
    scanned_ = 0;
    lastLineRead_ = true;
    return;
  }
}

}  // namespace vellox
