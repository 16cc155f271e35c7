// Reads raw doubles u in [0, 1) (tarn-rng --format f64) on standard input
// and writes, for each, the 32-bit word floor(u * 2^B) mod 2^32: the last 32
// of the B bits after the point that the deviate carries, which the words
// of --format u32 (the first 32) never show. scripts/quality feeds them to
// PractRand. Built by scripts/quality with the system compiler.
//
//   quality_f64_words B        (32 < B <= 64)
//
// A reader that closes the pipe ends the program quietly, as it ends
// tarn-rng.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace {

bool writeAll(const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = write(1, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    char* end = nullptr;
    long bits = argc == 2 ? std::strtol(argv[1], &end, 10) : 0;
    if (argc != 2 || *end != '\0' || bits <= 32 || bits > 64) {
        std::fprintf(stderr, "usage: quality_f64_words B   (32 < B <= 64)\n");
        return 2;
    }
    std::signal(SIGPIPE, SIG_IGN);  // a closed pipe is EPIPE, the normal end
    const double scale = std::ldexp(1.0, static_cast<int>(bits));

    enum { N = 1 << 14 };
    static double in[N];
    static uint32_t out[N];
    size_t have = 0;  // bytes of in[] filled
    for (;;) {
        ssize_t n = read(0, reinterpret_cast<char*>(in) + have, sizeof in - have);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            std::fprintf(stderr, "quality_f64_words: read: %s\n", std::strerror(errno));
            return 1;
        }
        if (n == 0) return have == 0 ? 0 : (std::fprintf(stderr, "quality_f64_words: input ends inside a double\n"), 1);
        have += static_cast<size_t>(n);
        size_t count = have / sizeof(double);
        for (size_t i = 0; i < count; ++i) {
            double u = in[i];
            if (!(u >= 0.0 && u < 1.0)) {
                std::fprintf(stderr, "quality_f64_words: %.17g is not in [0, 1)\n", u);
                return 1;
            }
            // u * 2^B is exact (a power of two) and below 2^64.
            out[i] = static_cast<uint32_t>(static_cast<uint64_t>(u * scale));
        }
        if (!writeAll(out, count * sizeof(uint32_t))) return errno == EPIPE ? 0 : 1;
        have -= count * sizeof(double);
        std::memmove(in, reinterpret_cast<char*>(in) + count * sizeof(double), have);
    }
}
