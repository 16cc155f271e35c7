"""The count samplers against scipy.stats pmfs (cases for fit.py): binned
chi-square on every method and both sides of every switch.

Switches: poisson inversion below mean 10, PTRS from 10; binomial on
p' = min(p, 1 - p), inversion below trials p' = 10, BTRS from 10 (its
recurrence within 15 of the mode, its logarithmic test beyond, both
within the (1000, 0.5) and (40, 0.3) cases); hypergeometric on the reduced
problem (the smaller colour, the smaller of sample and complement),
inversion for a support of at most 31 values, HRUA beyond; zipf's values
beyond a cut are lumped into one bin (its tail is too wide to bin).

Broken branches these cases catch (each checked once by editing the
source; p-values against alpha 1e-4):
- PTRS's quick-accept bound us >= 0.07 loosened to 0.03: poisson(10),
  (37.5) and (10000) all p = 0;
- PTRS's lq = L + 1 made L + 1.001: poisson(10000) p = 1e-77,
  poisson(3e7) p = 0;
- BTRS's mirror dropped: binomial(1000, 0.97) p = 0;
- BTRS's recurrence below the mode starting one term late: binomial(20,
  0.5) and (40, 0.3) p = 0;
- BTRS's ratio beyond 15 taken to the power 1.05: binomial(1000, 0.5)
  p = 3e-31 (a 2% error there is below what 2e5 values see: most values
  come from the quick-accept branch);
- HRUA's centre a offset by one: hypergeometric(31, 70, 60) p = 2e-55,
  (100, 200, 40) p = 4e-48; its gathered log1p term off by 1%:
  hypergeometric(100, 200, 40) p = 6e-7;
- the binomial table's ratio with s made 1.01 s: binomial(20, 0.49)
  p = 2e-16; Kemp's q tested as 0.99 q: logSeries(0.9) p = 2e-5;
- zipf's candidates clamped at 1000 instead of 2^64: zipf(1.5) p = 0.
"""
import numpy as np
from scipy import stats


def clamped(dist, cut):
    """dist with every value >= cut lumped at cut, for a tail too wide to
    bin; the values go through np.minimum(v, cut)."""
    ks = np.arange(int(dist.support()[0]), cut)
    pk = np.append(dist.pmf(ks), dist.sf(cut - 1))
    return stats.rv_discrete(values=(np.append(ks, cut), pk))


def counts(sampler, params, dist, **extra):
    case = {"sampler": sampler, "params": params, "dist": dist, "test": "chi2"}
    case.update(extra)
    return case


CASES = [
    counts("poisson", [0.5], stats.poisson(0.5)),
    counts("poisson", [9.99], stats.poisson(9.99)),
    counts("poisson", [10.0], stats.poisson(10.0)),
    counts("poisson", [37.5], stats.poisson(37.5)),
    counts("poisson", [10000.0], stats.poisson(10000.0)),
    counts("poisson", [3e7], stats.poisson(3e7), n=300000),
    counts("poisson", [2.5], stats.poisson(2.5), generator="mcg16807"),
    counts("poisson", [25.0], stats.poisson(25.0), generator="shr3cong"),

    counts("binomial", [1, 0.5], stats.binom(1, 0.5)),
    counts("binomial", [10, 0.3], stats.binom(10, 0.3)),
    counts("binomial", [20, 0.49], stats.binom(20, 0.49)),   # 9.8: inversion
    counts("binomial", [20, 0.5], stats.binom(20, 0.5)),     # 10: BTRS
    counts("binomial", [20, 0.51], stats.binom(20, 0.51)),   # mirrored inversion
    counts("binomial", [40, 0.3], stats.binom(40, 0.3)),
    counts("binomial", [1000, 0.5], stats.binom(1000, 0.5)),
    counts("binomial", [1000, 0.97], stats.binom(1000, 0.97)),  # mirrored BTRS
    counts("binomial", [1000000, 0.4], stats.binom(1000000, 0.4)),
    counts("binomial", [1000000000, 1e-3], stats.binom(1000000000, 1e-3)),
    counts("binomial", [1000000000, 1e-9], stats.binom(1000000000, 1e-9)),
    counts("binomial", [50, 0.999], stats.binom(50, 0.999)),
    counts("binomial", [300, 0.2], stats.binom(300, 0.2), generator="mrg32k3a"),

    counts("bernoulli", [0.3], stats.bernoulli(0.3), dtype="uint8"),

    counts("geometric", [0.3], stats.geom(0.3)),
    counts("geometric", [0.9], stats.geom(0.9)),
    counts("geometric", [1e-3], stats.geom(1e-3)),
    counts("geometric", [0.999999], stats.geom(0.999999)),

    counts("hypergeometric", [15, 15, 10], stats.hypergeom(30, 15, 10)),
    counts("hypergeometric", [5, 1000, 200], stats.hypergeom(1005, 5, 200)),
    counts("hypergeometric", [30, 70, 60], stats.hypergeom(100, 30, 60)),    # top 30: table
    counts("hypergeometric", [31, 70, 60], stats.hypergeom(101, 31, 60)),    # top 31: HRUA
    counts("hypergeometric", [100, 200, 40], stats.hypergeom(300, 100, 40)),
    counts("hypergeometric", [200, 100, 250], stats.hypergeom(300, 200, 250)),  # swapped, complement
    counts("hypergeometric", [40, 1000000, 1000], stats.hypergeom(1000040, 40, 1000)),
    counts("hypergeometric", [1000000, 1000000, 100000],
           stats.hypergeom(2000000, 1000000, 100000)),
    counts("hypergeometric", [10**9, 3 * 10**9, 10**9], stats.hypergeom(4 * 10**9, 10**9, 10**9)),

    counts("logSeries", [0.1], stats.logser(0.1)),
    counts("logSeries", [0.5], stats.logser(0.5)),
    counts("logSeries", [0.9], stats.logser(0.9)),
    counts("logSeries", [0.999], clamped(stats.logser(0.999), 3000),
           transform=lambda v: np.minimum(v, 3000)),

    counts("zipf", [1.5], clamped(stats.zipf(1.5), 2000), transform=lambda v: np.minimum(v, 2000)),
    counts("zipf", [2.0], clamped(stats.zipf(2.0), 2000), transform=lambda v: np.minimum(v, 2000)),
    counts("zipf", [4.0], clamped(stats.zipf(4.0), 200), transform=lambda v: np.minimum(v, 200)),
    counts("zipf", [1.001], clamped(stats.zipf(1.001), 1000),
           transform=lambda v: np.minimum(v, 1000)),

    counts("negativeBinomial", [0.5, 0.3], stats.nbinom(0.5, 0.3)),
    counts("negativeBinomial", [5.0, 0.5], stats.nbinom(5.0, 0.5)),
    counts("negativeBinomial", [100.0, 0.2], stats.nbinom(100.0, 0.2)),
]

# The noncentral families are continuous: KS against scipy's cdf.
CASES += [
    {"sampler": "noncentralChiSquare", "params": [3.0, 2.0], "dist": stats.ncx2(3.0, 2.0)},
    {"sampler": "noncentralChiSquare", "params": [0.5, 30.0], "dist": stats.ncx2(0.5, 30.0)},
    {"sampler": "noncentralChiSquare", "params": [4.0, 0.0], "dist": stats.chi2(4.0)},
    {"sampler": "noncentralF", "params": [3.0, 7.0, 2.5], "dist": stats.ncf(3.0, 7.0, 2.5)},
]
