#!/usr/bin/env python3
"""Writes the benchmark messages, the same bytes on every run (seeded).

    gen_messages.py OUTDIR

OUTDIR/cases/    one message per stress case:
    attachments_50mb.eml  five 10 MB base64 attachments and a short text
    qp_html_20mb.eml      a 20 MB quoted-printable text/html body
    nested_50.eml         multiparts nested 50 deep, a text and a file at each level
    parts_10000.eml       10,000 small parts (texts and small attachments)
OUTDIR/typical/  1,000 ordinary messages: a few KB of text/plain with its
                 text/html alternative, about one in three with a small attachment.
"""
import base64
import binascii
import os
import random
import sys

SEED = 20240611
CRLF = b"\r\n"
WORDS = ("le la les un une des et mais donc message courrier pièce jointe "
         "réunion été café déjà reçu envoyé merci bonjour demain projet "
         "the and report meeting invoice attached please find regards "
         "quarterly numbers résumé naïve façade über straße").split()


def encoded_word(text):
    if text.isascii():
        return text
    return "=?utf-8?B?" + base64.b64encode(text.encode("utf-8")).decode("ascii") + "?="


def header_block(rng, subject, content_type, extra=()):
    n = rng.randrange(1, 10**9)
    lines = [
        f"From: Alice Martin <alice{n % 97}@example.org>",
        f"To: Bob Durand <bob{n % 89}@example.net>, carol@example.com",
        f"Subject: {encoded_word(subject)}",
        "Date: Tue, 11 Jun 2024 10:%02d:%02d +0200" % (n % 60, (n // 60) % 60),
        f"Message-ID: <{n}.bench@example.org>",
        "MIME-Version: 1.0",
        f"Content-Type: {content_type}",
        *extra,
    ]
    return "\r\n".join(lines).encode("ascii") + CRLF + CRLF


def sentence(rng, count):
    return " ".join(rng.choice(WORDS) for _ in range(count))


def paragraph_text(rng, size):
    out, total = [], 0
    while total < size:
        line = sentence(rng, rng.randrange(6, 14)).capitalize() + "."
        out.append(line)
        total += len(line.encode("utf-8")) + 2
    return "\r\n".join(out) + "\r\n"


def html_of(text):
    body = "".join(f"<p>{line}</p>\r\n" for line in text.splitlines() if line)
    return ("<html><head><meta charset=\"utf-8\"><title>x</title></head>"
            f"<body>\r\n{body}</body></html>\r\n")


def b64_lines(data):
    encoded = base64.b64encode(data)
    return CRLF.join(encoded[i:i + 76] for i in range(0, len(encoded), 76)) + CRLF


def qp(data):
    # Soft line breaks at 76; the text's own line ends stay hard breaks.
    return binascii.b2a_qp(data).replace(b"\n", CRLF).replace(b"\r\r\n", CRLF)


def text_part(text, subtype="plain", encoding="quoted-printable"):
    data = text.encode("utf-8")
    body = qp(data) if encoding == "quoted-printable" else data
    return (f"Content-Type: text/{subtype}; charset=utf-8\r\n"
            f"Content-Transfer-Encoding: {encoding}\r\n\r\n").encode("ascii") + body


def file_part(name, data, media="application/octet-stream"):
    return (f"Content-Type: {media}; name=\"{name}\"\r\n"
            "Content-Transfer-Encoding: base64\r\n"
            f"Content-Disposition: attachment; filename=\"{name}\"\r\n\r\n").encode("ascii") + b64_lines(data)


def multipart(boundary, parts):
    out = [b"This is a multi-part message in MIME format.\r\n"]
    for part in parts:
        out += [b"--" + boundary.encode("ascii") + CRLF, part]
        if not part.endswith(CRLF):
            out.append(CRLF)
    out.append(b"--" + boundary.encode("ascii") + b"--" + CRLF)
    return b"".join(out)


def attachments_50mb(rng):
    files = [file_part(f"data{i}.bin", rng.randbytes(10 * 1024 * 1024)) for i in range(5)]
    body = multipart("b-att", [text_part("Five files attached.\r\n")] + files)
    return header_block(rng, "Fifty megabytes", 'multipart/mixed; boundary="b-att"') + body


def qp_html_20mb(rng):
    pieces, total = [], 0
    while total < 20 * 1024 * 1024:
        # Long lines with accents and "=" force soft breaks and escapes.
        line = "<p class=\"t\">" + sentence(rng, 40) + " &amp; 3 = 1 + 2 €</p>"
        pieces.append(line)
        total += len(line.encode("utf-8")) + 2
    html = "<html><head><meta charset=\"utf-8\"></head><body>\r\n" + "\r\n".join(pieces) + "\r\n</body></html>\r\n"
    return (header_block(rng, "Large HTML", "text/html; charset=utf-8",
                         ["Content-Transfer-Encoding: quoted-printable"]) + qp(html.encode("utf-8")))


def nested_50(rng):
    inner = multipart("b-49", [text_part("Level 49.\r\n"),
                               file_part("deepest.bin", rng.randbytes(4096))])
    content = b'Content-Type: multipart/mixed; boundary="b-49"\r\n\r\n' + inner
    for level in range(48, -1, -1):
        boundary = f"b-{level}"
        body = multipart(boundary, [text_part(f"Level {level}.\r\n"),
                                    file_part(f"level{level}.bin", rng.randbytes(1024)),
                                    content])
        if level == 0:
            return header_block(rng, "Fifty deep", f'multipart/mixed; boundary="{boundary}"') + body
        content = f'Content-Type: multipart/mixed; boundary="{boundary}"\r\n\r\n'.encode("ascii") + body


def parts_10000(rng):
    parts = []
    for i in range(10000):
        if i % 2 == 0:
            parts.append(text_part(f"Part {i}: " + sentence(rng, 8) + "\r\n"))
        else:
            parts.append(file_part(f"f{i}.dat", rng.randbytes(rng.randrange(100, 400))))
    return header_block(rng, "Ten thousand parts", 'multipart/mixed; boundary="b-many"') + multipart("b-many", parts)


def typical(rng, number):
    text = paragraph_text(rng, rng.randrange(1500, 5000))
    alternative = multipart(f"alt-{number}", [text_part(text), text_part(html_of(text), "html")])
    subject = f"Message {number}: " + sentence(rng, 4)
    if rng.random() < 0.33:
        attachment = file_part(f"document{number}.pdf", rng.randbytes(rng.randrange(5000, 60000)),
                               "application/pdf")
        alt_part = f'Content-Type: multipart/alternative; boundary="alt-{number}"\r\n\r\n'.encode("ascii") + alternative
        return header_block(rng, subject, f'multipart/mixed; boundary="mix-{number}"') + \
            multipart(f"mix-{number}", [alt_part, attachment])
    return header_block(rng, subject, f'multipart/alternative; boundary="alt-{number}"') + alternative


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main(argv):
    if len(argv) != 2:
        print(f"usage: {argv[0]} OUTDIR", file=sys.stderr)
        return 2
    out = argv[1]
    cases = {"attachments_50mb": attachments_50mb, "qp_html_20mb": qp_html_20mb,
             "nested_50": nested_50, "parts_10000": parts_10000}
    for offset, (name, make) in enumerate(cases.items()):
        write(os.path.join(out, "cases", name + ".eml"), make(random.Random(SEED + offset)))
    rng = random.Random(SEED + 100)
    for number in range(1000):
        write(os.path.join(out, "typical", f"{number:04d}.eml"), typical(rng, number))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
