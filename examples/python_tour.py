"""A short tour of the Python module: numpy's Generator over a philox4x32
substream, and a saved and restored generator. Run with Debian's Python and
the built package on PYTHONPATH (scripts/demo does both)."""
import pickle

import numpy as np

import tarn_rng

# One seed for the whole computation, one stream per worker, one substream per task.
g = tarn_rng.philox4x32(2026, stream=3)
g.jump_to_substream(5)
gen = np.random.Generator(g)
print("philox4x32, stream 3, substream 5, through numpy:")
print("  random         ", gen.random(3))
print("  standard_normal", gen.standard_normal(3))
print("  integers       ", gen.integers(0, 6, size=8))

# Save the whole generator (checkpoint bytes, or pickle), draw, restore, draw again.
saved = g.save_checkpoint()
first = g.randu(4)
resumed = tarn_rng.load_checkpoint(saved)
again = resumed.randu(4)
print("resumed from %d checkpoint bytes: %s" % (len(saved), "same bits" if np.array_equal(first, again) else "DIFFERENT"))
twin = pickle.loads(pickle.dumps(resumed))
twin.jump_to_substream(7)
resumed.jump_to_substream(7)
print("pickled copy after a jump:", "same bits" if twin.randu() == resumed.randu() else "DIFFERENT")

for name in tarn_rng.generator_names():
    print("  %-13s %.17f" % (name, tarn_rng.create(name, 42).randu()))
