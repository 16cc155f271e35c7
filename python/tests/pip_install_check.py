"""pip install --no-build-isolation of python/ into a fresh venv of Debian's
Python with its site packages (numpy), offline, then an import and a draw
against a published value. Usage: pip_install_check.py WORK_DIR"""
import os
import shutil
import subprocess
import sys
from pathlib import Path

work = Path(sys.argv[1]).resolve()
source = Path(__file__).resolve().parents[1]
shutil.rmtree(work, ignore_errors=True)
work.mkdir(parents=True)
venv = work / "venv"
subprocess.run(["/usr/bin/python3", "-m", "venv", "--system-site-packages", str(venv)], check=True)
python = venv / "bin" / "python"
env = dict(os.environ, PIP_NO_INDEX="1", PIP_DISABLE_PIP_VERSION_CHECK="1",
           TARN_RNG_CMAKE_BUILD_DIR=str(work / "cmake"))
# Build in a copy of the package so the checkout gets no build/ or egg-info.
tree = work / "src"
shutil.copytree(source, tree / "python", ignore=shutil.ignore_patterns("build", "*.egg-info", "__pycache__"))
for part in ("CMakeLists.txt", "cmake", "include", "src", "tools", "examples", "fortran", "gsl"):
    origin = source.parent / part
    if origin.is_dir():
        shutil.copytree(origin, tree / part)
    elif origin.exists():
        shutil.copy(origin, tree / part)
subprocess.run([str(python), "-m", "pip", "install", "--no-index", "--no-build-isolation",
                "--no-deps", str(tree / "python")], check=True, env=env, cwd=work)
check = """
import numpy, tarn_rng
g = tarn_rng.mt19937ar(0, full_precision=False)
assert g.randu() == (3499211612 + 0.5) * 2.0**-32
assert tarn_rng.__file__.startswith(%r)
assert isinstance(g, numpy.random.BitGenerator)
assert tarn_rng.Generator(g).integers(0, 10, 3).shape == (3,)
print(numpy.random.Generator(tarn_rng.philox4x32(7, stream=3)).random(3))
""" % str(venv)
subprocess.run([str(python), "-c", check], check=True, cwd=work)
print("pip install check: passed")
