"""A short typed use of the package: test_typing.py runs mypy over it and
over the README's Python example."""
import numpy as np

import tarn_rng

g = tarn_rng.philox4x32(7, stream=3)
gen = np.random.Generator(g)
x = gen.standard_normal(5)
ours = tarn_rng.Generator(g)
y = ours.gamma(2.0, size=5) + ours.normal([0.0, 1.0])
z: float = ours.gamma(2.0)
k: int = ours.poisson(3.0)
h = tarn_rng.create("mrg32k3a", 1, 2)
h.jump_to_substream(3)
children = h.spawn(2)
children[0].advance(5)
w = np.random.default_rng(tarn_rng.mt19937ar(1)).integers(0, 10, 3)
t = tarn_rng.default_rng("threefry4x64", seed=3).integers(0, 100, size=4)
