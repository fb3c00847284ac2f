#!/usr/bin/env python3
"""Times how long a command takes to draw its first list window in a
pseudo-terminal of 25 rows and 80 columns:

    first_frame.py RUNS COMMAND [ARGS...]

The clock starts when the command is started and stops when the window's
bottom-right frame corner has been written; then Esc is sent, which closes
the window. The terminal answers the cursor position query as a terminal
would. Prints "MEDIAN_SECONDS FASTEST SLOWEST PEAK_KB" over RUNS runs,
after one run that is not timed (it warms the cache); PEAK_KB is the
largest resident memory of a run. Exits 1 when no window came within five
seconds.
"""
import fcntl
import os
import pty
import select
import struct
import sys
import termios
import time

CORNER = "\u2518".encode()  # the frame's bottom-right corner
WHERE_IS_THE_CURSOR = b"\x1b[6n"


def once(command):
    start = time.monotonic()
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        os.environ["TERM"] = "xterm"
        os.execvp(command[0], command)
    seen = b""
    took = None
    while True:
        ready, _, _ = select.select([fd], [], [], 5)
        if not ready:
            os.kill(pid, 15)
            break
        try:
            data = os.read(fd, 1 << 16)
        except OSError:
            break
        if not data:
            break
        if WHERE_IS_THE_CURSOR in data:
            os.write(fd, b"\x1b[1;1R")
        seen = seen[-8:] + data
        if took is None and CORNER in seen:
            took = time.monotonic() - start
            os.write(fd, b"\x1b")
    _, _, usage = os.wait4(pid, 0)
    os.close(fd)
    return took, usage.ru_maxrss


def main():
    runs = int(sys.argv[1])
    command = sys.argv[2:]
    once(command)
    results = [once(command) for _ in range(runs)]
    times = sorted(took for took, _ in results)
    if any(t is None for t in times):
        sys.exit(1)
    peak_kb = max(kb for _, kb in results)
    print("%.4f %.4f %.4f %d" % (times[len(times) // 2], times[0], times[-1], peak_kb))


main()
