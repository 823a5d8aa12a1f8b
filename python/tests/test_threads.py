"""Many threads at once: each drawing's bytes are those one thread draws alone, whatever the
other threads draw at the same time and at whatever resolution."""

import random
import threading

import korvexa

JOBS = [
    ("EAN-13", "590123412345", "png", 300, {}),
    ("EAN-13", "590123412345", "png", 600, {}),
    ("Code 128", "Korvexa 128", "gif", 203, dict(rect=(0, 0, 5000, 1500))),
    ("Code 39", "THREADS", "bmp", 150, dict(achk=True)),
    ("GS1-128", "(01)09501101530003(17)250101", "pcx", 300, dict(rect=(0, 0, 7000, 2000))),
    ("Databar Omnidir", "(01)09501101530003", "svg", 600, {}),
    ("RM4SCC", "SN34RD1A", "eps", 300, dict(achk=True, nompc=100)),
    ("ITF-14", "1540014128876", "wmf", 300, dict(bsize=100)),
    ("UPC-A", "03600029145", "png", 1200, dict(fcolour="000080")),
    ("Code 93", "KORVEXA-93", "png", 300, dict(achk=True, orien=1, rect=(0, 0, 1500, 5000))),
]


def test_threads_draw_the_bytes_one_thread_draws():
    alone = [korvexa.draw(s, d, f, dpi, **o) for s, d, f, dpi, o in JOBS]
    elements = [korvexa.pattern(s, d, **o) for s, d, _, _, o in JOBS]
    failures = []

    def worker(seed):
        order = list(range(len(JOBS))) * 4
        random.Random(seed).shuffle(order)
        for i in order:
            symbology, data, format, dpi, options = JOBS[i]
            if korvexa.draw(symbology, data, format, dpi, **options) != alone[i]:
                failures.append(f"{symbology} {format} at {dpi} dpi")
            if korvexa.pattern(symbology, data, **options) != elements[i]:
                failures.append(f"{symbology} pattern")

    threads = [threading.Thread(target=worker, args=(seed,)) for seed in range(8)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert failures == []


def test_errors_on_threads_are_their_own():
    raised = {}

    def worker(name, data):
        try:
            korvexa.draw("EAN-13", data, "png", 300)
        except korvexa.Error as error:
            raised[name] = (error.errcode, error.detail)

    threads = [threading.Thread(target=worker, args=(str(n), data))
               for n, data in enumerate(["5901234123458", "59012341234", "590123412345"] * 8)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    for n, (errcode, detail) in raised.items():
        assert (errcode, "check digit" in detail) == ((9, True) if int(n) % 3 == 0 else (1, False))
    assert len(raised) == 16


def test_a_drawing_at_another_resolution_waits_for_the_ones_drawing():
    import ctypes

    from korvexa import _resolution
    from korvexa._library import byref, lib

    sizes = {}

    def draw(dpi):
        sizes[dpi] = len(korvexa.draw("Code 39", "WAIT", "bmp", dpi))

    with _resolution.at(300):  # a drawing at 300 dpi in progress
        other = threading.Thread(target=draw, args=(600,))
        same = threading.Thread(target=draw, args=(300,))
        other.start()
        same.start()
        same.join()  # one at the same resolution runs meanwhile
        x, y = ctypes.c_int32(), ctypes.c_int32()
        lib.GetDpi(byref(x), byref(y))
        assert (x.value, y.value, other.is_alive()) == (300, 300, True)
    other.join()
    alone = {dpi: len(korvexa.draw("Code 39", "WAIT", "bmp", dpi)) for dpi in (300, 600)}
    assert sizes == alone
