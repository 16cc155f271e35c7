// The estimate of parallel_pi over MPI ranks: rank r computes the chunks
// c with c mod size = r, every chunk's hits are gathered on rank 0 into
// their own slots and summed there in chunk order, so the printed estimate
// is the same for any number of ranks and the same as parallel_pi's.
//
//   mpirun -np N mpi_pi [--gen NAME] [--seed S] [--chunks C]
//                       [--samples-per-chunk M]
//
// Rank 0 prints; its last line is the estimate with 17 significant digits.
#include <mpi.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pi_chunks.h"

int main(int argc, char** argv) {
  MPI_Init(&argc, &argv);
  int rank = 0;
  int size = 1;
  MPI_Comm_rank(MPI_COMM_WORLD, &rank);
  MPI_Comm_size(MPI_COMM_WORLD, &size);

  // Every rank reads the same command line, so all agree on the plan or
  // all stop.
  pi_example::Plan plan;
  if (!pi_example::parsePlan(argc, argv, false, plan) || !pi_example::checkChunks(plan)) {
    MPI_Finalize();
    return 2;
  }

  std::vector<std::uint64_t> mine(plan.chunks, 0);
  std::vector<double> deviates;
  for (std::uint64_t c = static_cast<std::uint64_t>(rank); c < plan.chunks;
       c += static_cast<std::uint64_t>(size)) {
    mine[c] = pi_example::chunkHits(plan, c, deviates);
  }
  // Each slot is nonzero on one rank at most, so the element-wise sum of
  // the ranks' slots is every chunk's count, exactly.
  std::vector<std::uint64_t> all(rank == 0 ? plan.chunks : 0);
  MPI_Reduce(mine.data(), rank == 0 ? all.data() : nullptr, static_cast<int>(plan.chunks),
             MPI_UINT64_T, MPI_SUM, 0, MPI_COMM_WORLD);
  if (rank == 0) pi_example::report(plan, all, std::to_string(size) + " ranks");
  MPI_Finalize();
  return 0;
}
