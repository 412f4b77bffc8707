"""Runs a program to its end and says how much CPU time it used.

The time is what the kernel counts for that one child (wait4): user and system time of all its
threads, and nothing of the other work on a shared machine. The program is started directly
(no shell, no lookup on PATH) with exactly the environment given, and its output is thrown away.

Shared by bench/reference/measure.py, tools/autoplay/compare_bot.py and tools/autoplay/bot_cost.py,
which put this folder on their import path themselves, so each runs from anywhere. Python 3 standard library only.
"""

from __future__ import annotations

import os


def run_for_cpu(args: list[str], env: dict[str, str]) -> tuple[int, float]:
    """Runs args (args[0] a path to the program) to its end; returns its exit code (negative: the
    signal that ended it) and the CPU seconds, user and system, that it used."""
    pid = os.fork()
    if pid == 0:
        devnull = os.open(os.devnull, os.O_WRONLY)
        os.dup2(devnull, 1)
        os.dup2(devnull, 2)
        try:
            os.execve(args[0], args, env)
        finally:
            os._exit(127)
    _, status, usage = os.wait4(pid, 0)
    return os.waitstatus_to_exitcode(status), usage.ru_utime + usage.ru_stime
