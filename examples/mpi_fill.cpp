// One array of a plan (tarn_rng/plan.h) filled over MPI ranks: rank r fills
// its slice [r N / size, (r + 1) N / size) on its own, the slices are
// gathered on rank 0, and rank 0 checks them against the whole array filled
// by itself alone. The printed hash is the array's, the same for any number
// of ranks.
//
//   mpirun -np R mpi_fill [--gen NAME] [--seed S] [--count N] [--block B]
//
// Rank 0 prints "same bits" and the hash, or the first differing element.
#include <mpi.h>

#include <tarn_rng/plan.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool option(int argc, char** argv, const char* name, std::string& value) {
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], name) == 0) {
      value = argv[i + 1];
      return true;
    }
  }
  return false;
}

std::uint64_t hashOf(const std::vector<double>& v) {
  std::uint64_t h = 1469598103934665603u;
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(v.data());
  for (std::size_t i = 0; i < v.size() * sizeof(double); ++i) {
    h ^= bytes[i];
    h *= 1099511628211u;
  }
  return h;
}

}  // namespace

int main(int argc, char** argv) {
  MPI_Init(&argc, &argv);
  int rank = 0, size = 1;
  MPI_Comm_rank(MPI_COMM_WORLD, &rank);
  MPI_Comm_size(MPI_COMM_WORLD, &size);

  tarn_rng::Plan plan;
  plan.generator = "philox4x32";
  plan.distribution = "standardNormal";
  std::string text;
  std::uint64_t count = 1000003;
  if (option(argc, argv, "--gen", text)) plan.generator = text;
  if (option(argc, argv, "--seed", text)) plan.seed = static_cast<tarn_rng::uint32>(std::strtoul(text.c_str(), nullptr, 10));
  if (option(argc, argv, "--count", text)) count = std::strtoull(text.c_str(), nullptr, 10);
  if (option(argc, argv, "--block", text)) plan.block = std::strtoull(text.c_str(), nullptr, 10);
  // Counts travel as int in MPI: keep every slice below 2^31 values.
  if (tarn_rng::checkPlan(plan) != tarn_rng::noError || count == 0 ||
      count / static_cast<std::uint64_t>(size) >= (std::uint64_t{1} << 31)) {
    if (rank == 0) std::fprintf(stderr, "mpi_fill: bad plan or count\n");
    MPI_Finalize();
    return 2;
  }

  const auto begin = [&](int r) { return count * static_cast<std::uint64_t>(r) / static_cast<std::uint64_t>(size); };
  std::vector<double> slice(begin(rank + 1) - begin(rank));
  if (tarn_rng::fill(plan, begin(rank), slice.size(), slice.data()) != tarn_rng::noError) std::abort();

  std::vector<int> counts(size), offsets(size);
  for (int r = 0; r < size; ++r) {
    counts[r] = static_cast<int>(begin(r + 1) - begin(r));
    offsets[r] = static_cast<int>(begin(r));
  }
  std::vector<double> gathered(rank == 0 ? count : 0);
  MPI_Gatherv(slice.data(), static_cast<int>(slice.size()), MPI_DOUBLE, gathered.data(),
              counts.data(), offsets.data(), MPI_DOUBLE, 0, MPI_COMM_WORLD);
  int status = 0;
  if (rank == 0) {
    std::vector<double> alone(count);
    if (tarn_rng::fill(plan, 0, count, alone.data()) != tarn_rng::noError) std::abort();
    if (std::memcmp(alone.data(), gathered.data(), count * sizeof(double)) == 0) {
      std::printf("same bits, %" PRIu64 " %s values, hash %016" PRIx64 "\n", count,
                  plan.distribution.c_str(), hashOf(alone));
    } else {
      std::uint64_t i = 0;
      while (std::memcmp(&alone[i], &gathered[i], sizeof(double)) == 0) ++i;
      std::printf("element %" PRIu64 " differs on %d ranks\n", i, size);
      status = 1;
    }
  }
  MPI_Finalize();
  return status;
}
