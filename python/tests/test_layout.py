"""The package's copy of the C structures, field by field against what the C compiler makes of
korvexa.h."""

import ctypes
import os
import subprocess

import pytest

from korvexa._library import BarParams, LogFont, Point, Rect, Size


@pytest.mark.parametrize(
    "structure, c_name", [(BarParams, "BarParams"), (LogFont, "KvxLOGFONTA"), (Rect, "KvxRECT"),
                          (Point, "KvxPOINT"), (Size, "KvxSIZE")]
)
def test_structures_as_the_header_lays_them_out(structure, c_name, tmp_path):
    fields = [name for name, *_ in structure._fields_]
    lines = [f'printf("%zu %zu\\n", sizeof({c_name}), (size_t)0);']
    lines += [f'printf("%zu %zu\\n", offsetof({c_name}, {f}), sizeof(((({c_name} *)0)->{f})));' for f in fields]
    source = tmp_path / "layout.c"
    source.write_text(
        "#include <stddef.h>\n#include <stdio.h>\n#include <korvexa.h>\nint main(void) {\n"
        + "\n".join(lines) + "\nreturn 0;\n}\n"
    )
    program = tmp_path / "layout"
    subprocess.run(["cc", "-std=c99", "-I", os.environ["KORVEXA_INCLUDE"], "-o", program, source], check=True)
    told = [tuple(map(int, line.split())) for line in subprocess.run([program], capture_output=True, check=True,
                                                                       text=True).stdout.splitlines()]
    assert told[0][0] == ctypes.sizeof(structure)
    ours = [(getattr(structure, f).offset, getattr(structure, f).size) for f in fields]
    assert dict(zip(fields, told[1:])) == dict(zip(fields, ours))
