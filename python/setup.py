"""Builds the extension tarn_rng._tarn_rng with the repository's CMake
build: the library as a static, position-independent archive linked into
the module, so the installed package needs no libtarn_rng.so beside it."""

import os
import re
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent


def version():
    text = (ROOT / "CMakeLists.txt").read_text()
    return re.search(r"project\(tarn_rng\s+VERSION\s+([0-9.]+)", text).group(1)


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        # TARN_RNG_CMAKE_BUILD_DIR keeps the CMake tree out of the source
        # checkout (the CTest of this install sets it).
        build = Path(os.environ.get("TARN_RNG_CMAKE_BUILD_DIR", Path(self.build_temp) / "cmake"))
        target = Path(self.get_ext_fullpath(ext.name)).resolve()
        subprocess.run(
            ["cmake", "-S", str(ROOT), "-B", str(build), "-G", "Ninja",
             "-DCMAKE_BUILD_TYPE=Release",
             "-DBUILD_SHARED_LIBS=OFF", "-DCMAKE_POSITION_INDEPENDENT_CODE=ON",
             "-DBUILD_TESTING=OFF", "-DTARN_RNG_BUILD_EXAMPLES=OFF",
             "-DTARN_RNG_BUILD_TOOLS=OFF", "-DTARN_RNG_INSTALL=OFF",
             "-DTARN_RNG_BUILD_PYTHON=ON",
             # The Fortran module and the GSL types are no part of the wheel.
             "-DTARN_RNG_BUILD_FORTRAN=OFF", "-DTARN_RNG_BUILD_GSL=OFF",
             f"-DPython3_EXECUTABLE={sys.executable}"],
            check=True)
        subprocess.run(["cmake", "--build", str(build), "--target", "tarn_rng_python"], check=True)
        module = ext.name.rsplit(".", 1)[1]
        built = next((build / "python" / "tarn_rng").glob(module + ".*.so"))
        target.parent.mkdir(parents=True, exist_ok=True)
        self.copy_file(str(built), str(target))


setup(
    version=version(),
    # _bitgen, the numpy BitGenerator base, is built by the same CMake target.
    ext_modules=[Extension("tarn_rng._tarn_rng", sources=[]),
                 Extension("tarn_rng._bitgen", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
)
