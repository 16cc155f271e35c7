"""Dask arrays on plans against the library's own parallel fill (not a test).

10**9 uniforms (the generator's own deviates), summed: as a Dask array of
chunks of 2**24 on a LocalCluster of 6 worker processes (one thread each,
loopback only), and by Plan.fill on 6 C++ threads in slices of 2**24,
summed in this process. Prints seconds and their ratio.

Usage: PYTHONPATH=<build>/python /usr/bin/python3 bench_dask.py [TOTAL]
"""
import sys
import time

from distributed import Client, LocalCluster

import tarn_rng
import tarn_rng.dask

SLICE = 1 << 24


def main():
    total = int(float(sys.argv[1])) if len(sys.argv) > 1 else 10**9
    plan = tarn_rng.Plan("philox4x32", 2026, 0)
    start = time.perf_counter()
    s = 0.0
    for first in range(0, total, SLICE):
        s += float(plan.fill(first, min(SLICE, total - first), threads=6).sum())
    threads = time.perf_counter() - start

    g = tarn_rng.dask.Generator("philox4x32", seed=2026, stream=0)
    a = g.random(total, chunks=SLICE).sum()
    with LocalCluster(n_workers=6, threads_per_worker=1, host="127.0.0.1",
                      dashboard_address=None) as cluster, Client(cluster) as client:
        client.compute(g.random(6 * SLICE, chunks=SLICE).sum()).result()  # warm the workers
        start = time.perf_counter()
        d = client.compute(a).result()
        dask_time = time.perf_counter() - start
    print("10^9 uniforms summed: parallelFill on 6 threads %.2f s, Dask on 6 workers %.2f s, "
          "ratio %.2f (sums %.6f, %.6f)" % (threads, dask_time, dask_time / threads, s, d))


if __name__ == "__main__":
    main()
