#!/usr/bin/env python3
"""Benchmark peer: extraction of one message with Python's email package.

    py_extract.py MESSAGE.eml OUTDIR

Parses the message (policy=default), walks every part, decodes each leaf
part and writes it into OUTDIR: text parts as UTF-8 text, other parts as
their decoded bytes. File names are "NNNNN-<name>" like the C peer's.

The package parses incrementally (the file is fed in chunks), but it keeps
each part's encoded payload in memory and decodes a payload as a whole; that
is as far as streaming goes with it.
"""
import os
import sys
from email import policy
from email.feedparser import BytesFeedParser

CHUNK = 1 << 16


def safe_name(name):
    name = name.replace("\\", "/").rsplit("/", 1)[-1]
    name = "".join("_" if ord(c) < 0x20 else c for c in name)[:200]
    return name if name not in ("", ".", "..") else "unnamed"


def main(argv):
    if len(argv) != 3:
        print(f"usage: {argv[0]} MESSAGE.eml OUTDIR", file=sys.stderr)
        return 2
    path, outdir = argv[1], argv[2]
    os.makedirs(outdir, exist_ok=True)

    parser = BytesFeedParser(policy=policy.default)
    with open(path, "rb") as f:
        while chunk := f.read(CHUNK):
            parser.feed(chunk)
    message = parser.close()

    # walk() descends into multiparts and into attached message/rfc822 parts.
    for index, part in enumerate(p for p in message.walk() if not p.is_multipart()):
        is_text = part.get_content_maintype() == "text"
        name = part.get_filename() or ("part.txt" if is_text else "part.bin")
        target = os.path.join(outdir, f"{index:05d}-{safe_name(name)}")
        if is_text:
            try:
                data = part.get_content().encode("utf-8", "surrogateescape")
            except (LookupError, UnicodeError):
                data = part.get_payload(decode=True) or b""
        else:
            data = part.get_payload(decode=True) or b""
        with open(target, "wb") as out:
            out.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
