#!/usr/bin/env bash
# Print to a PDF file against the PDF export of the same message, through the
# window's commands under Xvfb: a typical message, a 4-page newsletter and a
# 20-page plain-text message. Prints seconds and bytes per page of each, the
# time the print preview takes to open, and checks with pdftotext that the
# printed file's text is selectable and the same as the export's.
# Not part of `make test`.
#   bench/print_pdf.sh [BUILD]     (default build-print-bench)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-print-bench}
nice cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVELLOX_BENCH=ON >/dev/null
nice cmake --build "$build" -j "$(nproc)" --target vellox-print-bench >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$work" <<'PY'
import base64, sys, zlib, struct
out = sys.argv[1]
head = ("From: Anne Martin <anne@example.org>\r\nTo: bob@example.org\r\n"
        "Date: Tue, 15 Dec 2026 09:30:00 +0100\r\nMIME-Version: 1.0\r\n")

def png(w, h, rgb):
    raw = b"".join(b"\0" + bytes(rgb) * w for _ in range(h))
    chunk = lambda t, d: struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))

def b64(data):
    text = base64.b64encode(data).decode()
    return "\r\n".join(text[i:i + 76] for i in range(0, len(text), 76))

with open(f"{out}/typical.eml", "w", newline="") as f:
    body = "\r\n\r\n".join(
        f"Paragraph {i}: the quarterly figures are in, and the plan for next month "
        "follows below with the dates we agreed on at the meeting." for i in range(1, 9))
    f.write(head + "Subject: Quarterly figures\r\nContent-Type: text/html; charset=utf-8\r\n\r\n"
            f"<html><body><p>Hello Bob,</p><p>{body}</p><p>Regards,<br>Anne</p></body></html>\r\n")

rows = "".join(f"<tr><td>Item {i}</td><td>{i * 17 % 100} units</td><td>{i * 3.5:.2f} EUR</td></tr>"
               for i in range(1, 25))
article = ("<h2>News item {n}</h2><img src=\"cid:pic{p}@x\" width=\"200\" height=\"80\">"
           "<p>" + "Newsletter text that reads like a real article, long enough to wrap. " * 12 + "</p>"
           "<table border=\"1\" cellpadding=\"4\">" + rows + "</table>")
html = "<html><body style=\"font-family:Arial\"><h1>The monthly newsletter</h1>" + "".join(
    article.format(n=n, p=n % 3) for n in range(1, 6)) + "</body></html>"
parts = ["Content-Type: text/html; charset=utf-8\r\n\r\n" + html]
for p, rgb in enumerate([(200, 40, 40), (40, 160, 40), (40, 40, 200)]):
    parts.append(f"Content-Type: image/png\r\nContent-Transfer-Encoding: base64\r\n"
                 f"Content-ID: <pic{p}@x>\r\n\r\n" + b64(png(200, 80, rgb)))
with open(f"{out}/newsletter.eml", "w", newline="") as f:
    f.write(head + "Subject: Newsletter\r\nContent-Type: multipart/related; boundary=\"r\"\r\n\r\n"
            + "".join(f"--r\r\n{p}\r\n" for p in parts) + "--r--\r\n")

lines = "\r\n".join(f"Line {i:4}: plain text as a person types it, with no markup at all."
                    for i in range(1, 1200))
with open(f"{out}/plain.eml", "w", newline="") as f:
    f.write(head + "Subject: Long plain text\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n"
            + lines + "\r\n")
PY

mkdir -p "$work/out"
QTWEBENGINE_DISABLE_SANDBOX=$([ "$(id -u)" -eq 0 ] && echo 1 || echo 0) \
QT_LOGGING_RULES=qt.webenginecontext.info=false TMPDIR="$work" \
  xvfb-run -a -s "-screen 0 1280x1024x24" "$build/vellox-print-bench" "$work/out" \
  "$work/typical.eml" "$work/newsletter.eml" "$work/plain.eml" > "$work/results.tsv"

printf '%-15s %-8s %8s %7s %12s %12s %s\n' message output seconds pages bytes bytes/page text
while IFS=$'\t' read -r message output seconds bytes pages file; do
  if [ "$output" = preview ]; then
    printf '%-15s %-8s %8s %7s %12s %12s %s\n' "$message" "$output" "$seconds" "$pages" - - -
    continue
  fi
  words=$(pdftotext "$file" - | wc -w)
  printf '%-15s %-8s %8s %7s %12s %12s %s\n' "$message" "$output" "$seconds" "$pages" "$bytes" \
    "$((bytes / (pages > 0 ? pages : 1)))" "$words words"
  if [ "$output" = print ]; then
    if ! diff -q <(pdftotext -layout "$file" -) <(pdftotext -layout "${file%-print.pdf}-export.pdf" -) \
        >/dev/null 2>&1; then
      note="text differs from the export's (paper or margins)"
      [ "$(pdftotext "$file" - | tr -s ' \n' | wc -w)" -gt 0 ] || note="NO TEXT"
      echo "  $message: $note"
    fi
  fi
done < "$work/results.tsv"
