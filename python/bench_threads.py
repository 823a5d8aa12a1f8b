#!/usr/bin/env python3
"""Symbols per second from Python on 1 to 8 threads, and on 8 processes: what releasing the GIL
around the library's drawing gives, for small and for large drawings. Best of several rounds
(the machine is shared); it measures, it tests nothing.

    KORVEXA_LIBRARY=build/src/libkorvexa.so.1 PYTHONPATH=python python3 python/bench_threads.py
"""

import concurrent.futures
import threading
import time

import korvexa


def small_png():
    return korvexa.draw("EAN-13", "590123412345", "png", 300)


def large_png():
    return korvexa.draw("EAN-13", "590123412345", "png", 1200, rect=(0, 0, 7800, 5400))


def element_string():
    return korvexa.pattern("Code 128", "Korvexa 128")


WORK = [("PNG EAN-13 300 dpi", small_png, 400), ("PNG EAN-13 1200 dpi, 78 x 54 mm", large_png, 40),
        ("element string Code 128", element_string, 2000)]
ROUNDS = 5


def threads_rate(work, threads, calls):
    def run():
        for _ in range(calls):
            work()

    best = 0.0
    for _ in range(ROUNDS):
        pool = [threading.Thread(target=run) for _ in range(threads)]
        start = time.perf_counter()
        for thread in pool:
            thread.start()
        for thread in pool:
            thread.join()
        best = max(best, threads * calls / (time.perf_counter() - start))
    return best


def _call(work):
    return len(work())


def processes_rate(work, processes, calls):
    best = 0.0
    with concurrent.futures.ProcessPoolExecutor(processes) as pool:
        list(pool.map(_call, [work] * processes))  # started and loaded
        for _ in range(ROUNDS):
            start = time.perf_counter()
            list(pool.map(_call, [work] * (processes * calls), chunksize=calls))
            best = max(best, processes * calls / (time.perf_counter() - start))
    return best


if __name__ == "__main__":
    print(f"{'work':32}" + "".join(f"{f'{n} threads':>12}" for n in (1, 2, 4, 8)) + f"{'8 processes':>14}")
    for name, work, calls in WORK:
        rates = [threads_rate(work, n, calls) for n in (1, 2, 4, 8)]
        print(f"{name:32}" + "".join(f"{r:10.0f}/s" for r in rates) + f"{processes_rate(work, 8, calls):12.0f}/s")
