#!/usr/bin/env python3
"""Runs a full-screen program on a pseudo-terminal and measures what a user's
terminal would see: the time to the first complete frame, the bytes one key
makes the program write, and the CPU time it uses while it waits for a key.

The same rules apply to every program measured, so that two programs can be
compared:

- A frame is complete when the output has been quiet for --quiet-ms. The time
  to the first frame runs from just before the program is started to the
  arrival of the last byte before that first quiet spell.
- Keys are sent the way a terminal sends them: the cursor keys as ESC O A/B
  while the program has switched the terminal to application cursor keys
  (ESC [ ? 1 h, as ncurses does), else as ESC [ A/B.
- The bytes of a key are everything written from the moment the key is sent
  until the output is quiet again.
- The CPU time while waiting is the program's run time as the kernel counts
  it (/proc/PID/schedstat, nanoseconds; /proc/PID/stat in clock ticks where
  that is missing) over --idle seconds in which nothing is sent.

Prints one JSON object. Standard library only.

  pty_probe.py [options] -- COMMAND [ARG...]
"""

import argparse
import fcntl
import json
import os
import select
import shutil
import signal
import statistics
import struct
import sys
import termios
import time

KEYS = {
    "enter": b"\r",
    "esc": b"\x1b",
    "up": (b"\x1b[A", b"\x1bOA"),
    "down": (b"\x1b[B", b"\x1bOB"),
    "pagedown": b"\x1b[6~",
    "pageup": b"\x1b[5~",
}


class Session:
    """One run of the program on a fresh pseudo-terminal."""

    def __init__(self, argv, rows, cols, env):
        self.master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
        self.output = bytearray()
        self.app_cursor = False
        self.start = time.perf_counter()
        # A session of its own whose first terminal opened, the pty, becomes
        # its controlling terminal, as a terminal emulator starts a shell.
        # posix_spawn (vfork and exec) adds the least of our own time to the
        # start-up measured.
        self.pid = os.posix_spawn(
            argv[0] if os.path.isabs(argv[0]) else shutil.which(argv[0], path=env["PATH"]),
            argv,
            env,
            setsid=True,
            file_actions=[
                (os.POSIX_SPAWN_OPEN, 0, os.ttyname(slave), os.O_RDWR, 0),
                (os.POSIX_SPAWN_DUP2, 0, 1),
                (os.POSIX_SPAWN_DUP2, 0, 2),
            ],
        )
        os.close(slave)
        self.returncode = None
        self.rusage = None

    def read_until_quiet(self, quiet_s, deadline_s=15.0):
        """Reads until nothing has come for quiet_s. Returns the bytes read and
        the arrival time of the last one (None when nothing came)."""
        got = bytearray()
        last = None
        limit = time.perf_counter() + deadline_s
        while time.perf_counter() < limit:
            ready, _, _ = select.select([self.master], [], [], quiet_s)
            if not ready:
                break
            try:
                chunk = os.read(self.master, 65536)
            except OSError:  # EIO: the program has closed the terminal
                break
            if not chunk:
                break
            last = time.perf_counter()
            got += chunk
        else:
            raise RuntimeError("the output never went quiet")
        self._track_modes(got)
        self.output += got
        return bytes(got), last

    def _track_modes(self, data):
        on = data.rfind(b"\x1b[?1h")
        off = data.rfind(b"\x1b[?1l")
        if on > off:
            self.app_cursor = True
        elif off > on:
            self.app_cursor = False

    def send(self, name):
        key = KEYS[name]
        if isinstance(key, tuple):
            key = key[1] if self.app_cursor else key[0]
        os.write(self.master, key)

    def cpu_ns(self):
        try:
            with open(f"/proc/{self.pid}/schedstat") as f:
                return int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            with open(f"/proc/{self.pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            ticks = int(fields[11]) + int(fields[12])  # utime + stime
            return ticks * 1_000_000_000 // os.sysconf("SC_CLK_TCK")

    def wakeups(self):
        with open(f"/proc/{self.pid}/status") as f:
            for line in f:
                if line.startswith("voluntary_ctxt_switches:"):
                    return int(line.split()[1])
        return 0

    def _reap(self, flags):
        pid, status, rusage = os.wait4(self.pid, flags)
        if pid:
            self.returncode = os.waitstatus_to_exitcode(status)
            self.rusage = rusage
        return pid != 0

    def finish(self, quit_keys, quiet_s, timeout_s=5.0):
        """Sends the quit keys and waits for the end; kills the program when
        it does not end in time. Returns the exit status (negative: signal)."""
        for k in quit_keys:
            self.send(k)
            self.read_until_quiet(quiet_s)
        limit = time.perf_counter() + timeout_s
        while not self._reap(os.WNOHANG):
            if time.perf_counter() > limit:
                os.kill(self.pid, signal.SIGKILL)
                self._reap(0)
                break
            self.read_until_quiet(0.05, deadline_s=1.0)
        os.close(self.master)
        return self.returncode

    def kill(self):
        if self.returncode is None and not self._reap(os.WNOHANG):
            os.kill(self.pid, signal.SIGTERM)
            limit = time.perf_counter() + 2.0
            while not self._reap(os.WNOHANG):
                if time.perf_counter() > limit:
                    os.kill(self.pid, signal.SIGKILL)
                    self._reap(0)
                    break
                time.sleep(0.01)
        os.close(self.master)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--rows", type=int, default=25)
    ap.add_argument("--cols", type=int, default=80)
    ap.add_argument("--quiet-ms", type=int, default=400)
    ap.add_argument("--startup-runs", type=int, default=5)
    ap.add_argument("--before", nargs="*", default=[], choices=KEYS.keys(),
                    help="keys that lead to the screen where the move is measured")
    ap.add_argument("--move", default="down", choices=KEYS.keys())
    ap.add_argument("--quit", nargs="*", default=["esc"], choices=KEYS.keys())
    ap.add_argument("--idle", type=float, default=10.0, help="seconds of waiting measured")
    ap.add_argument("--expect", default="",
                    help="UTF-8 text the first frame must hold (a check that it is the frame meant)")
    ap.add_argument("--dump", default="", help="folder for the raw bytes of each step")
    ap.add_argument("--startup-only", action="store_true",
                    help="only the start-up runs: to interleave them with another program's")
    ap.add_argument("command", nargs=argparse.REMAINDER)
    args = ap.parse_args()
    argv = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not argv:
        ap.error("no command given")

    env = {
        "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        "HOME": os.environ.get("HOME", "/tmp"),
        "TERM": "xterm-256color",
        "LANG": "C.UTF-8",
        "LC_ALL": "C.UTF-8",
    }
    quiet = args.quiet_ms / 1000.0
    expect = args.expect.encode()

    def first_frame(s):
        frame, last = s.read_until_quiet(quiet)
        if last is None:
            raise RuntimeError(f"{argv[0]} wrote nothing")
        if expect and expect not in frame:
            raise RuntimeError(f"the first frame of {argv[0]} lacks {args.expect!r}")
        return frame, (last - s.start) * 1000.0

    startups = []
    for _ in range(args.startup_runs):
        s = Session(argv, args.rows, args.cols, env)
        try:
            startups.append(first_frame(s)[1])
        finally:
            s.kill()

    if args.startup_only:
        json.dump({"command": argv, "startup_ms_all": [round(x, 3) for x in startups]}, sys.stdout)
        print()
        return

    s = Session(argv, args.rows, args.cols, env)
    try:
        frame, ms = first_frame(s)
        startups.append(ms)
        steps = {"first_frame": frame}
        for i, k in enumerate(args.before):
            s.send(k)
            steps[f"before_{i + 1}_{k}"] = s.read_until_quiet(quiet)[0]
        s.send(args.move)
        move = s.read_until_quiet(quiet)[0]
        steps["move"] = move

        cpu0, wake0, t0 = s.cpu_ns(), s.wakeups(), time.perf_counter()
        idle_out, _ = s.read_until_quiet(args.idle, deadline_s=args.idle + 5)
        cpu1, wake1, t1 = s.cpu_ns(), s.wakeups(), time.perf_counter()
        steps["idle"] = idle_out
        status = s.finish(args.quit, quiet)
    except BaseException:
        s.kill()
        raise

    if args.dump:
        os.makedirs(args.dump, exist_ok=True)
        for name, data in steps.items():
            with open(os.path.join(args.dump, name + ".bin"), "wb") as f:
                f.write(data)

    json.dump({
        "command": argv,
        "startup_ms": statistics.median(startups),
        "startup_ms_all": [round(x, 2) for x in startups],
        "first_frame_bytes": len(frame),
        "move_bytes": len(move),
        "app_cursor_keys": s.app_cursor,
        "idle_s": round(t1 - t0, 3),
        "idle_cpu_ms": (cpu1 - cpu0) / 1e6,
        "idle_wakeups": wake1 - wake0,
        "idle_bytes": len(idle_out),
        "exit_status": status,
    }, sys.stdout, indent=1)
    print()


if __name__ == "__main__":
    try:
        main()
    except RuntimeError as e:
        print(f"pty_probe: {e}", file=sys.stderr)
        sys.exit(1)
