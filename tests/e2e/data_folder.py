#!/usr/bin/env python3
"""The data folder of the real binary, tried as a hostile and an unlucky
user would: its folder and files private whatever the umask, a dangling
last-run link never followed, last-run a folder, --record pointed at the
game's own files, a damaged collection's aside recorded without its folder,
a killed run's file taken up by the next game, several games started
together many times (every recording whole and its own, the collection the
union of what each gained), and a nearly full disk that must still keep the
ending reached.

Usage: data_folder.py BINARY [--run-with "wine ..."] [--rounds N] [--only NAME]
"""

import argparse
import os
import re
import shlex
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import walk_endings  # noqa: E402

failures = []
# Four short walks to four endings, for games played at once.
WALKS = {1: "a a", 2: "b c a a", 3: "b c a c c c a a c a a", 4: "b c c a c"}


def expect(ok, what):
    print("%-4s %s" % ("ok" if ok else "FAIL", what), flush=True)
    if not ok:
        failures.append(what)


def keys(ending):
    return (walk_endings.PROLOGUE + walk_endings.expand(WALKS[ending]) + "b").encode()


def start(command, data, stdin=b"", args=()):
    env = dict(os.environ, XDG_DATA_HOME=data)
    os.makedirs(data, exist_ok=True)
    p = subprocess.Popen(command + list(args), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, env=env, cwd=data)
    p.keys = stdin
    return p


def finish(p, timeout=300):
    out, err = p.communicate(p.keys, timeout=timeout)
    return p.returncode, out.decode("utf-8", "replace"), err.decode("utf-8", "replace")


def run(command, data, stdin=b"", args=()):
    return finish(start(command, data, stdin, args))


def read(path):
    with open(path, "rb") as f:
        return f.read().decode("utf-8", "replace")


def mode(path):
    return stat.S_IMODE(os.lstat(path).st_mode)


def private(command, tmp):
    data = os.path.join(tmp, "private")
    folder = os.path.join(data, "rulehorror")
    os.makedirs(folder, mode=0o755)
    os.chmod(folder, 0o755)  # as an older game left it
    old = os.umask(0o022)
    try:
        for _ in range(2):
            run(command, data, keys(1))
    finally:
        os.umask(old)
    files = sorted(os.listdir(folder))
    expect(files == ["collection.txt", "last-run", "previous-run"], "the folder holds %s" % files)
    modes = {f: oct(mode(os.path.join(folder, f))) for f in files}
    expect(mode(folder) == 0o700 and set(modes.values()) == {"0o600"},
           "umask 022: the folder 0700 (%s), every file 0600 (%s)" % (oct(mode(folder)), modes))


def dangling_link(command, tmp):
    data = os.path.join(tmp, "link")
    folder = os.path.join(data, "rulehorror")
    os.makedirs(folder)
    target = os.path.join(tmp, "elsewhere", "target")
    os.makedirs(os.path.dirname(target))
    os.symlink(target, os.path.join(folder, "last-run"))
    rc, _, err = run(command, data, keys(1))
    last = os.path.join(folder, "last-run")
    expect(rc == 0 and err == "" and not os.path.lexists(target) and stat.S_ISREG(os.lstat(last).st_mode)
           and read(last).startswith("rulehorror-recording 1\n"),
           "a dangling last-run link: its target never made, last-run a file of the game's own")


def last_run_a_folder(command, tmp):
    data = os.path.join(tmp, "blocked")
    os.makedirs(os.path.join(data, "rulehorror", "last-run"))
    rc, out, err = run(command, data, keys(1))
    kept = endings_of(read(os.path.join(data, "rulehorror", "collection.txt")))
    expect(rc == 0 and err.count("\n") == 1 and "录像" in err and kept == [1],
           "last-run a folder: one line on standard error, the game plays on and keeps its ending (%r)" % err)
    expect(os.listdir(os.path.join(data, "rulehorror", "last-run")) == [] and
           not any(n.startswith("run-") for n in os.listdir(os.path.join(data, "rulehorror"))),
           "last-run a folder: left as it was, no run file left behind")


def record_refused(command, tmp):
    data = os.path.join(tmp, "refused")
    folder = os.path.join(data, "rulehorror")
    run(command, data, keys(1))
    run(command, data, keys(2))
    os.symlink(os.path.join(folder, "last-run"), os.path.join(data, "link-to-last"))
    before = {n: read(os.path.join(folder, n)) for n in os.listdir(folder)}
    for name, path in (("the collection", os.path.join(folder, "collection.txt")),
                       ("last-run by a link", "link-to-last"),
                       ("previous-run", os.path.join(folder, "previous-run"))):
        rc, out, err = run(command, data, keys(3), ["--record", path])
        after = {n: read(os.path.join(folder, n)) for n in os.listdir(folder)}
        expect(rc == 2 and out == "" and err.count("\n") == 1 and after == before,
               "--record %s: refused with one line and exit 2, nothing changed (%r)" % (name, err.strip()))
    os.remove(os.path.join(folder, "previous-run"))
    rc, _, err = run(command, data, keys(3), ["--record", os.path.join(folder, "previous-run")])
    expect(rc == 2 and err.count("\n") == 1, "--record previous-run, not there yet: refused by its name")


def aside_recorded(command, tmp):
    data = os.path.join(tmp, "aside")
    folder = os.path.join(data, "rulehorror")
    os.makedirs(folder)
    with open(os.path.join(folder, "collection.txt"), "w") as f:
        f.write("rulehorror collection 1\nendings 99\n")
    day = time.strftime("%Y%m%d", time.gmtime())
    env_tz = dict(os.environ, TZ="Pacific/Kiritimati")  # UTC+14: a local date differs from UTC's
    p = subprocess.run(command, input=keys(1), capture_output=True, cwd=data,
                       env=dict(env_tz, XDG_DATA_HOME=data))
    lines = [l for l in read(os.path.join(folder, "last-run")).split("\n") if l.startswith("aside ")]
    names = [n for n in os.listdir(folder) if n.startswith("collection.txt.damaged-")]
    expect(p.returncode == 0 and len(lines) == 1 and len(names) == 1 and lines[0] == "aside " + names[0]
           and "/" not in lines[0] and "\\" not in lines[0] and re.fullmatch(r"collection\.txt\.damaged-%s-\d{6}" % day,
                                                                               names[0]) is not None,
           "a damaged collection's aside: recorded by its name alone, stamped in UTC (%s)" % lines)


def killed_run_taken_up(command, tmp):
    data = os.path.join(tmp, "killed")
    folder = os.path.join(data, "rulehorror")
    p = start(command, data)
    p.stdin.write(b"9 b")
    p.stdin.flush()
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline and not (os.path.isdir(folder) and
                                                any(n.startswith("run-") for n in os.listdir(folder))):
        time.sleep(0.05)
    time.sleep(1)
    p.send_signal(signal.SIGKILL)
    p.wait()
    left = [n for n in os.listdir(folder) if n.startswith("run-")]
    expect(len(left) == 1, "a killed run leaves its own file in the folder (%s)" % left)
    killed = read(os.path.join(folder, left[0])) if left else ""
    run(command, data, keys(1))
    expect(sorted(os.listdir(folder)) == ["collection.txt", "last-run", "previous-run"] and
           read(os.path.join(folder, "previous-run")) == killed and killed.startswith("rulehorror-recording 1\n"),
           "the next game takes it up: it was last-run while that game ran, previous-run after")
    rc, _, err = run(command, data, args=["--replay", os.path.join(folder, "previous-run"), "--fast", "--mute"])
    expect(rc == 0 and "录像放完了" in err, "the killed run replays up to the kill")


def endings_of(text):
    m = re.search(r"^endings(.*)$", text, re.M)
    return sorted(int(n) for n in m.group(1).split()) if m else None


def at_once(command, tmp, rounds, games=4):
    data = os.path.join(tmp, "together")
    folder = os.path.join(data, "rulehorror")
    os.makedirs(data)
    troubles = []
    recs = [os.path.join(data, "own-%d.rec" % e) for e in range(1, games + 1)]
    for r in range(rounds):
        for attempt in (1, 2):
            if os.path.isdir(folder):
                shutil.rmtree(folder)
            for rec in recs:  # a recording left from the round before must not pass for this one's
                if os.path.exists(rec):
                    os.remove(rec)
            procs = [start(command, data, keys(e), ["--record", "own-%d.rec" % e]) for e in range(1, games + 1)]
            results = [finish(p) for p in procs]
            # A game wine did not start (and that recorded nothing): that
            # round is played again, once, and said.
            unstarted = [e for e, (rc, out, _) in enumerate(results, 1)
                         if walk_endings.never_started(command, rc, out) and not os.path.exists(recs[e - 1])]
            if not unstarted or attempt == 2:
                break
            print("     round %d again: game %s never started (%s)" %
                  (r, unstarted, [results[e - 1][0::2] for e in unstarted]), flush=True)
        own = [read(rec) if os.path.exists(rec) else "" for rec in recs]
        kept = [read(os.path.join(folder, n)) for n in ("last-run", "previous-run")]
        left = sorted(os.listdir(folder))
        if any(rc != 0 or err for rc, _, err in results):
            troubles.append("round %d: %s" % (r, [(rc, err) for rc, _, err in results]))
        if any(not o.endswith("\n") or ("\nsaved 1\n" not in o) for o in own):
            troubles.append("round %d: a --record file not whole" % r)
        if any(k not in own for k in kept) or kept[0] == kept[1]:
            troubles.append("round %d: last-run or previous-run is not one game's own recording" % r)
        if left != ["collection.txt", "last-run", "previous-run"]:
            troubles.append("round %d: the folder holds %s" % (r, left))
        got = endings_of(read(os.path.join(folder, "collection.txt")))
        if got != list(range(1, games + 1)):
            troubles.append("round %d: the collection keeps endings %s" % (r, got))
    expect(not troubles, "%d rounds of %d games at once: every recording whole and its own, the collection the "
           "union%s" % (rounds, games, "".join("\n     " + t for t in troubles[:5])))


def nearly_full_disk(command, tmp):
    disk = os.path.join(tmp, "disk")
    os.makedirs(disk)
    inner = [sys.executable, os.path.abspath(__file__), "--inside-disk", disk, "--run-with",
             shlex.join(command[:-1]), command[-1]]
    # A tmpfs of 64 KiB, in a mount namespace of its own: root may mount one
    # there, an unprivileged user in a user namespace of its own.
    wrap = ["unshare", "-m"] if os.geteuid() == 0 else ["unshare", "-rm"]
    probe = subprocess.run(wrap + ["mount", "-t", "tmpfs", "-o", "size=64k", "none", disk], capture_output=True)
    if probe.returncode != 0:
        print("skip a nearly full disk: no tmpfs can be mounted here (%s)" % probe.stderr.decode().strip())
        return
    p = subprocess.run(wrap + inner, capture_output=True, text=True)
    sys.stdout.write(p.stdout + p.stderr)
    if p.returncode != 0:
        failures.append("nearly full disk")


def inside_disk(command, disk):
    """In a mount namespace of our own: a 64 KiB tmpfs with 8 KiB left free,
    then 16 KiB."""
    subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "none", disk], check=True)
    walk = next(w for w in walk_endings.load_table(os.path.join(HERE, "walks.tsv")) if w.name == "end9")
    try:
        for kib in (8, 16):
            for name in os.listdir(disk):
                shutil.rmtree(os.path.join(disk, name)) if os.path.isdir(os.path.join(disk, name)) \
                    else os.remove(os.path.join(disk, name))
            st = os.statvfs(disk)
            with open(os.path.join(disk, "filler"), "wb") as f:
                f.write(b"x" * (st.f_bavail * st.f_frsize - kib * 1024))
            data = os.path.join(disk, "data")
            rc, out, err = run(command, data, walk.input_bytes())
            folder = os.path.join(data, "rulehorror")
            path = os.path.join(folder, "collection.txt")
            kept = read(path) if os.path.exists(path) else ""
            expect(rc == 0 and 9 in (endings_of(kept) or []) and "收集记录无法保存" not in out,
                   "%d KiB free: the END 9 walk keeps END 9 (%r)" % (kib, kept))
            rec = read(os.path.join(folder, "last-run"))
            expect(rec == "" or rec.endswith("\n"), "%d KiB free: the recording stops at the end of a whole line "
                   "(%d bytes)" % (kib, len(rec)))
            if kib == 16:
                os.remove(os.path.join(disk, "filler"))
                rc, again, err = run(command, data, args=["--replay", os.path.join(folder, "last-run"), "--fast", "--mute"])
                expect(rc == 0 and "录像放完了" in err and len(again) > 100 and out.startswith(again),
                       "and replays up to there, exit 0 (%d of %d characters)" % (len(again), len(out)))
    finally:
        subprocess.run(["umount", disk])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary")
    ap.add_argument("--run-with", default=os.environ.get("RUN_WITH", ""))
    ap.add_argument("--rounds", type=int, default=20)
    ap.add_argument("--only", default="")
    ap.add_argument("--inside-disk", default="")
    args = ap.parse_args()
    command = shlex.split(args.run_with) + [os.path.abspath(args.binary)]
    if args.inside_disk:
        inside_disk(command, args.inside_disk)
        return 1 if failures else 0
    checks = [private, dangling_link, last_run_a_folder, record_refused, aside_recorded, killed_run_taken_up,
              lambda c, t: at_once(c, t, args.rounds), nearly_full_disk]
    names = ["private", "dangling_link", "last_run_a_folder", "record_refused", "aside_recorded", "killed",
             "at_once", "full_disk"]
    with tempfile.TemporaryDirectory() as tmp:
        for name, check in zip(names, checks):
            if not args.only or name in args.only.split(","):
                check(command, tmp)
    print("%d failed" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
