#!/usr/bin/env python3
"""The app's resident memory through each background step of the household sync, measured from
outside the process (/proc/<pid>/status), against the loopback server.

    xvfb-run -a -s "-screen 0 1280x1024x24" bench/loopback/sync-memory.py build --years 10

With --at-rest MINUTES it measures the app at rest instead: signed in over TLS to the server
(which keeps connections open, the version first with --version-first), the household pushed
with a first spending, then left alone; its anonymous and file-backed resident set and its
processor time are read every half minute, with the pulls counted in its log.

Builds on the default preset's `tarvelo_on_loopback` and `tarvelo_loopback_server`, and needs
xdotool: the local change is a spending saved with the mouse («Потратил сегодня» →
«Записать»), as a user makes it. For the conflict, another member pushes the household with one
more shopping item just before that change, so the change's push meets a newer version. For a
pull, another member pushes the household with one more item and the app's next automatic pull
replaces its store. For a pull with an edit, a spending is saved while that replacement writes
its new store file, and is carried over into it. For a restore, the oldest kept copy is
restored from the account sheet («Профиль» → the account → «Сохранённые копии» →
«Восстановить»). For the put-back, the app quits, the recovery file it leaves is made to owe a
snapshot the store lacks, and the app starts again. Each peak is VmHWM (reset through
clear_refs before the step, also sampled from VmRSS every few milliseconds) above the resident
set of the app standing idle before it (for the put-back, the idle app before the conflict),
against the size of the snapshot the server holds; each line gives the machine's load.
"""
import argparse
import json
import os
import shutil
import signal
import ssl
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

SYNC = "/tarvelo/v1/sync"


def status(pid, field):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field):
                return int(line.split()[1]) * 1024
    return 0


def reset_peak(pid):
    with open(f"/proc/{pid}/clear_refs", "w") as f:
        f.write("5")


class Sampler(threading.Thread):
    """The most VmRSS seen, read every 2 ms."""

    def __init__(self, pid):
        super().__init__(daemon=True)
        self.pid, self.most, self.running = pid, 0, True

    def run(self):
        while self.running:
            try:
                self.most = max(self.most, status(self.pid, "VmRSS:"))
            except OSError:
                return
            time.sleep(0.002)


def wait_idle(pid, least=8.0, still=4.0, within=1 << 20, timeout=300.0):
    """Waits until VmRSS moved less than `within` for `still` seconds, `least` seconds in."""
    start = time.monotonic()
    readings = []
    while time.monotonic() - start < timeout:
        now = time.monotonic()
        readings = [(t, r) for t, r in readings if now - t <= still] + [(now, status(pid, "VmRSS:"))]
        values = [r for _, r in readings]
        if now - start >= least and now - readings[0][0] >= still - 0.3 and max(values) - min(values) < within:
            return values[-1]
        time.sleep(0.1)
    raise SystemExit("the app did not come to rest")


def with_item(snapshot, name):
    items = snapshot.setdefault("shopping", [])
    item = dict(items[0]) if items else {"name": name}
    item["name"] = name
    for key in ("id", "uuid"):
        if key in item:
            item[key] = item[key][:-12] + "%012x" % (abs(hash(name)) % (1 << 48))
    items.insert(0, item)
    return snapshot


def member(origin, method="GET", body=None, context=None):
    request = urllib.request.Request(origin + SYNC, data=body, method=method)
    request.add_header("Cookie", "userid=8; auth_token=tok-8")
    if body is not None:
        request.add_header("Content-Type", "application/json")
    with urllib.request.urlopen(request, timeout=600, context=context) as reply:
        return json.loads(reply.read())


def cpu_seconds(pid):
    """The processor time of the process, all its threads, in seconds."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


class App:
    def __init__(self, build, home, origin, log, ca=None):
        # The account's debug lines tell when the store's content was replaced.
        env = dict(os.environ, HOME=home, XDG_DATA_HOME=f"{home}/data", XDG_CONFIG_HOME=f"{home}/config",
                   XDG_CACHE_HOME=f"{home}/cache", TARVELO_ACCOUNT_ORIGIN=origin, TARVELO_ACCOUNT_SIGN_IN="7",
                   QT_QPA_PLATFORM="xcb", QT_LOGGING_RULES="tarvelo.account.debug=true")
        if ca:
            env["TARVELO_ACCOUNT_CA"] = ca
        self.process = subprocess.Popen([f"{build}/bench/tarvelo_on_loopback"], env=env, stdout=log, stderr=log)
        self.pid = self.process.pid

    def window(self):
        for _ in range(300):
            found = subprocess.run(["xdotool", "search", "--pid", str(self.pid), "--onlyvisible", "--name", "."],
                                   capture_output=True, text=True).stdout.split()
            if found:
                return found[-1]
            time.sleep(0.1)
        raise SystemExit("the app's window did not show")

    def click(self, x, y):
        window = self.window()
        subprocess.run(["xdotool", "mousemove", "--window", window, str(x), str(y), "click", "1"], check=True)

    def spend(self, args, before_saving=None):
        """«Потратил сегодня», a name and 21 ₽ typed, then «Записать»."""
        self.click(*args.spend_at)
        time.sleep(1.5)
        for at, text in ((args.name_at, "Test"), (args.amount_at, "21")):
            self.click(*at)
            time.sleep(0.3)
            subprocess.run(["xdotool", "type", "--delay", "50", text], check=True)
        time.sleep(0.5)
        if before_saving:
            before_saving()
        self.click(*args.save_at)

    def scroll_down(self, x, y, clicks=15):
        window = self.window()
        subprocess.run(["xdotool", "mousemove", "--window", window, str(x), str(y)], check=True)
        for _ in range(clicks):
            subprocess.run(["xdotool", "click", "5"], check=True)
            time.sleep(0.05)

    def quit(self):
        self.process.send_signal(signal.SIGTERM)
        self.process.wait(timeout=120)


def server_version(origin):
    return member(origin).get("version", 0)


def load():
    return "load %.1f %.1f %.1f" % os.getloadavg()


def replaced(log_path):
    """How many times the app's log says its store's content was replaced."""
    with open(log_path, encoding="utf-8", errors="replace") as f:
        return sum("the store's content replaced;" in line for line in f)


def wait_replaced(log_path, before, timeout=600.0):
    start = time.monotonic()
    while replaced(log_path) <= before:
        if time.monotonic() - start > timeout:
            raise SystemExit("the store's content was not replaced")
        time.sleep(0.05)


def wait_replacing(data, timeout=600.0):
    """Waits until a replacement writes its new store file beside the store."""
    start = time.monotonic()
    while not any(name.startswith("default.store.replacing-") for name in os.listdir(data)):
        if time.monotonic() - start > timeout:
            raise SystemExit("no replacement of the store began")
        time.sleep(0.005)


class Step:
    """One step's peak: VmHWM reset and VmRSS sampled from its start until the app rests again."""

    def __init__(self, app):
        self.app = app
        reset_peak(app.pid)
        self.sampler = Sampler(app.pid)
        self.sampler.start()

    def end(self, least=15.0):
        wait_idle(self.app.pid, least=least)
        self.sampler.running = False
        return max(status(self.app.pid, "VmHWM:"), self.sampler.most)


def report(name, size, idle, peak, note=""):
    print(f"{name}: snapshot {size / 1048576:.1f} MiB, idle {idle / 1048576:.1f} MiB, peak "
          f"+{(peak - idle) / 1048576:.1f} MiB = {(peak - idle) / size:.2f}x the snapshot ({load()}){note}",
          flush=True)


def at_rest(app, args, origin, ca, log_path):
    """The household pushed with a first spending, then the app left alone."""
    context = ssl.create_default_context(cafile=ca)
    app.spend(args)
    for _ in range(600):
        time.sleep(0.5)
        if member(origin, context=context).get("version", 0) >= 1:
            break
    wait_idle(app.pid)

    def pulls():
        with open(log_path, errors="replace") as f:
            return sum(1 for line in f if "GET" in line and SYNC in line)

    def reading():
        return (time.monotonic(), status(app.pid, "RssAnon:"), status(app.pid, "RssFile:"), cpu_seconds(app.pid), pulls())

    first = reading()
    print(f"{args.years} years at rest over TLS, the {'version' if args.version_first else 'snapshot'} first")
    print("  minutes  RssAnon MiB  RssFile MiB  pulls  processor s")
    end = first[0] + args.at_rest * 60
    readings = []
    while time.monotonic() < end:
        time.sleep(min(30.0, max(end - time.monotonic(), 0.1)))
        readings.append(reading())
        now = readings[-1]
        print(f"  {(now[0] - first[0]) / 60:7.1f}  {now[1] / 1048576:11.1f}  {now[2] / 1048576:11.1f}  "
              f"{now[4] - first[4]:5d}  {now[3] - first[3]:11.1f}", flush=True)
    # From the first reading on: the app's first half minute at rest still settles.
    base, last = readings[0], readings[-1]
    count = max(last[4] - base[4], 1)
    hours = (last[0] - base[0]) / 3600
    print(f"  {count} pulls from the first reading on: {(last[1] - base[1]) / 1024 / count:+.2f} KiB anonymous a pull, "
          f"{(last[3] - base[3]) / hours:.1f} processor-s an hour, {(last[3] - base[3]) / count * 1000:.1f} ms a pull")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--years", type=int, default=10)
    parser.add_argument("--welcome-at", type=int, nargs=2, default=(195, 788))
    parser.add_argument("--prompt-at", type=int, nargs=2, default=(120, 479))
    parser.add_argument("--spend-at", type=int, nargs=2, default=(195, 408))
    parser.add_argument("--name-at", type=int, nargs=2, default=(195, 149))
    parser.add_argument("--amount-at", type=int, nargs=2, default=(195, 203))
    parser.add_argument("--save-at", type=int, nargs=2, default=(330, 38))
    parser.add_argument("--profile-at", type=int, nargs=2, default=(355, 815))
    parser.add_argument("--account-at", type=int, nargs=2, default=(195, 128))
    parser.add_argument("--restore-at", type=int, nargs=2, default=(123, 786),
                        help="the last kept copy's «Восстановить», the account sheet scrolled to its end")
    parser.add_argument("--confirm-at", type=int, nargs=2, default=(195, 744))
    parser.add_argument("--close-at", type=int, nargs=2, default=(50, 38))
    parser.add_argument("--home-at", type=int, nargs=2, default=(34, 815))
    parser.add_argument("--keep", action="store_true", help="keep the data folder and name it")
    parser.add_argument("--screenshot", help="only start the app and save a picture of its window here")
    parser.add_argument("--at-rest", type=float, metavar="MINUTES", help="the app at rest for this long")
    parser.add_argument("--version-first", action="store_true", help="at rest: the server's version first")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    work = tempfile.mkdtemp(prefix="tarvelo-sync-memory-")
    home = f"{work}/home"
    data = f"{home}/data/Tarvelo/Tarvelo"
    os.makedirs(data)
    subprocess.run([f"{build}/bench/tarvelo_loopback_server", "--household", f"{data}/default.store",
                    "--years", str(args.years)], check=True, stdout=subprocess.DEVNULL)
    command = [f"{build}/bench/tarvelo_loopback_server"]
    ca = None
    if args.at_rest:
        ca = f"{work}/certificate.pem"
        command += ["--tls", ca, "--keep-alive"] + (["--version-first"] if args.version_first else [])
    server = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    origin = server.stdout.readline().strip()
    log = open(f"{work}/app.log", "w")
    app = App(build, home, origin, log, ca)
    try:
        wait_idle(app.pid)
        # Past the welcome, as a user goes on.
        app.click(*args.welcome_at)
        time.sleep(3)
        # No reminders asked for.
        app.click(*args.prompt_at)
        if args.screenshot:
            time.sleep(2)
            app.spend(args)
            wait_idle(app.pid)
            subprocess.run(["import", "-window", app.window(), args.screenshot], check=True)
            return
        if args.at_rest:
            return at_rest(app, args, origin, ca, f"{work}/app.log")
        idle = wait_idle(app.pid)
        print(f"{args.years} years: idle at start {idle / 1048576:.1f} MiB, start's peak {status(app.pid, 'VmHWM:') / 1048576:.1f} MiB")
        # The household goes to the server with a first change.
        app.spend(args)
        for _ in range(600):
            time.sleep(0.5)
            if server_version(origin) >= 1:
                break
        # Once the app rests: the spending's push may be followed by another of what it changed
        # since (a long household's push takes seconds).
        idle = wait_idle(app.pid)
        version = server_version(origin)
        theirs = with_item(member(origin)["snapshot"], "У другого члена семьи")
        body = json.dumps({"snapshot": theirs, "base_version": version}, ensure_ascii=False,
                          separators=(",", ":")).encode()
        size = len(json.dumps(theirs, ensure_ascii=False, separators=(",", ":")).encode())

        # A conflict: the change is typed, the other member's push lands, then the change is
        # saved here (before the app's next automatic pull could take that push).
        start_idle = idle
        step = Step(app)
        answers = []
        app.spend(args, lambda: answers.append(member(origin, "PUT", body)))
        answer = answers[0]
        assert answer.get("success"), answer
        peak = step.end()
        after = server_version(origin)
        report("conflict", size, idle, peak, f"; server version {version} -> {answer.get('version')} -> {after}, "
               f"a conflict ends at {answer.get('version', 0) + 1}")
        log.flush()

        # A pull: another member's push, newer than the app's version; the app's next automatic
        # pull replaces the store with it.
        def push_another(name):
            snapshot = member(origin)
            theirs = with_item(snapshot["snapshot"], name)
            answer = member(origin, "PUT", json.dumps({"snapshot": theirs, "base_version": snapshot["version"]},
                                                      ensure_ascii=False, separators=(",", ":")).encode())
            assert answer.get("success"), answer
            return len(json.dumps(theirs, ensure_ascii=False, separators=(",", ":")).encode())

        idle = wait_idle(app.pid)
        before = replaced(log.name)
        step = Step(app)
        size = push_another("Из облака")
        wait_replaced(log.name, before)
        report("pull", size, idle, step.end())

        # A pull with an edit: a spending saved while the replacement writes its new store file.
        idle = wait_idle(app.pid)
        before = replaced(log.name)
        step = Step(app)
        sizes = []

        def meanwhile():
            sizes.append(push_another("Из облака, с правкой"))
            wait_replacing(data)

        app.spend(args, meanwhile)
        wait_replaced(log.name, before)
        peak = step.end()
        with open(log.name, encoding="utf-8", errors="replace") as f:
            carried = [line.strip() for line in f if "the store's content replaced;" in line][-1]
        report("pull with an edit", sizes[0], idle, peak, f"; {carried.split(';')[1].strip()}")

        # A restore: the oldest kept copy, from the account sheet.
        app.click(*args.profile_at)
        time.sleep(1.5)
        app.click(*args.account_at)
        time.sleep(2)
        app.scroll_down(195, 600)
        time.sleep(1.5)
        app.click(*args.restore_at)
        time.sleep(1.5)
        idle = wait_idle(app.pid)
        before = replaced(log.name)
        step = Step(app)
        app.click(*args.confirm_at)
        wait_replaced(log.name, before)
        report("restore of a copy", len(json.dumps(member(origin)["snapshot"], ensure_ascii=False,
                                                   separators=(",", ":")).encode()), idle, step.end())
        app.click(*args.close_at)
        time.sleep(1)
        app.click(*args.home_at)

        # The put-back: owed data the store lacks, left by the last run.
        app.quit()
        recovery = f"{data}/tarvelo-sync-recovery-7.json"
        owed = with_item(member(origin)["snapshot"], "Положено назад")
        owed_bytes = json.dumps(owed, ensure_ascii=False, separators=(",", ":")).encode()
        with open(recovery, "wb") as f:
            f.write(b'{"unpushed":' + owed_bytes + b',"unrestored":true}')
        os.chmod(recovery, 0o600)
        app = App(build, home, origin, log)
        sampler = Sampler(app.pid)
        sampler.start()
        wait_idle(app.pid, least=20.0)
        sampler.running = False
        peak = max(status(app.pid, "VmHWM:"), sampler.most)
        rest = status(app.pid, "VmRSS:")
        print(f"put-back at the start: snapshot {len(owed_bytes) / 1048576:.1f} MiB, peak {peak / 1048576:.1f} MiB, "
              f"at rest {rest / 1048576:.1f} MiB; over the idle start before: +{(peak - start_idle) / 1048576:.1f} MiB = "
              f"{(peak - start_idle) / len(owed_bytes):.2f}x the snapshot (recovery file left: {os.path.exists(recovery)}; "
              f"{load()})")
    finally:
        if app.process.poll() is None:
            app.quit()
        server.stdin.close()
        server.wait(timeout=60)
        if args.keep:
            print("kept:", work)
        else:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
