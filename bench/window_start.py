#!/usr/bin/env python3
"""Time from starting the viewer to the first paint of the message.

Run by bench/window_start.sh under Xvfb. For each message and each way of
starting the window, runs the viewer RUNS times, the ways taking turns (after
one run each to warm the disk cache), and prints the median, minimum and
maximum in milliseconds.
"start" is taken just before the process is spawned; the probe build of the
window prints the message view's load end and the page's first contentful
paint as the browser engine recorded it (what the person first sees).
"""
import base64
import os
import statistics
import subprocess
import sys
import tempfile
import time


def typical_message():
    rows = "".join(
        f'<tr><td style="padding:8px;font-family:Arial"><h3>Article {i}</h3>'
        f'<p>Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod '
        f'tempor incididunt ut labore et dolore magna aliqua. <a href="https://example.org/{i}">'
        f'Lire la suite</a></p></td></tr>\n'
        for i in range(60))
    html = (f'<html><body><table width="600" style="margin:auto">'
            f'<tr><td><img src="cid:banner@example.org" width="600" height="80"></td></tr>'
            f'{rows}</table></body></html>')
    picture = base64.encodebytes(os.urandom(30000)).decode()
    attachment = base64.encodebytes(os.urandom(120000)).decode()
    return (
        "From: Lettre <news@example.org>\r\nTo: reader@example.org\r\n"
        "Subject: La lettre de la semaine\r\nDate: Tue, 15 Dec 2026 09:30:00 +0100\r\n"
        "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"m\"\r\n\r\n"
        "--m\r\nContent-Type: multipart/related; boundary=\"r\"\r\n\r\n"
        "--r\r\nContent-Type: text/html; charset=utf-8\r\n\r\n" + html + "\r\n"
        "--r\r\nContent-Type: image/png\r\nContent-ID: <banner@example.org>\r\n"
        "Content-Transfer-Encoding: base64\r\n\r\n" + picture + "--r--\r\n"
        "--m\r\nContent-Type: application/pdf; name=\"rapport.pdf\"\r\n"
        "Content-Disposition: attachment; filename=\"rapport.pdf\"\r\n"
        "Content-Transfer-Encoding: base64\r\n\r\n" + attachment + "--m--\r\n")


def large_message(size):
    parts = ["<html><body>"]
    length, i = 0, 0
    while length < size:
        p = (f'<p>Paragraph {i} of a very long message, with <b>bold</b> words and '
             f'<a href="https://example.org/{i}">a link</a>.</p>\r\n')
        parts.append(p)
        length += len(p)
        i += 1
    parts.append("</body></html>")
    return ("From: a@example.org\r\nTo: b@example.org\r\nSubject: 5 MB\r\n"
            "MIME-Version: 1.0\r\nContent-Type: text/html; charset=utf-8\r\n\r\n"
            + "".join(parts) + "\r\n")


def forward_message():
    """A cover text, an HTML part of its own and a forwarded HTML message:
    the document of blocks with a frame per HTML part."""
    inner = typical_message().replace("Subject: La lettre de la semaine",
                                      "Subject: Fwd: La lettre")
    return (
        "From: Ann <ann@example.org>\r\nTo: bob@example.org\r\nSubject: Fwd: La lettre\r\n"
        "Date: Tue, 15 Dec 2026 10:00:00 +0100\r\nMIME-Version: 1.0\r\n"
        "Content-Type: multipart/mixed; boundary=\"f\"\r\n\r\n"
        "--f\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nVoir ci-dessous.\r\n\r\n> cité\r\n"
        "--f\r\nContent-Type: text/html; charset=utf-8\r\n\r\n<p>Signature <b>HTML</b></p>\r\n"
        "--f\r\nContent-Type: message/rfc822\r\n\r\n" + inner + "--f--\r\n")


def large_beside_text(size):
    """The 5 MB HTML as a part beside a text: it goes into a frame."""
    html = large_message(size).split("\r\n\r\n", 1)[1]
    return ("From: a@example.org\r\nTo: b@example.org\r\nSubject: 5 MB in a frame\r\n"
            "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"x\"\r\n\r\n"
            "--x\r\nContent-Type: text/plain\r\n\r\nIntroduction\r\n"
            "--x\r\nContent-Type: text/html; charset=utf-8\r\n\r\n" + html + "--x--\r\n")


def isolated_parts_page(size, how):
    """The same page of three HTML parts (one of them `size` bytes) with each
    part kept to itself either in a sandboxed srcdoc frame, as the viewer
    does, or in a declarative shadow root, the other way it could."""
    parts = [large_message(size).split("\r\n\r\n", 1)[1],
             "<style>p{color:red}</style><p>second part</p>",
             "<p>third part</p>"]

    def escape(text):
        return (text.replace("&", "&amp;").replace('"', "&quot;")
                .replace("<", "&lt;").replace(">", "&gt;"))
    blocks = []
    for part in parts:
        if how == "frame":
            blocks.append('<iframe class="vx-html" sandbox="allow-same-origin allow-popups" '
                          'style="display:block;width:100%;border:0" srcdoc="'
                          + escape(part) + '"></iframe>')
        else:
            blocks.append('<div><template shadowroot="open">' + part + '</template></div>')
    return ("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>"
            "<table><tr><th>Objet :</th><td>parts</td></tr></table>"
            + "<hr>".join(blocks) + "</body></html>")


def first_paint_ms(command, env):
    """(first contentful paint, load end) in ms after the start; the paint
    is None when the engine recorded none."""
    start = time.time_ns()
    done = subprocess.run(command, env=env, capture_output=True, text=True, timeout=120)
    fields = done.stdout.split()
    if done.returncode != 0 or len(fields) < 3 or fields[1] != "ok":
        sys.exit(f"failed: {' '.join(command)}\n{done.stdout}{done.stderr}")
    paint = None if fields[2] == "-" else (int(fields[2]) - start) / 1e6
    return paint, (int(fields[0]) - start) / 1e6


def main():
    probe, runs = sys.argv[1], int(sys.argv[2])
    with tempfile.TemporaryDirectory() as work:
        env = dict(os.environ, TMPDIR=work, XDG_CONFIG_HOME=os.path.join(work, "config"),
                   QT_LOGGING_RULES="qt.webenginecontext.info=false")
        if os.geteuid() == 0:
            env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
        big = 5 * 1024 * 1024
        messages = {"typical": typical_message(), "5 MB HTML": large_message(big),
                    "forward": forward_message(), "5 MB framed": large_beside_text(big)}
        # Pages, not messages: how the parts are kept apart, compared.
        pages = {"3 parts frames": isolated_parts_page(big, "frame"),
                 "3 parts shadow": isolated_parts_page(big, "shadow")}
        ways = {"vellox (exec vellox-window)": os.path.join(probe, "vellox")}
        if os.path.exists(os.path.join(probe, "vellox-dlopen")):
            ways["vellox-dlopen (module)"] = os.path.join(probe, "vellox-dlopen")
        print(f"{'message':<15} {'start-up':<28} {'':<11} {'median':>8} {'min':>8} {'max':>8}"
              f"  (ms, {runs} runs)")
        files = [(name, text, ".eml") for name, text in messages.items()]
        files += [(name, text, ".html") for name, text in pages.items()]
        for name, text, extension in files:
            path = os.path.join(work, name.replace(" ", "_") + extension)
            with open(path, "w", encoding="utf-8", newline="") as f:
                f.write(text)
            for program in ways.values():
                first_paint_ms([program, path], env)  # warm the cache
            # Turn about, so that a change in the machine's load hits both alike.
            times = {way: [] for way in ways}
            for _ in range(runs):
                for way, program in ways.items():
                    times[way].append(first_paint_ms([program, path], env))
            for way, values in times.items():
                for column, label in ((0, "first paint"), (1, "load end")):
                    series = [v[column] for v in values if v[column] is not None]
                    if not series:
                        print(f"{name:<15} {way:<28} {label:<11} {'(none recorded)':>26}")
                        continue
                    print(f"{name:<15} {way:<28} {label:<11} {statistics.median(series):8.0f} "
                          f"{min(series):8.0f} {max(series):8.0f}")


if __name__ == "__main__":
    main()
