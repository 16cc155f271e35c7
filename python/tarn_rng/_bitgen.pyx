# cython: language_level=3
"""numpy's BitGenerator as the base of tarn_rng's generators.

Each object holds one of the library's generator objects (the extension
tarn_rng._tarn_rng) and hands numpy the five fields of that object's own
bitgen_t: numpy then draws from the generator's own position, under its own
lock, with no copy of its state and no value read ahead.
"""
from cpython.pycapsule cimport PyCapsule_GetPointer
from numpy.random.bit_generator cimport BitGenerator, bitgen_t


cdef class NumpyBitGenerator(BitGenerator):
    cdef readonly object _tarn_rng_core
    # Keeps the generator object alive as long as numpy may read its fields.
    cdef object _core_capsule

    def __init__(self, core):
        cdef bitgen_t* source
        BitGenerator.__init__(self, 0)
        self._tarn_rng_core = core
        self._core_capsule = core.capsule
        source = <bitgen_t*>PyCapsule_GetPointer(self._core_capsule, "BitGenerator")
        self._bitgen = source[0]
        self.lock = core.lock
