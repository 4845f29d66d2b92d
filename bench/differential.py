#!/usr/bin/python3
"""Differential reading: Vellox's batch export against Python's email and GMime 3.

    bench/differential.py [--vellox BIN] [--jobs N] [--json OUT] [DIR...]
    bench/differential.py --from-json OUT [--details FIELD]
    bench/differential.py --compare OLD.json NEW.json

Every *.eml below the folders given (default: ../shared/corpus and
../shared/corpus2 beside the repository) is read three ways:

  vellox  one batch export per message (`BIN MESSAGE /exportCSV= /exportPJ=
          /exportLOG=`) into a fresh temporary folder, with TZ=UTC and
          LC_ALL=C; its one CSV record is read with the csv module (";"), the
          attachment folder is listed (names and sizes).
  python  email.message_from_bytes(policy=email.policy.default).
  gmime   GMime 3 through gi (GMime.Parser on the file's bytes).

It needs Debian's python3 with python3-gi, gir1.2-gmime-3.0 and
python3-html5lib (hence the /usr/bin/python3 above: another python3 on the
PATH may lack them); `scripts/install-deps bench` installs them.

Fields and how each is normalised before comparing (pairwise, Vellox against
each peer, and the peers against each other):

  from          the first sender's address (the first mailbox, groups
                flattened), surrounding white space and quotes removed, a
                quoted local part by its content, lower-cased; "" when there is none (Vellox's " <>", an empty
                field, Python's "<>" for the null address).
  from_name     that sender's display name: surrounding white space and
                quotes removed, white space runs collapsed; a name equal to the
                address (letter case aside) counts as no name.
  to, cc, bcc   the set of addresses (as for from), empty ones left out.
  to_names,     the names, compared only for the addresses both sides have
  cc_names      (so an address missing is counted under to/cc, not here);
                "," in a peer's name is turned into ";" as the CSV does.
  subject       decoded, white space runs collapsed, trimmed; none = "".
  date          a UTC instant to the second; Vellox's "30/12/1899" = no date.
  body          the text the message shows. The peers' leaves are sorted
                by one rule (leaf_role below): a leaf whose Content-Disposition
                is "attachment" is an attachment; text/html is HTML; any other
                text/* is plain text (RFC 2046: an unknown text subtype is read
                as plain), except inside a multipart/alternative, where only
                text/plain and text/html are taken (the other alternatives are
                not shown, nor listed); attached messages are not entered. The
                body is the plain leaves joined in order, or, when that is
                blank, the HTML leaves turned into text by a small converter
                below. Line ends normalised, tabs as spaces (the CSV turns tabs
                into spaces), trailing white space of lines and blank lines at
                both ends dropped. When either side's text came from HTML,
                only the sequence of words is compared. The JSON keeps a
                digest and a short excerpt where they differ.
  html_text     for a message whose body is HTML only (no plain leaf with
                text), a browser-like reading of each peer's HTML leaves
                (html5lib's tree read like innerText: cells tab-separated,
                rows, options and blocks on lines of their own; see
                BrowserText) against Vellox's CSV body, white space runs
                collapsed on both sides. Where it and "body" differ, the
                small converter of "body" misses what a browser does (a head
                closed early, cells run together). Status "not-html" when
                neither peer's body is HTML only; it is not counted as
                compared. A peer whose body is not HTML only counts as
                failed on the field.
  attachments   a multiset of (name, size). For the peers an attachment is
                  - a leaf part whose Content-Disposition is "attachment";
                  - any message/* part (an attached message, a delivery
                    status), not entered, with the size of its content;
                  - any other non-text leaf, except an alternative of a
                    multipart/alternative and one with a Content-ID directly
                    inside a multipart/related (a picture the HTML shows);
                  - the body of a single-part message that is not text.
                Sizes are those of the decoded content; for a part not in
                base64 its sizes with LF and with CR LF line ends both count
                (the file's own line ends are not the content's), and an
                attached message matches within 5% (min. 100 bytes), since
                each reader writes its header back in its own way. Names:
                Unicode NFC, controls, "/" and "\\" as "_", a path also
                matches its last component; Vellox's
                "name (1).ext" matches "name.ext", its "Fichier_joint_N.ext"
                matches an attachment without a name, and a name cut to 255
                bytes matches on its first 100 characters. A match needs the
                same size first, then the name.
  attachment_sizes  the same multiset, sizes only.

Where Python hands back undecoded bytes as surrogate escapes (names and
addresses with raw 8-bit bytes), they are read as UTF-8, or as Windows-1252
when they are not UTF-8; where it gives U+FFFD instead, that is its reading.

Per field and message the status is: both (Vellox agrees with both peers),
python / gmime (with that peer only), neither (with no peer; the table says
how often the two peers agree with each other then), peer-failed (a peer
raised or timed out on that field), vellox-failed (no record). A reader that
raises is recorded as failed for what it could not give, never a crash; each
reader has 10 s per message, after which its process is killed.

Outputs: a summary table per field; --details FIELD lists each message where
Vellox disagrees with a peer on that field, with the three values cut short;
--json OUT keeps every comparison, and --compare OLD.json NEW.json prints, per
field, the messages whose status changed between two runs (two Vellox builds).
"""
import argparse
import collections
import csv
import datetime
import email
import email.policy
import hashlib
import html
import html.parser
import io
import json
import multiprocessing
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unicodedata
from multiprocessing.connection import wait

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_DIRS = [os.path.join(REPO, "..", "shared", "corpus"),
                os.path.join(REPO, "..", "shared", "corpus2")]
READERS = ("vellox", "python", "gmime")
PEERS = ("python", "gmime")
TIMEOUT = 10.0
STATUSES = ("both", "python", "gmime", "neither", "peer-failed", "vellox-failed", "not-html")
SHOW = 160  # characters of a value shown by --details


# ---------------------------------------------------------------- helpers

def fix_surrogates(text):
    """Undecoded bytes that Python keeps as surrogate escapes, read as UTF-8
    or else Windows-1252."""
    if text is None or not re.search("[\udc80-\udcff]", text):
        return text
    raw = text.encode("utf-8", "surrogateescape")
    try:
        return raw.decode("utf-8")
    except UnicodeDecodeError:
        return raw.decode("cp1252", "replace")


def clean_text(text):
    """Any other lone surrogate (not representable in UTF-8) as U+FFFD."""
    if text is None:
        return None
    return text.encode("utf-8", "replace").decode("utf-8")


def collapse(text):
    return " ".join(text.split())


def unquote(text):
    text = text.strip()
    while len(text) >= 2 and text[0] == text[-1] and text[0] in "\"'":
        text = text[1:-1].strip()
    return text


def unescape_quoted(text):
    """A quoted string as Vellox writes it: "..." with \\ before \\ and "."""
    text = text.strip()
    if len(text) >= 2 and text[0] == '"' and text[-1] == '"':
        return re.sub(r"\\(.)", r"\1", text[1:-1])
    return text


def norm_addr(addr):
    addr = unquote(addr or "").lower()
    if addr == "<>":  # Python's text for the null address
        return ""
    quoted = re.fullmatch(r'"((?:[^"\\]|\\.)*)"(@[^@]*)', addr)
    if quoted:  # "john doe"@host: the local part is what the quotes hold
        addr = re.sub(r"\\(.)", r"\1", quoted.group(1)) + quoted.group(2)
    return addr


def norm_name(name, addr="", list_field=False):
    name = collapse(unquote(name or ""))
    if list_field:
        name = name.replace(", ", ";").replace(",", ";")
    if name.lower() == (addr or "").strip().lower():
        return ""
    return name


def truncate(text, n=SHOW):
    text = text.replace("\r", "\\r").replace("\n", "\\n")
    return text if len(text) <= n else text[:n] + "…"


class HtmlText(html.parser.HTMLParser):
    """HTML to plain text, enough to compare words: script, style and title
    dropped; block elements and <br> break lines; entities decoded."""
    BLOCK = {"p", "div", "br", "tr", "li", "ul", "ol", "table", "h1", "h2", "h3", "h4",
             "h5", "h6", "blockquote", "pre", "hr", "dd", "dt", "dl", "section", "article",
             "header", "footer", "address", "center", "form", "td", "th"}
    HIDDEN = {"script", "style", "title"}

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.out = []
        self.hidden = 0

    def handle_starttag(self, tag, attrs):
        if tag in self.HIDDEN:
            self.hidden += 1
        elif tag in self.BLOCK:
            self.out.append("\n")

    def handle_startendtag(self, tag, attrs):
        if tag in self.BLOCK:
            self.out.append("\n")

    def handle_endtag(self, tag):
        if tag in self.HIDDEN:
            self.hidden = max(0, self.hidden - 1)
        elif tag in self.BLOCK:
            self.out.append("\n")

    def handle_data(self, data):
        if not self.hidden:
            self.out.append(data)


def html_to_text(markup):
    parser = HtmlText()
    try:
        parser.feed(markup)
        parser.close()
    except Exception:  # the converter is ours: a failure keeps what it had
        pass
    lines = (collapse(line) for line in "".join(parser.out).split("\n"))
    return "\n".join(lines)


class BrowserText:
    """A browser-like reading of HTML, close to innerText under the default
    style sheet: html5lib builds the tree a browser builds (the head closed
    at the first thing that cannot be in it, end tags implied, scripting on,
    so noscript holds raw text); the head, script, style, title, template,
    noscript and noframes show nothing; block elements, rows and options
    stand on lines of their own, a cell is followed by a tab unless it is the
    last of its row, <br> is a line end. Author style sheets (display: none)
    and the hidden attribute are not applied."""
    HIDDEN = {"head", "script", "style", "title", "template", "noscript", "noframes"}
    BLOCK = {"address", "article", "aside", "blockquote", "caption", "center", "dd",
             "details", "dialog", "dir", "div", "dl", "dt", "fieldset", "figcaption",
             "figure", "footer", "form", "h1", "h2", "h3", "h4", "h5", "h6", "header",
             "hgroup", "hr", "legend", "li", "listing", "main", "menu", "nav", "ol",
             "optgroup", "option", "p", "plaintext", "pre", "search", "section", "select",
             "summary", "table", "tbody", "tfoot", "thead", "tr", "ul", "xmp"}
    CELLS = {"td", "th"}

    def __init__(self):
        self.items = []  # strings, and None for a required line end

    def walk(self, element):
        tag = element.tag if isinstance(element.tag, str) else ""
        if tag in self.HIDDEN:
            return
        block = tag in self.BLOCK
        if block:
            self.items.append(None)
        if element.text and tag and not tag.startswith("<!"):
            self.items.append(element.text)
        children = list(element)
        for k, child in enumerate(children):
            self.walk(child)
            if child.tag in self.CELLS and any(c.tag in self.CELLS for c in children[k + 1:]):
                self.items.append("\t")
            if child.tail:
                self.items.append(child.tail)
        if tag == "br":
            self.items.append("\n")
        if block:
            self.items.append(None)

    def text(self):
        lines, line = [], []
        for item in self.items:
            if item is None:
                if "".join(line).strip():
                    lines.append("".join(line))
                line = []
            else:
                line.append(item)
        if "".join(line).strip():
            lines.append("".join(line))
        # White space runs collapse, as outside <pre>; tabs between cells stay.
        return "\n".join("\t".join(collapse(cell) for cell in l.split("\t"))
                         for l in "\n".join(lines).split("\n"))


def browser_text(markup):
    import html5lib  # Debian's python3-html5lib; only this field needs it
    parser = html5lib.HTMLParser(tree=html5lib.getTreeBuilder("etree"),
                                 namespaceHTMLElements=False)
    reader = BrowserText()
    reader.walk(parser.parse(markup, scripting=True))
    return reader.text()


def browser_body(plain_texts, html_texts):
    """The browser-like reading of the HTML body; None when the body is not
    HTML only (plain text shown, or no text at all)."""
    if "".join(plain_texts).strip() or not html_texts:
        return None
    return browser_text("\n".join(html_texts))


def body_of(plain_texts, html_texts):
    """The body a reader shows from its text leaves: plain, else HTML."""
    plain = "".join(t if t.endswith("\n") else t + "\n" for t in plain_texts)
    if plain.strip():
        return {"text": plain, "source": "plain"}
    if html_texts:
        return {"text": html_to_text("\n".join(html_texts)), "source": "html"}
    return {"text": plain, "source": "none"}


def content_sizes(data, base64):
    """The content's size, with LF and CR LF line ends unless it came in base64."""
    sizes = {len(data)}
    if not base64:
        lf = data.replace(b"\r\n", b"\n")
        sizes.add(len(lf))
        sizes.add(len(lf) + lf.count(b"\n"))
    return sorted(sizes)


def body_after_header(data):
    """The content of a message/* part written whole: what follows its header."""
    ends = [(i, len(sep)) for sep in (b"\r\n\r\n", b"\n\n") for i in [data.find(sep)] if i >= 0]
    if not ends:
        return b""
    i, n = min(ends)
    return data[i + n:]


def guarded(out, key, fn):
    try:
        out[key] = fn()
    except Exception as e:  # the peer failed on this field only
        out[key] = {"error": f"{type(e).__name__}: {e}"[:300]}


# ---------------------------------------------------------------- Vellox

# "dd/mm/yyyy hh:nn:ss"; midnight is written as the day alone.
DATE_RE = re.compile(r"^(\d\d)/(\d\d)/(\d{4})(?: (\d\d):(\d\d):(\d\d))?$")


def vellox_sender(text):
    text = text.strip()
    if not text or text == "<>":
        return None
    if text.endswith(">") and "<" in text:
        i = text.rfind("<")
        name, addr = text[:i], text[i + 1:-1]
        if not name.strip() and not addr.strip():
            return None
        return [name, addr]  # the name as it is, never quoted
    return ["", text]


def split_outside_quotes(text):
    pieces, cur, quoted, angle, i = [], [], False, 0, 0
    while i < len(text):
        c = text[i]
        if quoted and c == "\\" and i + 1 < len(text):
            cur.append(text[i:i + 2])
            i += 2
            continue
        if c == '"':
            quoted = not quoted
        elif not quoted and c == "<":
            angle += 1
        elif not quoted and c == ">":
            angle = max(0, angle - 1)
        elif c == ";" and not quoted and not angle:
            pieces.append("".join(cur))
            cur = []
            i += 1
            continue
        cur.append(c)
        i += 1
    pieces.append("".join(cur))
    return [p for p in pieces if p.strip()]


def vellox_list(text):
    """To/Cc/Bcc as the CSV holds them: address texts separated by ";"."""
    out = []
    for piece in split_outside_quotes(text):
        piece = piece.strip()
        if piece.endswith(">") and "<" in piece:
            i = piece.rfind("<")
            out.append([unescape_quoted(piece[:i]), piece[i + 1:-1]])
        else:
            out.append(["", piece])
    return out


def vellox_date(text):
    if text.strip().startswith("30/12/1899"):
        return None
    m = DATE_RE.match(text.strip())
    if not m:
        return {"error": f"unreadable date {text!r}"} if text.strip() else None
    d, mo, y, h, mi, s = (int(g or 0) for g in m.groups())
    if (y, mo, d) == (1899, 12, 30):
        return None
    when = datetime.datetime(y, mo, d, h, mi, s, tzinfo=datetime.timezone.utc)
    return int(when.timestamp())


DUPLICATE_RE = re.compile(r" \(\d+\)(?=\.[^.]*$|$)")
DEFAULT_NAME_RE = re.compile(r"^Fichier_joint_\d+(\.[^.]*)?$")


def read_vellox(path, binary):
    work = tempfile.mkdtemp(prefix="vellox-diff-",
                            dir="/dev/shm" if os.path.isdir("/dev/shm") else None)
    try:
        csv_path = os.path.join(work, "out.csv")
        pj = os.path.join(work, "pj")
        log = os.path.join(work, "log.txt")
        tmp = os.path.join(work, "tmp")
        os.mkdir(tmp)
        env = dict(os.environ, TZ="UTC", LC_ALL="C", TMPDIR=tmp)
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        try:
            run = subprocess.run([binary, os.path.abspath(path), "/exportCSV=" + csv_path,
                                  "/exportPJ=" + pj, "/exportLOG=" + log],
                                 env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE, timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            return {"failed": f"timeout ({TIMEOUT:.0f} s)"}
        notes = []
        if run.returncode not in (0, 4):
            why = run.stderr.decode("utf-8", "replace").strip().splitlines()[-1:] or [""]
            return {"failed": f"exit status {run.returncode} {why[0][:200]}"}
        if run.returncode == 4:
            notes.append("exit status 4 (attachments not all moved)")
        try:
            with open(csv_path, "rb") as f:
                text = f.read().decode("utf-8", "replace")
        except OSError as e:
            return {"failed": f"no CSV file: {e}"}
        csv.field_size_limit(sys.maxsize)
        records = list(csv.reader(io.StringIO(text, newline=""), delimiter=";"))
        if len(records) != 1 or len(records[0]) != 8:
            return {"failed": f"{len(records)} records, first of "
                              f"{len(records[0]) if records else 0} fields"}
        sender, to, cc, bcc, subject, date, body, names = records[0]
        files = []
        if os.path.isdir(pj):
            for entry in sorted(os.scandir(pj), key=lambda e: e.name):
                if entry.is_file(follow_symlinks=False):
                    files.append({"name": entry.name, "sizes": [entry.stat().st_size],
                                  "kind": "file"})
        listed = sorted(n for n in names.split(";") if n)
        on_disk = sorted(n for f in files for n in f["name"].split(";") if n)
        if listed != on_disk:
            notes.append(f"CSV names {names[:120]!r} differ from the folder's files")
        return {
            "from": vellox_sender(sender),
            "to": vellox_list(to),
            "cc": vellox_list(cc),
            "bcc": vellox_list(bcc),
            "subject": subject,
            "date": vellox_date(date),
            "body": {"text": body, "source": "csv"},
            "html_text": body,
            "attachments": files,
            "notes": notes,
        }
    finally:
        shutil.rmtree(work, ignore_errors=True)


# ---------------------------------------------------------------- Python

def py_addresses(msg, name):
    header = msg[name]
    if header is None:
        return []
    return [[fix_surrogates(a.display_name), fix_surrogates(a.addr_spec)]
            for a in header.addresses]


def py_date(msg):
    header = msg["date"]
    if header is None:
        return None
    when = header.datetime
    if when is None:
        return None
    if when.tzinfo is None:  # "-0000": a UTC time of unknown origin
        when = when.replace(tzinfo=datetime.timezone.utc)
    return int(when.timestamp())


def leaf_role(container, attachment, media, sub, has_cid):
    """What a leaf is to the reader (see the header): "plain", "html",
    "attachment" or "skip"."""
    if attachment:
        return "attachment"
    if media == "text":
        if sub == "html":
            return "html"
        return "skip" if container == "alternative" and sub != "plain" else "plain"
    if container == "alternative" or (container == "related" and has_cid):
        return "skip"
    return "attachment"


def py_leaves(part, container, body, attachments):
    """Sorts the leaves into body texts and attachments."""
    maintype = part.get_content_maintype()
    if maintype == "message":
        attachments.append(part)
        return
    if part.is_multipart():
        for sub in part.iter_parts():
            py_leaves(sub, part.get_content_subtype(), body, attachments)
        return
    if maintype == "multipart":  # a multipart the parser could not split
        return
    role = leaf_role(container, part.get_content_disposition() == "attachment", maintype,
                     part.get_content_subtype(), part["content-id"] is not None)
    if role == "attachment":
        attachments.append(part)
    elif role != "skip":
        body.append((role, part))


def py_attachment(part):
    name = part.get_filename()
    if part.get_content_maintype() == "message":
        payload = part.get_payload()
        if isinstance(payload, list) and len(payload) == 1 and \
                part.get_content_subtype() in ("rfc822", "global", "news"):
            data = payload[0].as_bytes()
        else:
            data = body_after_header(part.as_bytes())
        return {"name": fix_surrogates(name), "sizes": [len(data)], "kind": "message"}
    data = part.get_payload(decode=True) or b""
    base64 = part.get("content-transfer-encoding", "").strip().lower() == "base64"
    return {"name": fix_surrogates(name), "sizes": content_sizes(data, base64), "kind": "file"}


def read_python(path):
    with open(path, "rb") as f:
        data = f.read()
    msg = email.message_from_bytes(data, policy=email.policy.default)
    out = {"notes": []}
    guarded(out, "from", lambda: (py_addresses(msg, "from") or [None])[0])
    for name in ("to", "cc", "bcc"):
        guarded(out, name, lambda name=name: py_addresses(msg, name))
    guarded(out, "subject",
            lambda: None if msg["subject"] is None else fix_surrogates(str(msg["subject"])))
    guarded(out, "date", lambda: py_date(msg))
    texts, atts = [], []
    try:
        py_leaves(msg, "", texts, atts)
    except Exception as e:
        error = {"error": f"walk: {type(e).__name__}: {e}"[:300]}
        out["body"] = out["attachments"] = error
        return out
    guarded(out, "body", lambda: body_of([p.get_content() for r, p in texts if r == "plain"],
                                         [p.get_content() for r, p in texts if r == "html"]))
    guarded(out, "html_text",
            lambda: browser_body([p.get_content() for r, p in texts if r == "plain"],
                                 [p.get_content() for r, p in texts if r == "html"]))
    guarded(out, "attachments", lambda: [py_attachment(p) for p in atts])
    return out


# ---------------------------------------------------------------- GMime

_gmime = None


def gmime():
    global _gmime
    if _gmime is None:
        import gi
        gi.require_version("GMime", "3.0")
        from gi.repository import GMime
        GMime.init()
        _gmime = GMime
    return _gmime


def gm_addresses(lst):
    G = gmime()
    out = []
    if lst is None:
        return out

    def add(address):
        if isinstance(address, G.InternetAddressGroup):
            members = address.get_members()
            for i in range(members.length()):
                add(members.get_address(i))
        elif isinstance(address, G.InternetAddressMailbox):
            out.append([address.get_name() or "", address.get_addr() or ""])

    for i in range(lst.length()):
        add(lst.get_address(i))
    return out


def gm_bytes(write):
    G = gmime()
    stream = G.StreamMem.new()
    write(stream)
    return bytes(stream.get_byte_array() or b"")


def gm_filename(obj):
    disposition = obj.get_content_disposition()
    value = disposition.get_parameter("filename") if disposition else None
    return value or obj.get_content_type().get_parameter("name")


def gm_leaves(obj, container, body, attachments):
    G = gmime()
    ctype = obj.get_content_type()
    media = (ctype.get_media_type() or "").lower()
    sub = (ctype.get_media_subtype() or "").lower()
    if isinstance(obj, G.Multipart):
        for i in range(obj.get_count()):
            gm_leaves(obj.get_part(i), sub, body, attachments)
        return
    if media == "message" or isinstance(obj, (G.MessagePart, G.MessagePartial)):
        attachments.append(obj)
        return
    if not isinstance(obj, G.Part):
        return
    role = leaf_role(container, obj.is_attachment(), media, sub, bool(obj.get_content_id()))
    if role == "attachment" or (role != "skip" and not isinstance(obj, G.TextPart)):
        attachments.append(obj)
    elif role != "skip":
        body.append((role, obj))


def gm_attachment(obj):
    G = gmime()
    if isinstance(obj, G.Part):
        wrapper = obj.get_content()
        data = gm_bytes(wrapper.write_to_stream) if wrapper else b""
        base64 = obj.get_content_encoding() == G.ContentEncoding.BASE64
        return {"name": obj.get_filename(), "sizes": content_sizes(data, base64), "kind": "file"}
    if isinstance(obj, G.MessagePart) and obj.get_message() is not None:
        inner = obj.get_message()
        data = gm_bytes(lambda s: inner.write_to_stream(None, s))
    else:
        data = body_after_header(gm_bytes(lambda s: obj.write_to_stream(None, s)))
    return {"name": gm_filename(obj), "sizes": [len(data)], "kind": "message"}


def gm_text(part):
    text = part.get_text()
    return text if text is not None else ""


def read_gmime(path):
    G = gmime()
    with open(path, "rb") as f:
        data = f.read()
    parser = G.Parser.new_with_stream(G.StreamMem.new_with_buffer(data))
    msg = parser.construct_message(None)
    if msg is None:
        raise ValueError("no message constructed")
    out = {"notes": []}
    guarded(out, "from", lambda: (gm_addresses(msg.get_from()) or [None])[0])
    guarded(out, "to", lambda: gm_addresses(msg.get_to()))
    guarded(out, "cc", lambda: gm_addresses(msg.get_cc()))
    guarded(out, "bcc", lambda: gm_addresses(msg.get_bcc()))
    guarded(out, "subject", msg.get_subject)
    guarded(out, "date", lambda: msg.get_date().to_unix() if msg.get_date() else None)
    texts, atts = [], []
    top = msg.get_mime_part()
    try:
        if top is not None:
            gm_leaves(top, "", texts, atts)
    except Exception as e:
        error = {"error": f"walk: {type(e).__name__}: {e}"[:300]}
        out["body"] = out["attachments"] = error
        return out
    guarded(out, "body", lambda: body_of([gm_text(p) for r, p in texts if r == "plain"],
                                         [gm_text(p) for r, p in texts if r == "html"]))
    guarded(out, "html_text",
            lambda: browser_body([gm_text(p) for r, p in texts if r == "plain"],
                                 [gm_text(p) for r, p in texts if r == "html"]))
    guarded(out, "attachments", lambda: [gm_attachment(p) for p in atts])
    return out


# ---------------------------------------------------------------- workers

def worker_main(conn, binary):
    readers = {"vellox": lambda p: read_vellox(p, binary), "python": read_python,
               "gmime": read_gmime}
    while True:
        job = conn.recv()
        if job is None:
            return
        path, stages = job
        for stage in stages:
            conn.send(("start", stage))
            try:
                result = readers[stage](path)
            except Exception as e:
                result = {"failed": f"{type(e).__name__}: {e}"[:300]}
            conn.send(("done", stage, result))
        conn.send(("end",))


class Worker:
    def __init__(self, binary):
        self.conn, child = multiprocessing.Pipe()
        self.proc = multiprocessing.Process(target=worker_main, args=(child, binary),
                                            daemon=True)
        self.proc.start()
        child.close()
        self.job = None  # [path, remaining stages, results]
        self.stage = None
        self.since = 0.0

    def send(self, job):
        self.job = job
        self.stage = None
        self.since = time.monotonic()
        self.conn.send((job[0], list(job[1])))

    def kill(self):
        self.proc.kill()
        self.proc.join()
        self.conn.close()


def run_readers(paths, binary, jobs, on_done):
    pending = collections.deque((p, list(READERS), {}) for p in paths)
    workers = [Worker(binary) for _ in range(max(1, jobs))]
    try:
        while pending or any(w.job for w in workers):
            for i, w in enumerate(workers):
                if w.job is None and pending:
                    w.send(pending.popleft())
            busy = [w for w in workers if w.job]
            ready = wait([w.conn for w in busy], timeout=0.5)
            now = time.monotonic()
            for i, w in enumerate(workers):
                if not w.job:
                    continue
                lost = None
                try:
                    while w.conn in ready and w.conn.poll():
                        msg = w.conn.recv()
                        if msg[0] == "start":
                            w.stage, w.since = msg[1], time.monotonic()
                        elif msg[0] == "done":
                            w.job[2][msg[1]] = msg[2]
                            w.job[1].remove(msg[1])
                            w.stage = None
                        else:
                            on_done(w.job[0], w.job[2])
                            w.job = None
                            break
                except (EOFError, OSError):
                    w.proc.join(timeout=2)
                    lost = f"reader process died (exit status {w.proc.exitcode})"
                limit = TIMEOUT + (5 if w.stage == "vellox" else 0)
                if lost is None and w.job and w.stage and now - w.since > limit:
                    lost = f"timeout ({TIMEOUT:.0f} s)"
                if lost:
                    job = w.job
                    stage = w.stage or job[1][0]
                    job[2][stage] = {"failed": lost}
                    job[1].remove(stage)
                    w.kill()
                    workers[i] = Worker(binary)
                    if job[1]:
                        workers[i].send(job)
                    else:
                        on_done(job[0], job[2])
    finally:
        for w in workers:
            try:
                w.conn.send(None)
            except OSError:
                pass
        for w in workers:
            w.proc.join(timeout=2)
            if w.proc.is_alive():
                w.kill()


# ---------------------------------------------------------------- comparing

def body_norm(body):
    text = clean_text(body["text"]).replace("\r\n", "\n").replace("\r", "\n").replace("\t", " ")
    text = text.lstrip("\ufeff")
    lines = [line.rstrip() for line in text.split("\n")]
    while lines and not lines[0]:
        lines.pop(0)
    while lines and not lines[-1]:
        lines.pop()
    return {"text": "\n".join(lines), "source": body["source"]}


def body_equal(a, b):
    if "html" in (a["source"], b["source"]):
        return a["text"].split() == b["text"].split()
    return a["text"] == b["text"]


def body_excerpt(mine, other):
    a, b = mine["text"], other["text"]
    if "html" in (mine["source"], other["source"]):
        wa, wb = a.split(), b.split()
        i = next((k for k in range(min(len(wa), len(wb))) if wa[k] != wb[k]), min(len(wa), len(wb)))
        return " ".join(wa[max(0, i - 3):i + 12])
    i = next((k for k in range(min(len(a), len(b))) if a[k] != b[k]), min(len(a), len(b)))
    line = a.count("\n", 0, i) + 1
    start = max(a.rfind("\n", 0, i) + 1, i - 40)
    return f"(line {line}) " + (a[start:start + 100] or "(end)")


def safe_name(name):
    return "".join("_" if ord(c) < 0x20 or 0x7F <= ord(c) <= 0x9F or c in "/\\" else c
                   for c in name).strip()


def name_variants(name, vellox):
    """The names an attachment may go by (None: no name of its own)."""
    if name is None:
        return {None}
    name = unicodedata.normalize("NFC", clean_text(name)).strip()
    variants = {safe_name(name)}
    if vellox:
        if DEFAULT_NAME_RE.match(name):
            return {None}
        variants.add(DUPLICATE_RE.sub("", name))
    else:  # a name given as a path: readers save its last component
        variants.add(safe_name(re.split(r"[/\\]", name)[-1]))
    variants = {v if v not in ("", ".", "..") else None for v in variants}
    return variants


def names_match(a, b):
    if a["names"] & b["names"]:
        return True
    for x in a["names"]:
        for y in b["names"]:
            if x and y and max(len(x.encode()), len(y.encode())) > 200 and x[:100] == y[:100]:
                return True
    return False


def sizes_match(a, b):
    if "message" in (a["kind"], b["kind"]):
        return any(abs(x - y) <= max(100, 0.05 * max(x, y)) for x in a["sizes"] for y in b["sizes"])
    return bool(set(a["sizes"]) & set(b["sizes"]))


def multiset_match(xs, ys, same):
    """Whether every item of xs pairs with one of ys (Kuhn's matching)."""
    if len(xs) != len(ys):
        return False
    owner = [None] * len(ys)

    def place(i, seen):
        for j in range(len(ys)):
            if j not in seen and same(xs[i], ys[j]):
                seen.add(j)
                if owner[j] is None or place(owner[j], seen):
                    owner[j] = i
                    return True
        return False

    return all(place(i, set()) for i in range(len(xs)))


def att_norm(items, vellox):
    return [{"names": name_variants(a["name"], vellox), "sizes": a["sizes"], "kind": a["kind"],
             "shown": a["name"]} for a in items]


def att_show(items):
    return "; ".join(f"{a['shown'] if a['shown'] is not None else '(no name)'} "
                     f"[{'/'.join(map(str, a['sizes']))}]" for a in items) or "(none)"


def addr_set(lst):
    return sorted({norm_addr(a) for _, a in lst} - {""})


def names_by_addr(lst):
    out = collections.defaultdict(list)
    for name, addr in lst:
        key = norm_addr(addr)
        out[key].append(norm_name(fix_surrogates(name), key, True))
    return {k: sorted(v) for k, v in out.items()}


def names_equal(a, b):
    return all(a[k] == b[k] for k in set(a) & set(b))


def sender_addr(v):
    return norm_addr(v[1]) if v else ""


def sender_name(v):
    return norm_name(v[0], v[1]) if v else ""


# field: (raw key, normalise, equal, show)
FIELDS = {
    "from": ("from", sender_addr, None, None),
    "from_name": ("from", sender_name, None, None),
    "to": ("to", addr_set, None, lambda v: "; ".join(v)),
    "to_names": ("to", names_by_addr, names_equal,
                 lambda v: "; ".join(f"{n} <{a}>" for a, ns in v.items() for n in ns)),
    "cc": ("cc", addr_set, None, lambda v: "; ".join(v)),
    "cc_names": ("cc", names_by_addr, names_equal,
                 lambda v: "; ".join(f"{n} <{a}>" for a, ns in v.items() for n in ns)),
    "bcc": ("bcc", addr_set, None, lambda v: "; ".join(v)),
    "subject": ("subject", lambda v: collapse(clean_text(v or "")), None, None),
    "date": ("date", lambda v: v, None,
             lambda v: "(none)" if v is None else datetime.datetime.fromtimestamp(
                 v, datetime.timezone.utc).strftime("%Y-%m-%d %H:%M:%S")),
    "body": ("body", body_norm, body_equal, None),
    "html_text": ("html_text", lambda v: None if v is None else collapse(clean_text(v)), None,
                  None),
    "attachments": ("attachments", None, lambda a, b: multiset_match(
        a, b, lambda x, y: sizes_match(x, y) and names_match(x, y)), att_show),
    "attachment_sizes": ("attachments", None, lambda a, b: multiset_match(a, b, sizes_match),
                         lambda v: " ".join("/".join(map(str, a["sizes"])) for a in v) or "(none)"),
}


def status_of(eq_p, eq_g):
    if eq_p is None or eq_g is None:
        return "peer-failed"
    if eq_p and eq_g:
        return "both"
    return "python" if eq_p else "gmime" if eq_g else "neither"


def comparable(field, values, peer):
    """Whether Vellox's value can be compared with the peer's: a peer that
    read no HTML-only body has no browser-like reading to give."""
    return peer in values and not (field == "html_text" and values[peer] is None)


def html_text_excerpt(reader, values):
    """A browser-like reading's length, and where it first differs from the
    other side (Vellox against the first peer with a reading)."""
    mine = values[reader]
    if mine is None:
        return "(no HTML-only body)"
    other = values["vellox"] if reader != "vellox" else \
        next((values[p] for p in PEERS if values.get(p) is not None), mine)
    if other == mine:
        return f"{len(mine)} chars"
    i = next((k for k in range(min(len(mine), len(other))) if mine[k] != other[k]),
             min(len(mine), len(other)))
    return f"{len(mine)} chars, from {i}: " + mine[max(0, i - 30):i + 90]


def compare_message(results):
    """Every field's status and the values to show, from the readers' results."""
    fields = {}
    results = {r: results.get(r, {"failed": "not run"}) for r in READERS}
    failed = {r: results[r].get("failed") for r in READERS}
    for field, (key, normalise, equal, show) in FIELDS.items():
        values, errors = {}, {}
        for r in READERS:
            if failed[r]:
                errors[r] = failed[r]
                continue
            raw = results[r].get(key)
            if isinstance(raw, dict) and "error" in raw:
                errors[r] = raw["error"]
                continue
            if key == "attachments":
                values[r] = att_norm(raw, r == "vellox")
            else:
                values[r] = normalise(raw)
        equal = equal or (lambda a, b: a == b)
        entry = {}
        if "vellox" not in values:
            entry["status"] = "vellox-failed"
        elif field == "html_text" and not any(values.get(p) is not None for p in PEERS):
            entry["status"] = "not-html"  # the peers read no HTML-only body: nothing to see
        else:
            eq = {p: (equal(values["vellox"], values[p]) if comparable(field, values, p) else None)
                  for p in PEERS}
            entry["status"] = status_of(eq["python"], eq["gmime"])
            if entry["status"] == "peer-failed":
                entry["with"] = {p: eq[p] for p in PEERS if eq[p] is not None}
            if "python" in values and "gmime" in values:
                entry["peers_agree"] = equal(values["python"], values["gmime"])
        shown = {}
        for r in READERS:
            if r in errors:
                shown[r] = "FAILED: " + errors[r]
            elif field == "html_text" and entry["status"] != "not-html":
                shown[r] = html_text_excerpt(r, values)
            elif field == "html_text":
                continue
            elif field == "body":
                v = values[r]
                text = f"{len(v['text'])} chars from {v['source']}"
                if entry["status"] != "both" and "vellox" in values:
                    other = values["vellox"] if r != "vellox" else \
                        next((values[p] for p in PEERS if p in values), None)
                    if other is not None and not body_equal(v, other):
                        text += ": " + body_excerpt(v, other)
                shown[r] = text
                entry.setdefault("digest", {})[r] = hashlib.sha1(
                    v["text"].encode("utf-8", "replace")).hexdigest()[:12]
            else:
                v = values[r]
                shown[r] = show(v) if show else (str(v) if v is not None else "(none)")
        entry["values"] = {r: clean_text(truncate(s, 400)) for r, s in shown.items()}
        fields[field] = entry
    return fields


# ---------------------------------------------------------------- reports

def summary(records, out=sys.stdout):
    head = (f"{'field':<17}{'compared':>9}{'both':>7}{'Python':>8}{'GMime':>7}{'neither':>9}"
            f"{'(peers agree)':>14}{'peer failed':>12}{'V failed':>9}")
    print(head, file=out)
    print("-" * len(head), file=out)
    for field in FIELDS:
        count = collections.Counter(r["fields"][field]["status"] for r in records)
        peers_agree = sum(1 for r in records if r["fields"][field]["status"] == "neither"
                          and r["fields"][field].get("peers_agree"))
        compared = len(records) - count["vellox-failed"] - count["not-html"]
        print(f"{field:<17}{compared:>9}{count['both']:>7}{count['python']:>8}{count['gmime']:>7}"
              f"{count['neither']:>9}{peers_agree:>14}{count['peer-failed']:>12}"
              f"{count['vellox-failed']:>9}", file=out)
    failures = collections.Counter()
    for r in records:
        for reader, why in r["failed"].items():
            failures[reader] += 1
    if failures:
        print("messages a reader failed on: " +
              ", ".join(f"{k} {v}" for k, v in sorted(failures.items())), file=out)


def details(records, field, out=sys.stdout):
    order = {"neither": 0, "python": 1, "gmime": 2, "peer-failed": 3, "vellox-failed": 4}
    listed = [r for r in records if r["fields"][field]["status"] not in ("both", "not-html")]
    listed.sort(key=lambda r: (order[r["fields"][field]["status"]],
                               not r["fields"][field].get("peers_agree"), r["file"]))
    for r in listed:
        entry = r["fields"][field]
        status = entry["status"]
        if status == "neither":
            status += ", peers agree" if entry.get("peers_agree") else ", peers differ"
        elif status == "python" or status == "gmime":
            status = f"agrees with {status} only"
        elif status == "peer-failed" and entry.get("with"):
            status += "; " + ", ".join(f"{'agrees' if same else 'disagrees'} with {peer}"
                                       for peer, same in entry["with"].items())
        print(f"[{status}] {r['file']}", file=out)
        for reader in READERS:
            if reader in entry["values"]:
                print(f"  {reader:<7}{truncate(entry['values'][reader])}", file=out)
        for note in r.get("notes", []):
            print(f"  note   {note}", file=out)
    print(f"{len(listed)} message(s) where Vellox disagrees with a peer on {field}", file=out)


def compare_runs(old_path, new_path, out=sys.stdout):
    with open(old_path) as f:
        old = {r["file"]: r for r in json.load(f)["messages"]}
    with open(new_path) as f:
        new = {r["file"]: r for r in json.load(f)["messages"]}
    common = sorted(set(old) & set(new))

    def status(run, f, field):  # a run made before a field existed has none
        return run[f]["fields"].get(field, {}).get("status", "absent")

    print(f"{len(common)} messages in both runs ({len(set(old) - set(new))} only in the old, "
          f"{len(set(new) - set(old))} only in the new)", file=out)
    for field in FIELDS:
        changed = [(f, status(old, f, field), status(new, f, field)) for f in common
                   if status(old, f, field) != status(new, f, field)]
        before = collections.Counter(status(old, f, field) for f in common)
        after = collections.Counter(status(new, f, field) for f in common)
        totals = ", ".join(f"{s} {before[s]}→{after[s]}" for s in STATUSES + ("absent",)
                           if before[s] or after[s])
        print(f"\n{field}: {len(changed)} changed ({totals})", file=out)
        for f, a, b in changed:
            print(f"  {f}: {a} → {b}", file=out)


# ---------------------------------------------------------------- main

def message_files(dirs):
    files = []
    for d in dirs:
        d = os.path.normpath(d)
        base = os.path.dirname(d)
        for root, subdirs, names in os.walk(d):
            subdirs.sort()
            for name in sorted(names):
                if name.endswith(".eml"):
                    path = os.path.join(root, name)
                    files.append((path, os.path.relpath(path, base)))
    return files


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("dirs", nargs="*", help="folders of *.eml (default: the shared corpora)")
    ap.add_argument("--vellox", default=os.path.join(REPO, "build", "vellox"),
                    help="the Vellox binary (default: build/vellox)")
    ap.add_argument("--jobs", type=int, default=2, help="messages read at once (default 2)")
    ap.add_argument("--json", metavar="OUT", help="write every comparison to OUT")
    ap.add_argument("--details", metavar="FIELD", choices=list(FIELDS),
                    help="list the messages where Vellox disagrees on FIELD: "
                         + ", ".join(FIELDS))
    ap.add_argument("--from-json", metavar="RUN", help="report on a saved run instead of reading")
    ap.add_argument("--compare", nargs=2, metavar=("OLD", "NEW"),
                    help="per field, the messages whose status changed between two runs")
    args = ap.parse_args(argv)
    sys.stdout.reconfigure(errors="replace")
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)  # quiet when piped into head

    if args.compare:
        compare_runs(*args.compare)
        return 0
    if args.from_json:
        with open(args.from_json) as f:
            records = json.load(f)["messages"]
    else:
        binary = os.path.abspath(args.vellox)
        if not os.access(binary, os.X_OK):
            print(f"differential: no Vellox binary at {binary} (--vellox)", file=sys.stderr)
            return 2
        dirs = args.dirs or DEFAULT_DIRS
        files = message_files(dirs)
        if not files:
            print("differential: no .eml file in " + ", ".join(dirs), file=sys.stderr)
            return 2
        names = dict(files)
        records = []
        started = time.monotonic()

        def on_done(path, results):
            record = {"file": names[path],
                      "failed": {r: results.get(r, {"failed": "not run"})["failed"]
                                 for r in READERS
                                 if "failed" in results.get(r, {"failed": "not run"})},
                      "notes": [n for r in READERS for n in results.get(r, {}).get("notes", [])],
                      "fields": compare_message(results)}
            records.append(record)
            if len(records) % 250 == 0:
                print(f"differential: {len(records)}/{len(files)} messages, "
                      f"{time.monotonic() - started:.0f} s", file=sys.stderr)

        run_readers([p for p, _ in files], binary, args.jobs, on_done)
        records.sort(key=lambda r: r["file"])
        if args.json:
            with open(args.json, "w") as f:
                json.dump({"vellox": binary, "folders": [os.path.normpath(d) for d in dirs],
                           "when": datetime.datetime.now(datetime.timezone.utc).isoformat(),
                           "messages": records}, f, ensure_ascii=True, indent=0)
    if args.details:
        details(records, args.details)
    else:
        summary(records)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
