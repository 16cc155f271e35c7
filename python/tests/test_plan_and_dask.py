"""Plans of whole arrays and the Dask arrays built on them: the same bits for
every range, chunking, scheduler and number of workers."""
import pickle

import numpy as np
import pytest

import tarn_rng

B = 64  # a small block, so that the arrays here cross many blocks
GENERATORS = ["philox4x32", "mrg32k3a", "mlfg6331_64"]


def blocked_definition(name, distribution, params, n, block=B, seed=5, stream=2):
    """The array by its definition: block j is the sampler's values from the
    start of substream j."""
    g = tarn_rng.create(name, seed, stream)
    gen = tarn_rng.Generator(g)
    method, args = {"standardNormal": ("standard_normal", ()), "gamma": ("gamma", params),
                    "poisson": ("poisson", params)}[distribution]
    parts = []
    for j in range(0, (n + block - 1) // block):
        g.jump_to_substream(j)
        parts.append(np.asarray(getattr(gen, method)(*args, size=min(block, n - j * block))))
    return np.concatenate(parts)


@pytest.mark.parametrize("name", GENERATORS)
def test_plan_ranges_are_slices_of_the_one_array(name):
    plan = tarn_rng.Plan(name, 5, 2)
    whole = tarn_rng.create(name, 5, 2).randu(1000)
    assert plan.fill(0, 1000).tobytes() == whole.tobytes()
    for first, count in [(0, 0), (0, 1), (999, 1), (63, 2), (64, 64), (130, 600)]:
        assert plan.fill(first, count).tobytes() == whole[first:first + count].tobytes()
    normals = tarn_rng.Plan(name, 5, 2, distribution="standardNormal", block=B)
    want = blocked_definition(name, "standardNormal", (), 1000)
    for first, count in [(0, 1000), (1, 63), (63, 2), (64, 64), (100, 777)]:
        assert normals.fill(first, count).tobytes() == want[first:first + count].tobytes()
    assert normals.fill(0, 1000, threads=7).tobytes() == want.tobytes()
    counts = tarn_rng.Plan(name, 5, 2, distribution="poisson", params=(4.5,), block=B)
    assert counts.dtype == np.uint64
    np.testing.assert_array_equal(counts.fill(10, 500).astype(np.int64),
                                  blocked_definition(name, "poisson", (4.5,), 510)[10:])


@pytest.mark.parametrize("kwargs,message", [
    (dict(generator="mt19937ar"), "refuses"),
    (dict(generator="philox4x32", distribution="gamma", params=(-1.0, 1.0)), "refuses"),
    (dict(generator="philox4x32", distribution="nosuch"), "refuses"),
    (dict(generator="philox4x32", block=0), "refuses"),
    (dict(generator="philox4x32", seed=True), "seed"),
    (dict(generator="philox4x32", stream=-1), "stream"),
])
def test_bad_plans_are_refused(kwargs, message):
    with pytest.raises(ValueError, match=message):
        tarn_rng.Plan(**kwargs)


def test_a_range_past_the_end_is_refused_and_plans_pickle():
    plan = tarn_rng.Plan("philox4x32", 1)
    out = np.full(2, 7.0)
    with pytest.raises(ValueError, match="past"):
        plan.fill(2**64 - 1, out=out)
    assert out.tolist() == [7.0, 7.0]
    assert pickle.loads(pickle.dumps(plan)) == plan
    with pytest.raises(AttributeError):
        plan.seed = 2


dask = pytest.importorskip("dask")
import dask.array as da  # noqa: E402

import tarn_rng.dask as tdask  # noqa: E402

N = 3 * B + 17
IRREGULAR = (5, 1, 60, 3, 64, 65, 1, 10, N - 209)
CHUNKINGS = [1, 7, B - 1, B, B + 1, IRREGULAR]
DRAWS = [("random", ()), ("standard_normal", ()), ("gamma", (0.8, 2.0)), ("poisson", (6.0,))]


def reference(name, method, args, size):
    plan = {"random": ("randu", ()), "standard_normal": ("standardNormal", ()),
            "gamma": ("gamma", args), "poisson": ("poisson", args)}[method]
    values = tarn_rng.Plan(name, 5, 2, distribution=plan[0], params=plan[1], block=B).fill(0, size)
    return values.astype(np.int64) if values.dtype == np.uint64 else values


@pytest.mark.parametrize("name", GENERATORS)
@pytest.mark.parametrize("method,args", DRAWS)
def test_every_chunking_gives_the_same_array(name, method, args):
    g = tdask.Generator(name, seed=5, stream=2, block=B)
    want = reference(name, method, args, N)
    if method == "random":
        assert want.tobytes() == tarn_rng.create(name, 5, 2).randu(N).tobytes()
    for chunks in CHUNKINGS:
        a = getattr(g, method)(*args, size=N, chunks=chunks)
        assert a.compute(scheduler="synchronous").tobytes() == want.tobytes(), chunks
    flat2d = getattr(g, method)(*args, size=(N // 7, 7), chunks=(9, 3)).compute()
    assert flat2d.reshape(-1).tobytes() == want[:N // 7 * 7].tobytes()


def test_every_scheduler_gives_the_same_array():
    g = tdask.Generator("mrg32k3a", seed=5, stream=2, block=B)
    want = reference("mrg32k3a", "gamma", (0.8, 2.0), N)
    a = g.gamma(0.8, 2.0, size=N, chunks=B - 1)
    for scheduler in ("synchronous", "threads", "processes"):
        assert a.compute(scheduler=scheduler).tobytes() == want.tobytes(), scheduler


def test_the_graph_holds_only_the_plan_and_ranges():
    g = tdask.Generator("philox4x32", seed=5, stream=2, block=B)
    a = g.standard_normal(size=(40, 50), chunks=(7, 11))
    graph = dict(a.__dask_graph__())
    assert len(graph) == a.npartitions
    assert len(pickle.dumps(graph)) < 600 * a.npartitions
    for task in graph.values():
        assert not any(isinstance(x, tarn_rng.CoreRNG) for x in task)
    with pytest.raises(ValueError, match="gamma"):
        g.gamma(-1.0, size=10)
    with pytest.raises(ValueError, match="scalars"):
        g.normal([0.0, 1.0], size=10)


distributed = pytest.importorskip("distributed")


def test_a_local_cluster_of_one_to_six_workers_gives_the_same_array():
    g = tdask.Generator("mlfg6331_64", seed=5, stream=2, block=B)
    want = reference("mlfg6331_64", "poisson", (6.0,), N)
    a = g.poisson(6.0, size=N, chunks=IRREGULAR)
    for workers in range(1, 7):
        with distributed.LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                                      host="127.0.0.1", dashboard_address=None) as cluster, \
                distributed.Client(cluster) as client:
            assert client.compute(a).result().tobytes() == want.tobytes(), workers
