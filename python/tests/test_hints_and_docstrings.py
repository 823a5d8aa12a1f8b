"""The package as a host's tools read it: its type hints (mypy, strict) and its docstring examples."""

import os
import subprocess
import sys

GOOD = '''
import korvexa

png: bytes = korvexa.draw("EAN-13", "590123412345", format="png", dpi=300, achk=True)
elements: str = korvexa.pattern(8, b"ABC", msize=-10)
for entry in korvexa.symbologies():
    code: int = entry.code
    if entry.nominal_size is not None:
        width: int = entry.nominal_size[0]
symbol = korvexa.Symbol("Code 128", "Korvexa")
text: str = symbol.text
try:
    korvexa.check_gs1("(01)09501101530003")
except korvexa.Error as error:
    errcode: int = error.errcode
    detail: str | None = error.detail
'''

BAD = '''
import korvexa

korvexa.draw("EAN-13", 590123412345)
korvexa.symbologies()[0].name + 1
'''


def mypy(tmp_path, source):
    sample = tmp_path / "host.py"
    sample.write_text(source)
    package = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    return subprocess.run([sys.executable, "-m", "mypy", "--strict", "--no-incremental", "--cache-dir", os.devnull,
                           str(sample), os.path.join(package, "korvexa")],
                          capture_output=True, text=True, env={**os.environ, "MYPYPATH": package})


def test_the_package_and_a_host_using_it_check(tmp_path):
    checked = mypy(tmp_path, GOOD)
    assert checked.returncode == 0, checked.stdout


def test_wrong_use_is_found(tmp_path):
    checked = mypy(tmp_path, BAD)
    assert 'Argument 2 to "draw" has incompatible type "int"' in checked.stdout
    assert 'Unsupported operand types for + ("str" and "int")' in checked.stdout


def test_the_docstring_examples_run():
    import doctest

    import korvexa

    failed, tried = doctest.testmod(korvexa, extraglobs={"korvexa": korvexa})
    assert (failed, tried > 5) == (0, True)


def test_help_shows_the_examples_as_written():
    # A docstring example shows what to type: an escape such as \x89 must reach help() as written,
    # not as the invisible character it stands for.
    import pydoc

    import korvexa

    shown = pydoc.plaintext.document(korvexa)
    assert "b'\\x89PNG'" in shown
    assert all(c.isprintable() or c in "\n\t" for c in shown)
