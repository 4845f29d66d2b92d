#!/usr/bin/env python3
"""Writes one hostile message for the batch measurements.

    gen_hostile.py folded LINES OUT      a Subject folded over LINES lines
    gen_hostile.py same-name PARTS OUT   PARTS attachments all named p.bin
    gen_hostile.py long-line MIB OUT     a Subject of MIB MiB on one line

The bytes depend only on the arguments.
"""
import sys


def head(subject_lines, content_type="text/plain; charset=us-ascii"):
    return (b"From: a@example.com\r\nTo: b@example.com\r\nDate: Mon, 1 Jan 2024 10:00:00 +0000\r\n"
            + subject_lines + b"MIME-Version: 1.0\r\nContent-Type: " + content_type.encode() + b"\r\n\r\n")


def folded(lines):
    words = b"".join(b" word%05d folded subject text lorem ipsum dolor sit\r\n" % i for i in range(1, lines))
    return head(b"Subject: first line of a long subject\r\n" + words) + b"body\r\n"


def same_name(parts):
    out = [head(b"Subject: same names\r\n", 'multipart/mixed; boundary="b"'), b"intro\r\n"]
    for i in range(parts):
        out.append(b"--b\r\nContent-Type: application/octet-stream; name=\"p.bin\"\r\n"
                   b"Content-Disposition: attachment; filename=\"p.bin\"\r\n"
                   b"Content-Transfer-Encoding: base64\r\n\r\n"
                   + b"cGFydCBudW1iZXIg" + (b"%08d" % i).hex().encode() + b"\r\n")
    out.append(b"--b--\r\n")
    return b"".join(out)


def long_line(mib):
    chunk = b"abcdefghij klmnopqrst uvwxyz0123 456789ABCD EFGHIJKLMN OPQRSTUVWX YZ "
    size = mib << 20
    body = (chunk * (size // len(chunk) + 1))[:size]
    return head(b"Subject: " + body + b"\r\n") + b"body\r\n"


def main(argv):
    if len(argv) != 4 or argv[1] not in ("folded", "same-name", "long-line"):
        sys.stderr.write(__doc__)
        return 2
    make = {"folded": folded, "same-name": same_name, "long-line": long_line}[argv[1]]
    with open(argv[3], "wb") as f:
        f.write(make(int(argv[2])))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
