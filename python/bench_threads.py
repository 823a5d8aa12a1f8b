#!/usr/bin/env python3
"""Symbols per second from Python on 1 to 8 threads: what releasing the GIL around the library's
calls gives. Best of several rounds (the machine is shared); it measures, it tests nothing.

    KORVEXA_LIBRARY=build/src/libkorvexa.so.1 PYTHONPATH=python python3 python/bench_threads.py
"""

import threading
import time

import korvexa

WORK = [("PNG EAN-13 300 dpi", lambda: korvexa.draw("EAN-13", "590123412345", "png", 300)),
        ("PNG Code 128 600 dpi", lambda: korvexa.draw("Code 128", "Korvexa 128", "png", 600)),
        ("element string Code 128", lambda: korvexa.pattern("Code 128", "Korvexa 128"))]
CALLS = 400  # per thread and round
ROUNDS = 5


def rate(work, threads):
    def run():
        for _ in range(CALLS):
            work()

    best = 0.0
    for _ in range(ROUNDS):
        pool = [threading.Thread(target=run) for _ in range(threads)]
        start = time.perf_counter()
        for thread in pool:
            thread.start()
        for thread in pool:
            thread.join()
        best = max(best, threads * CALLS / (time.perf_counter() - start))
    return best


if __name__ == "__main__":
    print(f"{'work':26} " + " ".join(f"{n:>2} threads" for n in (1, 2, 4, 8)))
    for name, work in WORK:
        rates = [rate(work, n) for n in (1, 2, 4, 8)]
        print(f"{name:26} " + " ".join(f"{r:8.0f}/s" for r in rates) + f"   8 threads: {rates[3] / rates[0]:.1f}x one")
