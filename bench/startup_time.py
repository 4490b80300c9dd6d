#!/usr/bin/env python3
"""Start to a visible login window: a shop's data of many years against an empty data file.

Starts the built program (under another name, so the single-instance guard of a running till is
not involved) on a private Xvfb display, once per round with a fresh data file and once with the
big one, alternating, and measures from the start of the process until its login window is
mapped. Each start is then closed with Esc while its start-up backup is still running, and the
time until the process has ended is measured as well.

    bench/startup_time.py [BIG_FILE] [--runs N] [--build DIR] [--key KEY]

Without BIG_FILE, build/bench/make_shop_data writes one (scale 1.0, about 330 MB) into a
temporary folder. BIG_FILE itself is never written to; it is copied. Needs Xvfb and xdotool
(scripts/install-deps). Exits with 1 when the big file's median start takes more than 1.5 times
the empty file's.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

LIMIT = 1.5


def start_xvfb():
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_fd, 16)
        if not chunk:
            raise SystemExit("Xvfb did not start")
        number += chunk
    os.close(read_fd)
    return xvfb, ":" + number.decode().strip()


def visible_window(pid, env):
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], env=env,
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout.split()
    return out[0] if out else None


def one_start(program, home, display):
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb",
               XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_DATA_HOME=os.path.join(home, "data"))
    started = time.monotonic()
    proc = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    window = None
    while window is None:
        if proc.poll() is not None:
            raise SystemExit(f"{program} ended with {proc.returncode} before showing a window ({home})")
        if time.monotonic() - started > 60:
            proc.kill()
            raise SystemExit("no login window within 60 s")
        window = visible_window(proc.pid, env)
        if window is None:
            time.sleep(0.005)
    shown = time.monotonic() - started
    closing = time.monotonic()
    subprocess.run(["xdotool", "key", "--window", window, "Escape"], env=env, stderr=subprocess.DEVNULL)
    try:
        proc.wait(timeout=30)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        raise SystemExit("the program did not end within 30 s of Esc")
    return shown, time.monotonic() - closing


def prepare_home(root, name, data_file):
    home = os.path.join(root, name)
    folder = os.path.join(home, "data", "lanhe")
    os.makedirs(folder)
    os.makedirs(os.path.join(home, "config"))
    if data_file:
        shutil.copyfile(data_file, os.path.join(folder, "lanhe.key"))
    return home


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("big_file", nargs="?")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--build", default=os.path.join(here, "..", "build"))
    args = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="lanhe-startbench-") as root:
        big = args.big_file
        if not big:
            generator = os.path.join(args.build, "bench", "make_shop_data")
            if not os.path.exists(generator):
                raise SystemExit(f"no BIG_FILE given and no {generator}")
            big = os.path.join(root, "shop.key")
            subprocess.run([generator, big], check=True)
        size_mb = os.path.getsize(big) / 1e6
        program = os.path.join(root, "lanhe-startbench")
        shutil.copy2(os.path.join(args.build, "lanhe"), program)

        xvfb, display = start_xvfb()
        try:
            homes = {"empty": prepare_home(root, "empty", None), "big": prepare_home(root, "big", big)}
            # The first start writes the empty data file; both are then read once into the page cache.
            for home in homes.values():
                one_start(program, home, display)
            shown = {name: [] for name in homes}
            closed = {name: [] for name in homes}
            for run in range(args.runs):
                order = ["empty", "big"] if run % 2 == 0 else ["big", "empty"]
                for name in order:
                    s, c = one_start(program, homes[name], display)
                    shown[name].append(s)
                    closed[name].append(c)
        finally:
            xvfb.terminate()
            xvfb.wait()

    print(f"big data file: {size_mb:.0f} MB; {args.runs} starts each, alternating")
    for name in ("empty", "big"):
        print(f"  {name:5}  login window visible after: median {statistics.median(shown[name]) * 1000:7.1f} ms"
              f"  (min {min(shown[name]) * 1000:.1f}, max {max(shown[name]) * 1000:.1f});"
              f"  Esc to process end: median {statistics.median(closed[name]) * 1000:.1f} ms"
              f" (max {max(closed[name]) * 1000:.1f})")
    ratio = statistics.median(shown["big"]) / statistics.median(shown["empty"])
    print(f"  big / empty: {ratio:.2f} (at most {LIMIT})")
    return 0 if ratio <= LIMIT else 1


if __name__ == "__main__":
    sys.exit(main())
