# The package re-exports the extension; its names are typed there.
from ._tarn_rng import *
from ._tarn_rng import __version__ as __version__
