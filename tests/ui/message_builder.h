/*
 * Builds the raw text of small MIME messages, and the bytes of one-colour PNG pictures, for tests
 * to write to disk as .eml files. HtmlPart and AttachmentPart return Parts that MultipartMessage
 * joins under a fixed boundary. AttachmentPart encodes its bytes through Base64Lines, and Png
 * gives picture bytes to attach or to inline. Each Part's headers must end in CRLF, since
 * MultipartMessage puts the blank line after them.
 */
#pragma once
// Small messages written by the tests themselves.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

#include <string>
#include <vector>

namespace vellox::testing {

struct Part {
  std::string headers;  // each line ending in \r\n
  std::string body;
};

// A multipart message; `type` is its media type ("multipart/mixed", ...).
inline std::string MultipartMessage(const std::string& headers, const std::string& type,
                                    const std::vector<Part>& parts) {
  // The boundary is always b1, so no part body may hold a line starting with --b1.
  std::string text = headers + "MIME-Version: 1.0\r\nContent-Type: " + type +
                     "; boundary=\"b1\"\r\n\r\n";
  // Each part is a delimiter line, its headers, an empty line, its body and a closing CRLF.
  for (const Part& part : parts) text += "--b1\r\n" + part.headers + "\r\n" + part.body + "\r\n";
  return text + "--b1--\r\n";
}

inline Part HtmlPart(const std::string& html) {
  return {"Content-Type: text/html; charset=utf-8\r\nContent-Transfer-Encoding: 8bit\r\n", html};
}

inline std::string Base64Lines(const QByteArray& bytes) {
  const QByteArray encoded = bytes.toBase64();
  std::string lines;
  // Lines hold at most 76 characters: 100 bytes give 136 characters, written as lines of 76 and
  // 60.
  for (qsizetype i = 0; i < encoded.size(); i += 76)
    lines += encoded.mid(i, 76).toStdString() + "\r\n";
  return lines;
}

inline Part AttachmentPart(const std::string& name, const QByteArray& bytes) {
  return {"Content-Type: application/octet-stream; name=\"" + name +
              "\"\r\nContent-Transfer-Encoding: base64\r\n"
              "Content-Disposition: attachment; filename=\"" + name + "\"\r\n",
          Base64Lines(bytes)};
}

// A PNG of one colour.
inline QByteArray Png(int width, int height, const QColor& colour) {
  // RGB32 has no alpha, so the fill is opaque.
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

}  // namespace vellox::testing
