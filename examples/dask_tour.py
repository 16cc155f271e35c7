"""A random Dask array that is the same for every chunking and worker count.

Builds 10**6 gamma values of one plan with two different chunkings, computes
them on a distributed cluster of two workers on this machine (loopback
only), and checks both against the plan filled serially in this process.

    PYTHONPATH=build/release/python /usr/bin/python3 examples/dask_tour.py
"""
import numpy as np
from distributed import Client, LocalCluster

import tarn_rng
import tarn_rng.dask


def main():
    g = tarn_rng.dask.Generator("philox4x32", seed=2026, stream=1)
    coarse = g.gamma(2.0, 3.0, size=(1000, 1000), chunks=(250, 1000))
    fine = g.gamma(2.0, 3.0, size=(1000, 1000), chunks=(333, 77))

    with LocalCluster(n_workers=2, threads_per_worker=1, host="127.0.0.1",
                      dashboard_address=None) as cluster, Client(cluster) as client:
        a, b = client.compute([coarse, fine], sync=True)

    plan = tarn_rng.Plan("philox4x32", 2026, 1, distribution="gamma", params=(2.0, 3.0))
    serial = plan.fill(0, 10**6).reshape(1000, 1000)
    print("chunks %s and %s on 2 workers: the same bits: %s" % (
        coarse.chunksize, fine.chunksize, a.tobytes() == b.tobytes() == serial.tobytes()))
    print("mean %.6f (6 expected), first values %s" % (a.mean(), np.array2string(a[0, :3])))
    assert a.tobytes() == b.tobytes() == serial.tobytes()


# The workers are processes that import this file again: only the main one runs.
if __name__ == "__main__":
    main()
