"""The stubs type-check a typed use of the package and the README's Python
example under mypy (Debian's python3-mypy)."""
import os
import pathlib
import re
import subprocess
import sys

import pytest

import tarn_rng

HERE = pathlib.Path(__file__).resolve().parent
README = HERE.parent.parent / "README.md"


@pytest.mark.skipif(subprocess.run([sys.executable, "-m", "mypy", "--version"],
                                   capture_output=True).returncode != 0,
                    reason="mypy is not installed (scripts/deps installs python3-mypy)")
def test_mypy_passes_on_typed_use_and_the_readme(tmp_path):
    blocks = re.findall(r"```python\n(.*?)```", README.read_text(), re.S)
    assert blocks, "the README has a Python example"
    example = tmp_path / "readme_example.py"
    example.write_text("\n".join(blocks))
    package = pathlib.Path(tarn_rng.__file__).resolve().parent.parent
    env = dict(os.environ, MYPYPATH=str(package))
    done = subprocess.run(
        [sys.executable, "-m", "mypy", "--no-incremental", "--cache-dir", str(tmp_path / "cache"),
         str(HERE / "typed_use.py"), str(example)],
        capture_output=True, text=True, env=env)
    assert done.returncode == 0, done.stdout + done.stderr
