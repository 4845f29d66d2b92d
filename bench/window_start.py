#!/usr/bin/env python3
"""What a person waits for when opening a message: from the start of the
viewer's process to the body's first words drawn on the screen, against
Thunderbird opening the same file under the same X server.

    window_start.py [--runs N] [--only NAME] [--keep DIR] [--tb-only] LABEL=VELLOX...

Run by bench/window_start.sh under Xvfb (DISPLAY set). Each LABEL=VELLOX is a
`vellox` program to time (several builds side by side in one run); Thunderbird
(`thunderbird -profile P -no-remote -file FILE`, with a profile made for this
run and started once before the timed runs) is timed beside them.

How a run is timed. t=0 is taken just before the process is spawned. The
screen is grabbed (`xwd -root`) every 100 ms; a grab that differs from the one
before is kept with the time its grab began. Grabbing stops once the screen
has not changed for 2 s and shows the words (at most 90 s). The kept grabs are then read by OCR
(tesseract): the time of a run is that of the first grab in which at least
two of the body's marker words can be read (found by bisection; once the
words show they stay). Those words appear in the body only, never in the
header fields, and sit in its first lines. The grab resolution is 100 ms plus
the time of one grab (about 20-40 ms on this machine).

With VELLOX_TRACE_START=1 set for the vellox runs, a build that traces its
start prints its timeline on stderr; the medians of its steps are printed
after the table (ms from the spawn).

Each program runs once untimed before the first message (disk cache,
Thunderbird's first start with its new profile), then the programs take
turns RUNS times on each message. Prints
the median, minimum and maximum in seconds, and each build's median over
Thunderbird's.
"""
import argparse
import base64
import hashlib
import os
import random
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

GRAB_INTERVAL = 0.1
STILL_FOR = 2.0
GRAB_LIMIT = 90.0
TRACE = re.compile(r"^vellox-trace: +([0-9.]+) ms +(.+?) \(monotonic (\d+) ns\)$")

# Each message's marker words: in its body's first lines, in no header.
MARKERS = {
    "typical": ["orchard", "harvest", "pomegranates", "cooperative"],
    "5 MB HTML": ["lighthouse", "keepers", "logbook", "northern"],
    "plain text": ["greenhouse", "tomatoes", "irrigation", "thermometer"],
    "forward": ["volunteers", "festival", "lanterns", "riverside"],
}


def typical_message():
    """A newsletter: a table of articles, a banner picture, a PDF attached."""
    rng = random.Random(7)
    first = ('<tr><td style="padding:8px;font-family:Arial"><h2>Orchard harvest news</h2>'
             '<p>The cooperative picked its pomegranates early this year; the orchard '
             'harvest report follows.</p></td></tr>\n')
    rows = "".join(
        f'<tr><td style="padding:8px;font-family:Arial"><h3>Article {i}</h3>'
        f'<p>Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod '
        f'tempor incididunt ut labore et dolore magna aliqua. <a href="https://example.org/{i}">'
        f'Lire la suite</a></p></td></tr>\n'
        for i in range(60))
    html = (f'<html><body><table width="600" style="margin:auto">'
            f'<tr><td><img src="cid:banner@example.org" width="600" height="80"></td></tr>'
            f'{first}{rows}</table></body></html>')
    picture = base64.encodebytes(rng.randbytes(30000)).decode()
    attachment = base64.encodebytes(rng.randbytes(120000)).decode()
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
    """One 5 MB HTML body of short paragraphs."""
    parts = ["<html><body><h2>Lighthouse keepers logbook</h2>"
             "<p>Entries of the northern lighthouse keepers, in order.</p>\r\n"]
    length, i = 0, 0
    while length < size:
        p = (f'<p>Paragraph {i} of a very long message, with <b>bold</b> words and '
             f'<a href="https://example.org/{i}">a link</a>.</p>\r\n')
        parts.append(p)
        length += len(p)
        i += 1
    parts.append("</body></html>")
    return ("From: a@example.org\r\nTo: b@example.org\r\nSubject: 5 MB\r\n"
            "Date: Tue, 15 Dec 2026 09:30:00 +0100\r\n"
            "MIME-Version: 1.0\r\nContent-Type: text/html; charset=utf-8\r\n\r\n"
            + "".join(parts) + "\r\n")


def plain_message():
    """A few kilobytes of plain text, quoted-printable, with a quote."""
    rng = random.Random(3)
    words = "the and report meeting numbers week plan please regards".split()
    lines = ["Hello Bob,", "",
             "The greenhouse tomatoes need the new irrigation plan; the thermometer",
             "read 31 degrees at noon.", ""]
    for _ in range(80):
        lines.append(" ".join(rng.choice(words) for _ in range(rng.randrange(6, 12))))
    lines += ["", "> Could you look at the valves?", "> Thanks", "", "Alice"]
    return ("From: Alice <alice@example.org>\r\nTo: Bob <bob@example.org>\r\n"
            "Subject: Weekly note\r\nDate: Tue, 15 Dec 2026 09:30:00 +0100\r\n"
            "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n"
            "Content-Transfer-Encoding: 8bit\r\n\r\n" + "\r\n".join(lines) + "\r\n")


def forward_message():
    """A cover text, an HTML part of its own and a forwarded HTML message."""
    inner = typical_message().replace("Subject: La lettre de la semaine",
                                      "Subject: Fwd: La lettre")
    return (
        "From: Ann <ann@example.org>\r\nTo: bob@example.org\r\nSubject: Fwd: La lettre\r\n"
        "Date: Tue, 15 Dec 2026 10:00:00 +0100\r\nMIME-Version: 1.0\r\n"
        "Content-Type: multipart/mixed; boundary=\"f\"\r\n\r\n"
        "--f\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n"
        "The volunteers of the riverside festival need lanterns.\r\n\r\n> cité\r\n"
        "--f\r\nContent-Type: text/html; charset=utf-8\r\n\r\n<p>Signature <b>HTML</b></p>\r\n"
        "--f\r\nContent-Type: message/rfc822\r\n\r\n" + inner + "--f--\r\n")


def grab():
    """The whole screen as XWD bytes."""
    # A window that goes while it is grabbed fails the grab: once more.
    for _ in range(3):
        done = subprocess.run(["xwd", "-root", "-silent"], capture_output=True)
        if done.returncode == 0:
            return done.stdout
    done.check_returncode()
    return b""


def record(command, env, frames_dir, markers):
    """Runs `command`, grabbing the screen until it stays still with the
    markers readable; returns the
    kept grabs [(seconds after the spawn, path)], the process's stderr and
    the monotonic time of the spawn in ns."""
    shutil.rmtree(frames_dir, ignore_errors=True)
    os.makedirs(frames_dir)
    err_path = os.path.join(frames_dir, "stderr")
    with open(err_path, "wb") as err:
        start_ns = time.monotonic_ns()
        start = start_ns / 1e9
        process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=err,
                                   start_new_session=True)
        kept, last_hash, last_change = [], None, 0.0
        tick = 0
        while True:
            at = time.monotonic() - start
            digest = hashlib.md5(data := grab()).digest()
            if digest != last_hash:
                path = os.path.join(frames_dir, f"{len(kept):04d}.xwd")
                with open(path, "wb") as f:
                    f.write(data)
                kept.append((at, path))
                last_hash, last_change = digest, at
            if at >= GRAB_LIMIT:
                break
            # Still for a while: done when the words are there; a program
            # that shows nothing for seconds is waited for.
            if at - last_change >= STILL_FOR and readable(kept[-1][1], markers):
                break
            tick += 1
            pause = start + tick * GRAB_INTERVAL - time.monotonic()
            if pause > 0:
                time.sleep(pause)
            else:
                tick = int((time.monotonic() - start) / GRAB_INTERVAL)
        # The main process only, as a close would: Thunderbird whose helper
        # processes are killed beside it starts the next time without
        # showing the message.
        process.terminate()
        try:
            process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
        time.sleep(1)
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    with open(err_path, encoding="utf-8", errors="replace") as f:
        return kept, f.read(), start_ns


def readable(path, markers):
    # The band of the screen where the windows show their bodies' first lines
    # (not the top rows of title bars and tool bars): less for OCR to read.
    png = subprocess.run(["convert", "xwd:" + path, "-crop", "1280x800+0+100", "+repage",
                          "-colorspace", "gray", "png:-"],
                         capture_output=True, check=True).stdout
    text = subprocess.run(["tesseract", "stdin", "stdout"], input=png, capture_output=True,
                          check=True).stdout.decode("utf-8", "replace").lower()
    words = set(re.findall(r"[a-z]+", text))
    return sum(1 for m in markers if m in words) >= 2


def first_words(kept, markers):
    """Seconds to the first grab whose text shows the markers, or None."""
    if not kept or not readable(kept[-1][1], markers):
        return None
    low, high = 0, len(kept) - 1  # high is readable
    while low < high:
        middle = (low + high) // 2
        if readable(kept[middle][1], markers):
            high = middle
        else:
            low = middle + 1
    return kept[high][0]


def trace_steps(stderr, spawn_monotonic_ns):
    """{step: ms after the spawn} from a traced start's stderr."""
    steps = {}
    for line in stderr.splitlines():
        match = TRACE.match(line.strip())
        if match:
            step = re.sub(r", pid \d+$", "", match.group(2))
            while step in steps:
                step += " (again)"
            steps[step] = (int(match.group(3)) - spawn_monotonic_ns) / 1e6
    return steps


def thunderbird_profile(work):
    profile = os.path.join(work, "thunderbird-profile")
    os.makedirs(profile)
    # A first start without questions: no default-client check, no start page,
    # no updates, no reports.
    prefs = {
        "mail.shell.checkDefaultClient": "false",
        "mailnews.start_page.enabled": "false",
        "app.update.enabled": "false",
        "app.update.auto": "false",
        "datareporting.policy.dataSubmissionEnabled": "false",
        "toolkit.telemetry.enabled": "false",
        "mail.provider.suppress_dialog_on_startup": "true",
        "mail.rights.version": "1",
    }
    with open(os.path.join(profile, "user.js"), "w", encoding="utf-8") as f:
        for name, value in prefs.items():
            f.write(f'user_pref("{name}", {value});\n')
    return profile


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--only", action="append", help="message name (repeatable)")
    parser.add_argument("--keep", help="keep the grabs of the last run of each program here")
    parser.add_argument("--no-thunderbird", action="store_true")
    parser.add_argument("builds", nargs="*", metavar="LABEL=VELLOX")
    args = parser.parse_args()

    # Not in /dev/shm: Thunderbird does not open a message file from there.
    with tempfile.TemporaryDirectory() as work:
        env = dict(os.environ, TMPDIR=work, XDG_CONFIG_HOME=os.path.join(work, "config"),
                   VELLOX_TRACE_START="1")
        if os.geteuid() == 0:
            env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
        # Thunderbird gets the environment as it is: with TMPDIR elsewhere it
        # does not show the message.
        envs = {"thunderbird": dict(os.environ)}
        programs = {}
        for build in args.builds:
            label, _, path = build.partition("=")
            programs[label] = [os.path.abspath(path)]
        if not args.no_thunderbird:
            programs["thunderbird"] = ["thunderbird", "-profile", thunderbird_profile(work),
                                       "-no-remote", "-file"]
        messages = {"typical": typical_message(), "5 MB HTML": large_message(5 * 1024 * 1024),
                    "plain text": plain_message(), "forward": forward_message()}
        if args.only:
            messages = {k: v for k, v in messages.items() if k in args.only}

        results, timelines, noise = {}, {}, {}
        for number, (name, text) in enumerate(messages.items()):
            path = os.path.join(work, name.replace(" ", "_") + ".eml")
            with open(path, "w", encoding="utf-8", newline="") as f:
                f.write(text)
            frames = os.path.join(work, "frames")
            for label, command in programs.items():
                if number > 0:
                    break
                record(command + [path], envs.get(label, env), frames, MARKERS[name])  # warm: disk cache, a new profile
            for run in range(args.runs):
                for label, command in programs.items():
                    kept, stderr, spawn_ns = record(command + [path], envs.get(label, env), frames,
                                                    MARKERS[name])
                    seconds = first_words(kept, MARKERS[name])
                    results.setdefault((name, label), []).append(seconds)
                    steps = trace_steps(stderr, spawn_ns)
                    if seconds is not None and steps:
                        steps["words on screen (grab)"] = seconds * 1000
                    for step, ms in steps.items():
                        timelines.setdefault((label, name), {}).setdefault(step, []).append(ms)
                    if label != "thunderbird":
                        lines = [l for l in stderr.splitlines()
                                 if l.strip() and not l.startswith("vellox-trace:")]
                        noise.setdefault((name, label), []).append(len(lines))
                        if lines and run == 0:
                            print(f"# {label} {name}: {len(lines)} stderr lines, first: {lines[0][:150]}",
                                  file=sys.stderr)
                    print(f"# {name:<11} {label:<12} run {run + 1}: "
                          f"{'-' if seconds is None else f'{seconds:.2f} s'}", file=sys.stderr)
                    if args.keep and run == args.runs - 1:
                        target = os.path.join(args.keep, f"{name}-{label}".replace(" ", "_"))
                        shutil.rmtree(target, ignore_errors=True)
                        shutil.copytree(frames, target)

        print(f"\nFrom the process start to the body's first words on screen (s), "
              f"median of {args.runs} (min-max); ratio = median / Thunderbird's median")
        header = f"{'message':<11}"
        for label in programs:
            header += f" {label:>22}"
        for label in programs:
            if label != "thunderbird" and "thunderbird" in programs:
                header += f" {label + '/TB':>14}"
        print(header)
        for name in messages:
            row = f"{name:<11}"
            medians = {}
            for label in programs:
                values = [v for v in results[(name, label)] if v is not None]
                missing = len(results[(name, label)]) - len(values)
                if not values:
                    row += f" {'(not read)':>22}"
                    continue
                medians[label] = statistics.median(values)
                cell = f"{medians[label]:.2f} ({min(values):.2f}-{max(values):.2f})"
                if missing:
                    cell += f" {missing}?"
                row += f" {cell:>22}"
            for label in programs:
                if label == "thunderbird" or "thunderbird" not in programs:
                    continue
                if label in medians and "thunderbird" in medians:
                    row += f" {medians[label] / medians['thunderbird']:>13.2f}x"
                else:
                    row += f" {'-':>14}"
            print(row)
        for (label, name), steps in timelines.items():
            print(f"\nTimeline of {label}, {name} (VELLOX_TRACE_START=1), ms after the spawn, "
                  f"median of the runs:")
            for step, values in sorted(steps.items(), key=lambda kv: statistics.median(kv[1])):
                print(f"  {statistics.median(values):8.0f}  {step}")
        if noise:
            print("\nLines on the viewer's stderr while a message is shown (per run):")
            for (name, label), counts in noise.items():
                print(f"  {name:<11} {label:<12} {counts}")


if __name__ == "__main__":
    main()
