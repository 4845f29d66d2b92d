#!/usr/bin/python3
"""Differential reading of Outlook .msg files: Vellox's batch export against
Debian's msgconvert and the npm package @kenjiuno/msgreader.

    bench/msg_differential.py [--vellox BIN] [--jobs N] [--json OUT] [--details] [DIR]
    bench/msg_differential.py --from-json OUT [--details]

Every *.msg below DIR (default ../shared/msg beside the repository) is read
three ways:

  vellox      one batch export per file (`BIN FILE /exportCSV= /exportPJ=
              /exportLOG=`, TZ=UTC), its one CSV record and its attachment
              folder read as bench/differential.py reads them (same code).
  msgconvert  `msgconvert --outfile OUT.eml FILE`, the .eml read with
              Python's email package (policy.default).
  msgreader   bench/peers/msgreader/read_msg.js (node; run `npm ci` in
              bench/peers/msgreader first), one process for many files.

Each reader has 10 s per file (msgconvert hangs on some). Fields, and what
is fair to each peer:

  from        the sender's address, lower-cased.
  from_name   the sender's display name, white space collapsed; a name equal
              to the address counts as none.
  to, cc      the set of addresses, lower-cased. msgreader's address is the
              recipient's SMTP address when stored, else its e-mail address.
              A peer that gives an Exchange (X.500) name in place of an
              address, for the sender or any recipient, has nothing to say
              on that field ("n/a").
  subject     white space collapsed. msgconvert writes a non-ASCII subject
              (and names) as raw bytes: they are read as UTF-8, else in the
              charset its text part names (an 8-bit message's code page),
              else windows-1252.
  date        an instant to the second (msgreader: the submit time, else the
              delivery time); Vellox's "30/12/1899" is no date.
  body        the text shown: the plain body, else the HTML one turned into
              text by differential.py's converter; white space runs
              collapsed. msgconvert never takes HTML out of RTF: when its
              .eml has no text part (the body is only in RTF), it has nothing
              to say ("n/a"); the same for msgreader when it gives neither a
              plain nor an HTML body.
  attachments names and sizes as a multiset (differential.py's name rules:
              "name (1).ext", "Fichier_joint_N", paths by their last part).
              An embedded message matches any embedded message (Vellox: a
              file ending in .eml or .msg), whatever its name and size: each
              reader writes it back its own way. msgconvert's RTF body part
              is not an attachment. A picture the HTML shows by its content
              id may be listed or not: either list agrees.
  attachment_sizes  the same, sizes only.

Per field and file the status is: both (Vellox agrees with both peers),
msgconvert / msgreader (with that one only), neither, empty (Vellox gives
nothing where a peer gives something), one-peer (only one peer could say,
and Vellox agrees with it), one-peer-differs, no-peer (neither peer could
say), vellox-failed (no record). --details lists, per field, the files where
Vellox does not agree with every peer that could say, with the three values.

oxmsg-generated/expected.json, when DIR holds it, is checked exactly against
Vellox's values for its six files (subject, sender, To/Cc with names, the
plain body, attachment names and sizes).
"""
import argparse
import collections
import concurrent.futures
import datetime
import email
import email.policy
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile

BENCH = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(BENCH)
sys.path.insert(0, BENCH)
sys.dont_write_bytecode = True  # no __pycache__ beside the scripts
import differential as D  # noqa: E402  (the .eml differential's readers and rules)

DEFAULT_DIR = os.path.join(REPO, "..", "shared", "msg")
MSGREADER = os.path.join(BENCH, "peers", "msgreader", "read_msg.js")
PEERS = ("msgconvert", "msgreader")
READERS = ("vellox",) + PEERS
TIMEOUT = 10.0
FIELDS = ("from", "from_name", "to", "cc", "subject", "date", "body", "attachments",
          "attachment_sizes")
STATUSES = ("both", "msgconvert", "msgreader", "neither", "empty", "one-peer",
            "one-peer-differs", "no-peer", "vellox-failed")
NA = object()  # a peer that cannot express the field for this file


# ---------------------------------------------------------------- normalised values

def addr(a):
    return D.norm_addr(a or "")


def name_of(name, address):
    return D.norm_name(name or "", (address or "").lower())


def body_value(plain, html):
    """The text shown, white space collapsed; NA when there is none to give."""
    if plain is not None and plain.strip():
        return D.collapse(D.clean_text(plain).lstrip("\ufeff"))
    if html is not None and html.strip():
        return D.collapse(D.clean_text(D.html_to_text(html)))
    return NA


def attachment(name, size, kind, inline=False):
    return {"name": name, "sizes": [] if size is None else [size], "kind": kind,
            "inline": inline}


def peer_addresses(addresses, peer):
    """A peer that found no SMTP address gives the Exchange one (an X.500
    name, which msgconvert's header even cuts at its parentheses): it has
    nothing comparable to say."""
    found = {addr(a) for a in addresses} - {""}
    if peer and any("@" not in a for a in found):
        return NA
    return found


def normalised(raw, peer):
    """The comparable values from a reader's raw result."""
    sender = raw.get("from") or ["", ""]
    atts = raw.get("attachments", [])
    sender_addr = peer_addresses([sender[1]], peer)
    to = peer_addresses([a for _, a in raw.get("to", [])], peer)
    cc = peer_addresses([a for _, a in raw.get("cc", [])], peer)
    return {
        "from": sender_addr if sender_addr is NA else "".join(sender_addr),
        "from_name": name_of(sender[0], sender[1]),
        "to": to if to is NA else sorted(to),
        "cc": cc if cc is NA else sorted(cc),
        "subject": D.collapse(D.clean_text(raw.get("subject") or "")),
        "date": raw.get("date"),
        "body": raw.get("body", NA),
        "attachments": atts,
        "attachment_sizes": atts,
    }


# ---------------------------------------------------------------- Vellox

def read_vellox(path, binary):
    got = D.read_vellox(path, binary)
    if "failed" in got:
        return got
    for key in ("from", "to", "cc", "date"):
        if isinstance(got.get(key), dict):  # an unreadable date and the like
            got[key] = None
    atts = [attachment(a["name"], a["sizes"][0],
                       "message" if re.search(r"\.(eml|msg)$", a["name"], re.I) else "file")
            for a in got["attachments"]]
    text = got["body"]["text"]
    return {"from": got["from"], "to": got["to"], "cc": got["cc"], "subject": got["subject"],
            "date": got["date"], "body": D.collapse(D.clean_text(text)),
            "attachments": atts, "notes": got.get("notes", [])}


# ---------------------------------------------------------------- msgconvert

def text_charset(msg):
    for part in msg.walk():
        if part.get_content_maintype() == "text" and part.get_content_charset():
            return part.get_content_charset()
    return None


def raw_text(text, charset):
    """A header value msgconvert wrote as raw bytes (Python's surrogate
    escapes): UTF-8, else the text part's charset, else windows-1252."""
    if text is None or not re.search("[\udc80-\udcff]", text):
        return text
    data = text.encode("utf-8", "surrogateescape")
    for encoding in ("utf-8", charset, "cp1252"):
        if not encoding:
            continue
        try:
            return data.decode(encoding)
        except (UnicodeDecodeError, LookupError):
            continue
    return data.decode("cp1252", "replace")


def mc_addresses(msg, field, charset):
    header = msg[field]
    if header is None:
        return []
    return [[raw_text(a.display_name, charset), raw_text(a.addr_spec, charset)]
            for a in header.addresses]


def cids_shown(htmls):
    return {m.lower() for h in htmls for m in re.findall(r"cid:([^\"'\s>)]+)", h, re.I)}


def read_msgconvert(path):
    work = tempfile.mkdtemp(prefix="vellox-msgconvert-")
    try:
        out = os.path.join(work, "out.eml")
        try:
            run = subprocess.run(["msgconvert", "--outfile", out, path], stdin=subprocess.DEVNULL,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                 timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            return {"failed": f"timeout ({TIMEOUT:.0f} s)"}
        if run.returncode != 0 or not os.path.exists(out):
            why = run.stderr.decode("utf-8", "replace").strip().splitlines()[-1:] or [""]
            return {"failed": f"exit status {run.returncode} {why[0][:200]}"}
        with open(out, "rb") as f:
            msg = email.message_from_bytes(f.read(), policy=email.policy.default)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    charset = text_charset(msg)
    texts, parts = [], []
    D.py_leaves(msg, "", texts, parts)
    plain = [p.get_content() for r, p in texts if r == "plain"]
    htmls = [p.get_content() for r, p in texts if r == "html"]
    shown = cids_shown(htmls)
    atts = []
    for part in parts:
        if part.get_content_type() == "application/rtf" and \
                part.get_content_disposition() != "attachment":
            continue  # the body in RTF, beside the text
        got = D.py_attachment(part)
        cid = (part["content-id"] or "").strip().strip("<>").lower()
        atts.append(attachment(raw_text(got["name"], charset),
                               None if got["kind"] == "message" else got["sizes"][0],
                               got["kind"], bool(cid) and cid in shown))
    sender = (mc_addresses(msg, "from", charset) or [None])[0]
    subject = msg["subject"]
    return {"from": sender, "to": mc_addresses(msg, "to", charset),
            "cc": mc_addresses(msg, "cc", charset),
            "subject": None if subject is None else raw_text(str(subject), charset),
            "date": D.py_date(msg),
            "body": body_value("".join(plain) if plain else None,
                               "\n".join(htmls) if htmls else None),
            "attachments": atts}


# ---------------------------------------------------------------- msgreader

def msgreader_batch(paths):
    """One node process for PATHS; {path: raw result}. A batch that runs
    out of time is read again file by file, each with its own limit."""
    try:
        run = subprocess.run(["node", MSGREADER] + paths, stdin=subprocess.DEVNULL,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             timeout=TIMEOUT * len(paths))
        lines = [json.loads(l) for l in run.stdout.decode("utf-8").splitlines() if l.strip()]
        if len(lines) == len(paths):
            return {p: from_msgreader(l) for p, l in zip(paths, lines)}
        if len(paths) == 1:
            why = run.stderr.decode("utf-8", "replace").strip().splitlines()[-1:] or [""]
            return {paths[0]: {"failed": f"exit status {run.returncode} {why[0][:200]}"}}
    except subprocess.TimeoutExpired:
        if len(paths) == 1:
            return {paths[0]: {"failed": f"timeout ({TIMEOUT:.0f} s)"}}
    out = {}
    for p in paths:
        out.update(msgreader_batch([p]))
    return out


def from_msgreader(line):
    if "failed" in line:
        return {"failed": line["failed"]}
    shown = cids_shown([line["html"]] if line.get("html") else [])
    atts = [attachment(a["name"], None if a["embedded"] else a["size"],
                       "message" if a["embedded"] else "file",
                       bool(a["cid"]) and (a["hidden"] or a["cid"].lower() in shown))
            for a in line["attachments"]]
    return {"from": line["from"], "to": line["to"], "cc": line["cc"],
            "subject": line["subject"], "date": line["date"],
            "body": body_value(line["text"], line["html"]), "attachments": atts}


# ---------------------------------------------------------------- comparing

def att_variants(items, vellox):
    """The attachment lists a reader may be taken to give: with the pictures
    the HTML shows and without them."""
    full = [dict(a, names=D.name_variants(a["name"], vellox)) for a in items]
    lists = [full]
    if any(a["inline"] for a in full):
        lists.append([a for a in full if not a["inline"]])
    return lists


def att_same(x, y, with_names):
    if x["kind"] == "message" or y["kind"] == "message":
        return x["kind"] == y["kind"]
    if x["sizes"] and y["sizes"] and not set(x["sizes"]) & set(y["sizes"]):
        return False
    return not with_names or D.names_match(x, y)


def equal(field, mine, theirs):
    if theirs is NA or mine is NA:
        return None
    if field in ("attachments", "attachment_sizes"):
        with_names = field == "attachments"
        return any(D.multiset_match(a, b, lambda x, y: att_same(x, y, with_names))
                   for a in att_variants(mine, True) for b in att_variants(theirs, False))
    return mine == theirs


def is_empty(value):
    return value in (None, "", [], NA)


def show(field, value):
    if value is NA:
        return "(n/a)"
    if field in ("to", "cc"):
        return "; ".join(value) or "(none)"
    if field == "date":
        return "(none)" if value is None else datetime.datetime.fromtimestamp(
            value, datetime.timezone.utc).strftime("%Y-%m-%d %H:%M:%S")
    if field in ("attachments", "attachment_sizes"):
        return "; ".join(f"{a['name'] if a['name'] is not None else '(no name)'}"
                         f" [{a['kind'] if a['kind'] == 'message' else a['sizes']}]"
                         f"{' inline' if a['inline'] else ''}" for a in value) or "(none)"
    return D.truncate(str(value)) if value not in (None, "") else "(none)"


def compare(results):
    values = {r: normalised(results[r], r != "vellox") for r in READERS
              if "failed" not in results[r]}
    fields = {}
    for field in FIELDS:
        entry = {"values": {r: show(field, v[field]) for r, v in values.items()}}
        for r in READERS:
            if r not in values:
                entry["values"][r] = "FAILED: " + results[r]["failed"]
        if "vellox" not in values:
            entry["status"] = "vellox-failed"
            fields[field] = entry
            continue
        mine = values["vellox"][field]
        eq = {p: equal(field, mine, values[p][field]) if p in values else None for p in PEERS}
        said = [p for p in PEERS if eq[p] is not None]
        if not said:
            status = "no-peer"
        elif all(eq[p] for p in said):
            status = "both" if len(said) == 2 else "one-peer"
        elif is_empty(mine):
            status = "empty"
        elif len(said) == 1:
            status = "one-peer-differs"
        else:
            status = next((p for p in PEERS if eq[p]), "neither")
        entry["status"] = status
        if len(said) == 2:
            entry["peers_agree"] = equal(field, values["msgconvert"][field],
                                         values["msgreader"][field])
        fields[field] = entry
    return fields


# ---------------------------------------------------------------- expected values

def check_expected(folder, binary):
    """Vellox's values against expected.json, exactly. Lines of text."""
    path = os.path.join(folder, "oxmsg-generated", "expected.json")
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        expected = json.load(f)
    lines, passed, total = [], 0, 0
    for item in expected:
        got = D.read_vellox(os.path.join(folder, "oxmsg-generated", item["file"]), binary)
        if "failed" in got:
            lines.append(f"  {item['file']}: vellox failed: {got['failed']}")
            total += 6  # the five values below and the attachments
            continue
        sender = got["from"] or ["", ""]
        mine = {
            "subject": got["subject"],
            "from": [sender[1].lower(), sender[0].strip()],
            "to": sorted([a.lower(), n] for n, a in got["to"]),
            "cc": sorted([a.lower(), n] for n, a in got["cc"]),
            "text": D.collapse(got["body"]["text"]),
        }
        want = {
            "subject": item["subject"],
            "from": [item["from"][0].lower(), item["from"][1]],
            "to": sorted([a.lower(), n] for a, n in item["to"]),
            "cc": sorted([a.lower(), n] for a, n in item["cc"]),
            "text": D.collapse(item["text"] if item["text"] is not None
                               else D.html_to_text(item["html"] or "")),
        }
        # Attachments by the differential's name rules (a path by its last
        # part, a nameless one under Vellox's default name, a long name cut);
        # a picture the HTML shows by its content id may be listed or not.
        shown = cids_shown([item["html"] or ""])
        theirs = [attachment(a["name"] or None, a["size"], "file",
                             bool(a["contentId"]) and a["contentId"].lower() in shown)
                  for a in item["attachments"]]
        ours = [attachment(a["name"], a["sizes"][0], "file") for a in got["attachments"]]
        total += 1
        if equal("attachments", ours, theirs):
            passed += 1
        else:
            lines.append(f"  {item['file']} attachments: expected {show('attachments', theirs)[:150]}"
                         f", vellox {show('attachments', ours)[:150]}")
        for key in want:
            total += 1
            if mine[key] == want[key]:
                passed += 1
            else:
                lines.append(f"  {item['file']} {key}: expected {D.truncate(str(want[key]), 100)}"
                             f", vellox {D.truncate(str(mine[key]), 100)}")
    return [f"expected.json: {passed}/{total} values exact"] + lines


# ---------------------------------------------------------------- reports

def summary(records, out=sys.stdout):
    cols = [("both", "both"), ("msgconvert", "mc only"), ("msgreader", "mr only"),
            ("neither", "neither"), ("empty", "empty in V"), ("one-peer", "1 peer ok"),
            ("one-peer-differs", "1 peer !="), ("no-peer", "no peer"),
            ("vellox-failed", "V failed")]
    head = f"{'field':<17}" + "".join(f"{title:>11}" for _, title in cols) + f"{'(peers agree)':>14}"
    print(head, file=out)
    print("-" * len(head), file=out)
    for field in FIELDS:
        count = collections.Counter(r["fields"][field]["status"] for r in records)
        agree = sum(1 for r in records if r["fields"][field].get("peers_agree"))
        print(f"{field:<17}" + "".join(f"{count[s]:>11}" for s, _ in cols) + f"{agree:>14}",
              file=out)
    failures = collections.Counter(r for rec in records for r in rec["failed"])
    print(f"{len(records)} files; a reader failed on: " +
          (", ".join(f"{k} {v}" for k, v in sorted(failures.items())) or "none"), file=out)
    print("mc/mr only: Vellox agrees with that peer only; empty in V: Vellox gives nothing where "
          "a peer gives something; 1 peer ok / !=: only one peer could say (the other failed or "
          "has no such value), Vellox agrees / differs; no peer: neither could say; "
          "(peers agree): msgconvert and msgreader give the same value", file=out)


def details(records, out=sys.stdout):
    for field in FIELDS:
        listed = [r for r in records
                  if r["fields"][field]["status"] not in ("both", "one-peer", "no-peer")]
        print(f"\n== {field}: {len(listed)} file(s) where Vellox does not agree", file=out)
        for r in listed:
            entry = r["fields"][field]
            print(f"[{entry['status']}] {r['file']}", file=out)
            for reader in READERS:
                print(f"  {reader:<11}{D.truncate(entry['values'].get(reader, ''))}", file=out)


# ---------------------------------------------------------------- main

def msg_files(folder):
    found = []
    for root, dirs, names in os.walk(folder):
        dirs.sort()
        found += [os.path.join(root, n) for n in sorted(names) if n.lower().endswith(".msg")]
    return found


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("dir", nargs="?", default=DEFAULT_DIR, help="folder of .msg files")
    ap.add_argument("--vellox", default=os.path.join(REPO, "build", "vellox"))
    ap.add_argument("--jobs", type=int, default=2, help="files read at once (default 2)")
    ap.add_argument("--json", metavar="OUT", help="write every comparison to OUT")
    ap.add_argument("--from-json", metavar="RUN", help="report on a saved run")
    ap.add_argument("--details", action="store_true", help="the disagreements, per field")
    args = ap.parse_args(argv)
    sys.stdout.reconfigure(errors="replace")
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)

    if args.from_json:
        with open(args.from_json) as f:
            run = json.load(f)
        records, expected = run["messages"], run.get("expected", [])
    else:
        binary = os.path.abspath(args.vellox)
        if not os.access(binary, os.X_OK):
            print(f"msg_differential: no Vellox binary at {binary} (--vellox)", file=sys.stderr)
            return 2
        for tool, hint in (("msgconvert", "apt-get install libemail-outlook-message-perl"),
                           ("node", "apt-get install nodejs npm")):
            if not shutil.which(tool):
                print(f"msg_differential: {tool} missing ({hint})", file=sys.stderr)
                return 2
        if not os.path.isdir(os.path.join(BENCH, "peers", "msgreader", "node_modules")):
            print("msg_differential: run `npm ci` in bench/peers/msgreader", file=sys.stderr)
            return 2
        folder = os.path.normpath(args.dir)
        files = msg_files(folder)
        if not files:
            print(f"msg_differential: no .msg file in {folder}", file=sys.stderr)
            return 2
        results = {p: {} for p in files}
        with concurrent.futures.ThreadPoolExecutor(max(1, args.jobs)) as pool:
            chunks = [files[i:i + 20] for i in range(0, len(files), 20)]
            mr = [pool.submit(msgreader_batch, c) for c in chunks]
            vx = {p: pool.submit(read_vellox, p, binary) for p in files}
            mc = {p: pool.submit(read_msgconvert, p) for p in files}
            for f in mr:
                for p, got in f.result().items():
                    results[p]["msgreader"] = got
            for p in files:
                for name, fut in (("vellox", vx[p]), ("msgconvert", mc[p])):
                    try:
                        results[p][name] = fut.result()
                    except Exception as e:  # a reader's fault is its failure, not ours
                        results[p][name] = {"failed": f"{type(e).__name__}: {e}"[:300]}
        records = [{"file": os.path.relpath(p, folder),
                    "failed": {r: results[p][r]["failed"] for r in READERS
                               if "failed" in results[p][r]},
                    "fields": compare(results[p])} for p in files]
        expected = check_expected(folder, binary)
        if args.json:
            with open(args.json, "w") as f:
                json.dump({"vellox": binary, "folder": folder,
                           "when": datetime.datetime.now(datetime.timezone.utc).isoformat(),
                           "messages": records, "expected": expected}, f, indent=0)
    summary(records)
    for line in expected:
        print(line)
    if args.details:
        details(records)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
