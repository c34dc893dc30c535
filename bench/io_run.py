#!/usr/bin/env python3
"""Runs one command and reports its wall time and the bytes it wrote.

    io_run.py WINESERVER_PID -- COMMAND [ARGS...]

Prints one line: "seconds=<s> write_bytes=<n> cancelled=<n>".

Bytes come from /proc/<pid>/io: this process becomes the reaper of every
process the command leaves behind, so that the counts of all of them
(the Wine processes of the run) are added to its own once they are reaped,
plus what the already running Wine server (WINESERVER_PID, 0 for none)
wrote meanwhile. write_bytes counts the bytes a process put into files
(page-cache pages it dirtied); cancelled counts those of files deleted or
cut before they reached the disk.
"""
import ctypes
import os
import subprocess
import sys
import time

PR_SET_CHILD_SUBREAPER = 36


def io_counts(pid):
    counts = {}
    try:
        with open(f"/proc/{pid}/io") as io:
            for line in io:
                key, value = line.split(":")
                counts[key] = int(value)
    except OSError:
        return {"write_bytes": 0, "cancelled_write_bytes": 0}
    return counts


def reap(block_until):
    """Reaps finished descendants; waits for them until `block_until`."""
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            if time.monotonic() > block_until:
                return
            time.sleep(0.05)


def main():
    server = int(sys.argv[1])
    command = sys.argv[sys.argv.index("--") + 1:]
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        sys.exit("prctl(PR_SET_CHILD_SUBREAPER) failed")
    own_before = io_counts("self")
    server_before = io_counts(server) if server else {}
    start = time.monotonic()
    status = subprocess.run(command, stdout=subprocess.DEVNULL).returncode
    seconds = time.monotonic() - start
    # Programs the run started may end a little later; give them a moment.
    reap(time.monotonic() + 2.0)
    own_after = io_counts("self")
    server_after = io_counts(server) if server else {}

    def delta(key):
        value = own_after.get(key, 0) - own_before.get(key, 0)
        if server:
            value += server_after.get(key, 0) - server_before.get(key, 0)
        return value

    print(f"seconds={seconds:.3f} write_bytes={delta('write_bytes')} "
          f"cancelled={delta('cancelled_write_bytes')} status={status}")


if __name__ == "__main__":
    main()
