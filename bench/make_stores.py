#!/usr/bin/env python3
"""Builds three stores of the same messages under WORK, from the .eml files
below the FOLDERs (in the byte order of their paths):

  WORK/eml/          the .eml files, copied as they are
  WORK/maildir/      a Maildir: cur/ (names with flags) and new/, and a
                     Maildir++ subfolder .Archive/ with a third of them
  WORK/thunderbird/  a Thunderbird profile's folders: Inbox, Inbox.msf and
                     Inbox.sbd/Archive(.msf), mbox files written as mboxrd
                     (a postmark before each message, its ">*From " lines
                     quoted with one more ">", an empty line after it)
  WORK/list.txt      the .eml files' paths, one a line (for GMime)

  bench/make_stores.py WORK FOLDER...
"""
import os
import re
import shutil
import sys

QUOTED = re.compile(rb"^(>*From )", re.M)


def messages(folders):
    found = []
    for n, folder in enumerate(folders, 1):
        for root, _, files in os.walk(folder):
            for name in files:
                if name.lower().endswith(".eml"):
                    path = os.path.join(root, name)
                    found.append((f"{n}-{os.path.basename(folder.rstrip('/'))}/"
                                  + os.path.relpath(path, folder), path))
    return sorted(found, key=lambda item: item[0].encode())


def write_mbox(path, contents):
    with open(path, "wb") as out:
        for data in contents:
            out.write(b"From - Mon Jan 01 00:00:00 2024\n")
            out.write(QUOTED.sub(rb">\1", data))
            if not data.endswith(b"\n"):
                out.write(b"\n")
            out.write(b"\n")
    with open(path + ".msf", "wb") as index:
        index.write(b"// <!-- <mdb:mork:z v=\"1.4\"/> -->\n")


def main():
    work, folders = sys.argv[1], sys.argv[2:]
    found = messages(folders)
    with open(os.path.join(work, "list.txt"), "w") as listing:
        for relative, path in found:
            target = os.path.join(work, "eml", relative)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copyfile(path, target)
            listing.write(target + "\n")
    maildir = os.path.join(work, "maildir")
    for sub in ("cur", "new", "tmp", ".Archive/cur", ".Archive/new", ".Archive/tmp"):
        os.makedirs(os.path.join(maildir, sub), exist_ok=True)
    inbox, archive = [], []
    for i, (_, path) in enumerate(found):
        with open(path, "rb") as f:
            data = f.read()
        folder = ".Archive/" if i % 3 == 2 else ""
        if i % 7 == 6:
            name = f"{folder}new/{1700000000 + i}.M{i}P4242.bench"
        else:
            name = f"{folder}cur/{1700000000 + i}.M{i}P4242.bench:2,{'RS' if i % 5 == 0 else 'S'}"
        with open(os.path.join(maildir, name), "wb") as out:
            out.write(data)
        (archive if i % 3 == 2 else inbox).append(data)
    thunderbird = os.path.join(work, "thunderbird")
    os.makedirs(os.path.join(thunderbird, "Inbox.sbd"))
    write_mbox(os.path.join(thunderbird, "Inbox"), inbox)
    write_mbox(os.path.join(thunderbird, "Inbox.sbd", "Archive"), archive)


if __name__ == "__main__":
    main()
