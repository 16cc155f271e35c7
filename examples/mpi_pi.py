"""The estimate of examples/mpi_pi over mpi4py, the Python package and numpy.

The same plan as the C++ programs: chunk c is substream c of one stream of a
stream generator; sample i of a chunk takes deviates 2i and 2i+1 of that
substream and is a hit when u*u + v*v < 1.0. Here the deviates come through
numpy: Generator(g).random() returns the generator's randu deviates
themselves, and numpy squares and adds them as IEEE doubles, one rounding
per operation, as the C++ loop does. Rank r takes the chunks c with
c mod size = r; rank 0 sums the per-chunk counts in chunk order and prints
the same lines as the C++ programs, the estimate last with 17 significant
digits.

    mpirun -np N python3 examples/mpi_pi.py [--gen NAME] [--seed S]
                                           [--chunks C] [--samples-per-chunk M]
"""
import argparse
import sys

import numpy as np
from mpi4py import MPI

import tarn_rng

BATCH = 4096  # samples per draw


def chunk_hits(name, seed, c, samples):
    g = tarn_rng.create(name, seed)
    g.jump_to_substream(c)
    draws = np.random.Generator(g)
    hits = 0
    done = 0
    while done < samples:
        m = min(BATCH, samples - done)
        u = draws.random(2 * m)
        x = u[0::2]
        y = u[1::2]
        hits += int(np.count_nonzero(x * x + y * y < 1.0))
        done += m
    return hits


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--gen", default="philox4x32")
    parser.add_argument("--seed", type=int, default=0)
    parser.add_argument("--chunks", type=int, default=64)
    parser.add_argument("--samples-per-chunk", type=int, default=1 << 20)
    args = parser.parse_args()
    comm = MPI.COMM_WORLD
    rank, size = comm.Get_rank(), comm.Get_size()

    probe = tarn_rng.create(args.gen, args.seed)
    if not hasattr(probe, "jump_to_substream"):
        if rank == 0:
            print(f"{args.gen} has no substreams", file=sys.stderr)
        return 2
    if not 0 < args.chunks <= min(probe.num_substreams, 1 << 24) or args.samples_per_chunk <= 0:
        if rank == 0:
            print("bad --chunks or --samples-per-chunk", file=sys.stderr)
        return 2

    mine = np.zeros(args.chunks, dtype=np.uint64)
    for c in range(rank, args.chunks, size):
        mine[c] = chunk_hits(args.gen, args.seed, c, args.samples_per_chunk)
    # Each slot is nonzero on one rank at most: the element-wise sum is
    # every chunk's count, exactly.
    every = np.zeros_like(mine) if rank == 0 else None
    comm.Reduce(mine, every, op=MPI.SUM, root=0)
    if rank == 0:
        total = 0
        for h in every:  # in chunk order
            total += int(h)
        samples = float(args.chunks) * float(args.samples_per_chunk)
        print(f"generator {args.gen}, seed {args.seed}, {args.chunks} chunks of "
              f"{args.samples_per_chunk} samples, {size} ranks")
        print(f"hits {total}")
        print(f"{4.0 * float(total) / samples:.17g}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
