// tarn-rng: the deviates of any generator of the library's list, or the
// values of any sampler of tarn_rng/samplers.h on it, on standard output, as
// the shortest text that reads back to the same values, as the values' bit
// patterns, as raw doubles or uint64 counts, or as the 32-bit words
// (tarn_rng::wordOf) that statistical batteries read; and the generator's
// checkpoint saved after a run or resumed before one. The library does no I/O, so all of it is here,
// over the public interface only.
//
// Exit status: 0 done (also when the reader closes the pipe early), 1 a
// failure while running (a checkpoint file that cannot be used, a write
// error), 2 a command line that cannot be carried out. Everything that can
// be checked before the first value is checked first, so a refused run
// writes nothing to standard output.
#include <tarn_rng/tarn_rng.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using tarn_rng::CoreNormalRNG;
using tarn_rng::CoreRNG;
using tarn_rng::CoreStreamRNG;
using tarn_rng::GeneratorDescription;
using tarn_rng::uint32;
using tarn_rng::uint64;

constexpr int EXIT_OK = 0;
constexpr int EXIT_FAILED = 1;
constexpr int EXIT_USAGE = 2;

constexpr const char* PROGRAM = "tarn-rng";

// Carries a message and an exit status to main, which prints it.
struct Failure {
  int status;
  std::string message;
};

[[noreturn]] void usageError(std::string message) { throw Failure{EXIT_USAGE, std::move(message)}; }
[[noreturn]] void runError(std::string message) { throw Failure{EXIT_FAILED, std::move(message)}; }

std::string errnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

// The reader of standard output went away: the run ends quietly.
struct ClosedPipe {};

// SIGINT, SIGTERM and SIGHUP end the run between blocks, so that a pending
// checkpoint's temporary file is removed on the way out.
volatile sig_atomic_t stopSignal = 0;
extern "C" void onStopSignal(int sig) { stopSignal = sig; }

void installSignalHandlers() {
  // A closed pipe then shows as EPIPE from write(), which ends the run
  // quietly instead of killing it before it can clean up.
  signal(SIGPIPE, SIG_IGN);
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &action, nullptr);
}

struct Interrupted {
  int sig;
};

void checkStop() {
  if (stopSignal != 0) throw Interrupted{stopSignal};
}

// ---------------------------------------------------------------------------
// Command line

enum class Format { text, hex, f64, u32, u64 };

struct Options {
  std::optional<std::string> gen;
  std::optional<uint32> seed;
  std::optional<uint64> stream;
  std::optional<uint64> substream;
  uint64 skip = 0;
  bool coarse = false;
  bool normal = false;
  // --dist: the sampler and its parameters, in the C++ order.
  const tarn_rng::SamplerInfo* sampler = nullptr;
  tarn_rng::ParamValue params[tarn_rng::SamplerInfo::MAX_PARAMS];
  uint64 count = 10;
  bool infinite = false;
  Format format = Format::text;
  std::optional<std::string> stateIn;
  std::optional<std::string> stateOut;
  bool help = false;
  bool list = false;
  bool listDists = false;
};

// Plain decimal digits and nothing else: no sign, no blanks, no base prefix,
// no trailing characters, no value above max.
bool parseDecimal(std::string_view s, uint64 max, uint64& out) {
  if (s.empty()) return false;
  uint64 v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    const uint64 d = static_cast<uint64>(c - '0');
    if (v > (max - d) / 10) return false;
    v = v * 10 + d;
  }
  out = v;
  return true;
}

// A whole number in decimal or scientific notation (1000, 1e9, 25E6, 2.5e3,
// 1.5e1, 2500e-2), computed exactly from the digits and the exponent as
// integers, so that no value is rounded through a double on the way: the
// value must be whole (2.5e0 is refused) and below 2^64.
bool parseCount(std::string_view s, uint64& out) {
  const std::size_t e = s.find_first_of("eE");
  const std::string_view number = s.substr(0, e);
  const std::size_t point = number.find('.');
  const std::string_view whole = number.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : number.substr(point + 1);
  if (whole.empty() && fraction.empty()) return false;
  std::string digits;
  for (std::string_view part : {whole, fraction}) {
    for (char c : part) {
      if (c < '0' || c > '9') return false;
      digits += c;
    }
  }
  // The power of ten applied to the digits, bounded well past any that
  // could give a value below 2^64 from a digit string that fits in memory.
  constexpr uint64 EXPONENT_BOUND = 1000000;
  uint64 magnitude = 0;
  bool negative = false;
  if (e != std::string_view::npos) {
    std::string_view exponent = s.substr(e + 1);
    if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
      negative = exponent[0] == '-';
      exponent.remove_prefix(1);
    }
    if (!parseDecimal(exponent, EXPONENT_BOUND, magnitude)) return false;
  }
  // shift = exponent - digits after the point, as a sign and a magnitude.
  long long shift = (negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude)) -
                    static_cast<long long>(fraction.size());
  if (shift < 0) {
    // The digits dropped must all be zeros for the number to be whole.
    const std::size_t drop = static_cast<std::size_t>(-shift);
    const std::size_t keep = drop >= digits.size() ? 0 : digits.size() - drop;
    if (digits.find_first_not_of('0', keep) != std::string::npos) return false;
    digits.resize(keep);
    shift = 0;
  }
  const uint64 max = std::numeric_limits<uint64>::max();
  uint64 v = 0;
  if (!digits.empty() && !parseDecimal(digits, max, v)) return false;
  for (long long i = 0; i < shift && v != 0; ++i) {
    if (v > max / 10) return false;
    v *= 10;
  }
  out = v;
  return true;
}

std::string quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

uint64 numberArg(std::string_view flag, std::string_view value, uint64 max) {
  uint64 v;
  if (!parseDecimal(value, max, v)) {
    usageError(std::string(flag) + " needs a whole number from 0 to " + std::to_string(max) +
               ", not " + quoted(value));
  }
  return v;
}

uint64 countArg(std::string_view flag, std::string_view value) {
  uint64 v;
  if (!parseCount(value, v)) {
    usageError(std::string(flag) + " needs a whole number (such as 1000, 1e9 or 2.5e3) below 2^64, not " +
               quoted(value));
  }
  return v;
}

Format formatArg(std::string_view value) {
  if (value == "text") return Format::text;
  if (value == "hex") return Format::hex;
  if (value == "f64") return Format::f64;
  if (value == "u32") return Format::u32;
  if (value == "u64") return Format::u64;
  usageError("--format is one of text, hex, f64, u32, u64, not " + quoted(value));
}

bool isCount(tarn_rng::SampleType t) {
  return t == tarn_rng::SampleType::uint64 || t == tarn_rng::SampleType::uint8;
}

std::string samplerUsage(const tarn_rng::SamplerInfo& s) {
  std::string text = s.name;
  for (unsigned k = 0; k < s.paramCount; ++k) {
    text += k == 0 ? ":" : ",";
    text += s.paramNames[k];
  }
  return text;
}

// --dist NAME[:p1,p2,...]: a sampler of the list by its C++ name, with
// exactly its parameters in the C++ order; reals as C++ reads a double
// (1.5, 2e-3, inf), counts as whole numbers like --count.
void distArg(std::string_view value, Options& o) {
  const std::size_t colon = value.find(':');
  const std::string name(value.substr(0, colon));
  const tarn_rng::SamplerInfo* s = tarn_rng::findSampler(name.c_str());
  if (s == nullptr) usageError("unknown distribution " + quoted(name) + " (see --list-dists)");
  std::vector<std::string_view> given;
  if (colon != std::string_view::npos) {
    std::string_view rest = value.substr(colon + 1);
    for (;;) {
      const std::size_t comma = rest.find(',');
      given.push_back(rest.substr(0, comma));
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
  }
  if (given.size() != s->paramCount) {
    usageError("--dist " + name + " takes " + std::to_string(s->paramCount) + " parameter" +
               (s->paramCount == 1 ? "" : "s") + " (" + samplerUsage(*s) + "), not " +
               std::to_string(given.size()));
  }
  for (unsigned k = 0; k < s->paramCount; ++k) {
    const std::string_view p = given[k];
    bool ok = false;
    if (s->paramKinds[k] == tarn_rng::ParamKind::count) {
      ok = parseCount(p, o.params[k].count);
    } else {
      std::string_view digits = p;
      if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
      const char* end = digits.data() + digits.size();
      const auto r = std::from_chars(digits.data(), end, o.params[k].real);
      ok = !digits.empty() && r.ec == std::errc() && r.ptr == end;
    }
    if (!ok) {
      usageError("--dist " + name + ": parameter " + s->paramNames[k] + " needs " +
                 (s->paramKinds[k] == tarn_rng::ParamKind::count ? "a whole number" : "a real number") +
                 ", not " + quoted(p));
    }
  }
  o.sampler = s;
}

std::string knownNames() {
  std::string names;
  for (std::string_view n : tarn_rng::generatorNames()) {
    if (!names.empty()) names += ", ";
    names += n;
  }
  return names;
}

Options parseCommandLine(int argc, char** argv) {
  Options o;
  std::vector<std::string> seen;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg.size() < 3 || arg.substr(0, 2) != "--") {
      usageError("unexpected argument " + quoted(arg) + " (options start with --; see --help)");
    }
    std::string flag(arg);
    std::optional<std::string_view> inlineValue;
    if (const std::size_t eq = arg.find('='); eq != std::string_view::npos) {
      flag = std::string(arg.substr(0, eq));
      inlineValue = arg.substr(eq + 1);
    }
    if (std::find(seen.begin(), seen.end(), flag) != seen.end()) {
      usageError(flag + " is given more than once");
    }
    seen.push_back(flag);

    const auto value = [&]() -> std::string_view {
      if (inlineValue) return *inlineValue;
      if (i + 1 >= argc) usageError(flag + " needs a value");
      return argv[++i];
    };
    const auto noValue = [&]() {
      if (inlineValue) usageError(flag + " takes no value");
    };

    if (flag == "--gen") {
      o.gen = std::string(value());
    } else if (flag == "--seed") {
      o.seed = static_cast<uint32>(numberArg(flag, value(), 0xFFFFFFFF));
    } else if (flag == "--stream") {
      o.stream = numberArg(flag, value(), std::numeric_limits<uint64>::max());
    } else if (flag == "--substream") {
      o.substream = numberArg(flag, value(), std::numeric_limits<uint64>::max());
    } else if (flag == "--skip") {
      o.skip = countArg(flag, value());
    } else if (flag == "--count") {
      const std::string_view v = value();
      if (v == "inf") {
        o.infinite = true;
      } else {
        o.count = countArg(flag, v);
      }
    } else if (flag == "--dist") {
      distArg(value(), o);
    } else if (flag == "--format") {
      o.format = formatArg(value());
    } else if (flag == "--coarse") {
      noValue();
      o.coarse = true;
    } else if (flag == "--normal") {
      noValue();
      o.normal = true;
    } else if (flag == "--state-in") {
      o.stateIn = std::string(value());
      if (o.stateIn->empty()) usageError("--state-in needs a file name");
    } else if (flag == "--state-out") {
      o.stateOut = std::string(value());
      if (o.stateOut->empty()) usageError("--state-out needs a file name");
    } else if (flag == "--help") {
      noValue();
      o.help = true;
    } else if (flag == "--list") {
      noValue();
      o.list = true;
    } else if (flag == "--list-dists") {
      noValue();
      o.listDists = true;
    } else {
      usageError("unknown option " + quoted(flag) + " (see --help)");
    }
  }

  if (o.help || o.list || o.listDists) return o;
  if (!o.gen && !o.stateIn) usageError("--gen NAME is needed (one of " + knownNames() + ")");
  if (o.normal && o.sampler) usageError("--normal and --dist cannot both be given");
  if (o.normal && o.format == Format::u32) {
    usageError("--format u32 maps uniform deviates to words; it cannot be used with --normal");
  }
  if (o.sampler && o.format == Format::u32) {
    usageError("--format u32 maps uniform deviates to words; it cannot be used with --dist");
  }
  const bool counts = o.sampler && isCount(o.sampler->type);
  if (counts && o.format == Format::f64) {
    usageError("--dist " + std::string(o.sampler->name) + " gives counts: use --format u64 (or text, hex)");
  }
  if (!counts && o.format == Format::u64) {
    usageError("--format u64 is for the counts of a --dist that gives them (such as poisson)");
  }
  if (o.stateOut && o.infinite) {
    usageError("--state-out needs a run that ends: give --count a number, not inf");
  }
  return o;
}

const char* const HELP = R"(Usage: tarn-rng --gen NAME [options]
       tarn-rng --state-in FILE [options]
       tarn-rng --list | --list-dists | --help

Writes deviates of one of the tarn_rng generators, or values of one of its
distributions, to standard output.

Generator:
  --gen NAME        the generator (see --list)
  --seed N          32-bit seed, 0 to 4294967295 (default 0)
  --stream N        stream index, for the generators that have streams (default 0)
  --substream K     jump to substream K of the stream after seeding
  --skip N          then move N uniform deviates ahead (by advance where the
                    generator has it, by drawing otherwise, with progress
                    shown on a terminal); N as for --count
  --coarse          turn full precision off (fullPrecision false: a coarser,
                    faster deviate in the generators that have one)

Values (uniform deviates, randu, unless one of these is given):
  --normal          standard normal deviates: the generator's own randn where
                    it has one, the library's normal() ziggurat otherwise
  --dist NAME[:P1,P2,...]
                    values of a distribution, by its C++ name, with its
                    parameters in the C++ order (see --list-dists), such as
                    gamma:2.5,1 or poisson:4 or binomial:10,0.3

Output:
  --count N|inf     how many values (default 10); N is a whole number, also
                    in scientific notation (1e9, 2.5e3)
  --format F        text  one value a line, the shortest digits that read
                          back to the same double (float for the float
                          samplers); counts as integers
                    hex   the value's bit pattern (a double's or a count's),
                          16 lowercase hex digits a line
                    f64   raw doubles, 8 bytes each
                    u32   raw 32-bit words floor(u * 2^32), one per uniform
                          deviate, what statistical batteries read
                    u64   raw uint64 counts, 8 bytes each (the counting
                          distributions: poisson, binomial, ...)
                    Raw formats are in this machine's byte order.

Checkpoints (the whole generator: name, seed, stream, precision, position):
  --state-out FILE  save the generator after the run (written to a temporary
                    file beside FILE, then renamed over it)
  --state-in FILE   resume from a checkpoint; the generator, seed, stream and
                    precision come from the file (--gen, --seed, --stream and
                    --coarse may be given only when they agree with it)

  --list            the generators, one line each
  --list-dists      the distributions and their parameters, one line each
  --help            this text

Examples:
  tarn-rng --gen mt19937ar --seed 42 --count 5
  tarn-rng --gen philox4x32 --stream 7 --substream 3 --format hex
  tarn-rng --gen mrg32k3a --normal --count 1e6 > normals.txt
  tarn-rng --gen threefry4x64 --dist gamma:2.5,1 --count 2.5e3 > gamma.txt
  tarn-rng --gen philox4x32 --dist poisson:4 --format u64 --count 1000 > counts.bin
  tarn-rng --gen philox4x32 --format u32 --count inf | head -c 4000000 > words.bin
  tarn-rng --gen swb2712 --skip 1e8 --count 3
  tarn-rng --gen threefry4x64 --count 1000 --state-out run.ckpt > part1.txt
  tarn-rng --state-in run.ckpt --count 1000 --state-out run.ckpt > part2.txt

Exit status: 0 done (also when the reader closes the pipe early), 1 a failure
while running (unusable checkpoint, write error), 2 a bad command line.
)";

// ---------------------------------------------------------------------------
// Writing

// Whole buffers to a descriptor, through short writes and interruptions.
void writeAll(int fd, const char* data, std::size_t size, const char* what) {
  while (size > 0) {
    const ssize_t w = ::write(fd, data, size);
    if (w < 0) {
      if (errno == EINTR) {
        checkStop();
        continue;
      }
      if (errno == EPIPE && fd == STDOUT_FILENO) throw ClosedPipe{};
      runError(errnoText(what));
    }
    data += w;
    size -= static_cast<std::size_t>(w);
  }
}

// Set when the program started with standard output closed: descriptor 1
// then holds /dev/null only so that no file the run opens can take it, and
// every write to standard output is the write error it would have been.
bool stdoutClosed = false;

void writeOut(const char* data, std::size_t size) {
  if (stdoutClosed && size > 0) {
    errno = EBADF;
    runError(errnoText("writing standard output"));
  }
  writeAll(STDOUT_FILENO, data, size, "writing standard output");
}

// Opens /dev/null onto each of descriptors 0-2 that is closed, before the
// program opens anything: otherwise the first file it opens (a checkpoint's
// temporary file) would take descriptor 1 or 2 and receive the deviates or
// the messages. False when that cannot be done.
bool openClosedStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    if (fd == STDOUT_FILENO) stdoutClosed = true;
    // The lower descriptors are open by now, so this one is the lowest free.
    const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened != fd) return false;
  }
  return true;
}

double seconds() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A line on stderr, rewritten about once a second, for long runs watched on
// a terminal; nothing at all otherwise.
class Progress {
 public:
  // A run of `total` values is watched when it is large; a skip by
  // drawing (`always`) whenever it lasts past the first line's delay.
  Progress(const char* what, uint64 total, bool infinite, bool always = false)
      : what_(what), total_(total), infinite_(infinite),
        active_(isatty(STDERR_FILENO) == 1 && (always || infinite || total >= LARGE)) {
    start_ = last_ = active_ ? seconds() : 0.0;
  }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  ~Progress() { clear(); }

  void update(uint64 done, uint64 bytes) {
    if (!active_) return;
    const double now = seconds();
    if (now - last_ < 1.0 || now - start_ < FIRST_LINE) return;
    last_ = now;
    char line[160];
    const double rate = static_cast<double>(bytes) / (now - start_) / 1e6;
    if (infinite_) {
      std::snprintf(line, sizeof line, "\r%s: %s %" PRIu64 " values, %.0f MB/s ", PROGRAM, what_,
                    done, rate);
    } else {
      std::snprintf(line, sizeof line, "\r%s: %s %" PRIu64 " of %" PRIu64 " values (%.0f%%), %.0f MB/s ",
                    PROGRAM, what_, done, total_,
                    100.0 * static_cast<double>(done) / static_cast<double>(total_), rate);
    }
    shown_ = true;
    (void)::write(STDERR_FILENO, line, std::strlen(line));
  }

  void clear() {
    if (!shown_) return;
    shown_ = false;
    static const char erase[] = "\r\033[K";
    (void)::write(STDERR_FILENO, erase, sizeof erase - 1);
  }

 private:
  static constexpr uint64 LARGE = 10000000;
  // Seconds before the first line, so that short runs never show one.
  static constexpr double FIRST_LINE = 2.0;
  const char* what_;
  uint64 total_;
  bool infinite_;
  bool active_;
  bool shown_ = false;
  double start_;
  double last_;
};

// Deviates per randu call: 128 KiB of doubles, 64 KiB of u32 words.
constexpr std::size_t BLOCK = 16384;

// The longest text line: a sign, 17 digits, a point, "e-308" and a newline
// (a count has 20 digits at most).
constexpr std::size_t TEXT_LINE = 32;

// std::to_chars with no precision gives the shortest digits that read back
// to the same value, exactly, without the locale and format parsing of
// printf.
template <typename T>
std::size_t formatText(const T* v, std::size_t n, char* out) {
  char* p = out;
  for (std::size_t i = 0; i < n; ++i) {
    p = std::to_chars(p, p + TEXT_LINE - 1, v[i]).ptr;
    *p++ = '\n';
  }
  return static_cast<std::size_t>(p - out);
}

void hexLine(uint64 b, char* p) {
  static const char digits[] = "0123456789abcdef";
  for (int k = 15; k >= 0; --k) {
    p[k] = digits[b & 0xF];
    b >>= 4;
  }
  p[16] = '\n';
}

std::size_t formatHex(const double* v, std::size_t n, char* out) {
  for (std::size_t i = 0; i < n; ++i) {
    uint64 b;
    std::memcpy(&b, &v[i], sizeof b);
    hexLine(b, out + 17 * i);
  }
  return 17 * n;
}

std::size_t formatHex(const uint64* v, std::size_t n, char* out) {
  for (std::size_t i = 0; i < n; ++i) hexLine(v[i], out + 17 * i);
  return 17 * n;
}

// One block of values, as doubles or as counts, whatever the sampler
// writes: floats are widened to doubles (exactly) for hex and f64, and kept
// as floats for text, whose shortest digits are the float's; 0/1 values
// are counts.
struct Block {
  std::vector<double> reals;
  std::vector<float> floats;
  std::vector<uint64> counts;
  std::vector<unsigned char> flags;
};

// The deviates or values the options ask for, n of them, into the block;
// true when they are counts (block.counts), false for reals (block.reals,
// or block.floats when `asFloat`).
bool draw(CoreRNG& g, const Options& o, bool hasRandn, bool asFloat, Block& b, std::size_t n) {
  if (o.sampler == nullptr) {
    if (!o.normal) {
      g.randu(b.reals.data(), n);
    } else if (hasRandn) {
      static_cast<CoreNormalRNG&>(g).randn(b.reals.data(), n);
    } else {
      tarn_rng::normal(g, b.reals.data(), n);
    }
    return false;
  }
  // The parameters were checked before the run, so the fill cannot refuse.
  const tarn_rng::SamplerInfo& s = *o.sampler;
  switch (s.type) {
    case tarn_rng::SampleType::float64:
      (void)s.fill(g, o.params, b.reals.data(), n);
      return false;
    case tarn_rng::SampleType::float32:
      (void)s.fill(g, o.params, b.floats.data(), n);
      if (!asFloat) std::copy(b.floats.begin(), b.floats.begin() + static_cast<std::ptrdiff_t>(n), b.reals.begin());
      return false;
    case tarn_rng::SampleType::uint64:
      (void)s.fill(g, o.params, b.counts.data(), n);
      return true;
    case tarn_rng::SampleType::uint8:
      (void)s.fill(g, o.params, b.flags.data(), n);
      std::copy(b.flags.begin(), b.flags.begin() + static_cast<std::ptrdiff_t>(n), b.counts.begin());
      return true;
  }
  return false;
}

// Writes the values; returns normally once all are written.
void run(CoreRNG& g, const Options& o, bool hasRandn) {
  const bool floatText = o.sampler != nullptr && o.sampler->type == tarn_rng::SampleType::float32 &&
                         o.format == Format::text;
  Block block;
  block.reals.resize(BLOCK);
  if (o.sampler != nullptr) {
    switch (o.sampler->type) {
      case tarn_rng::SampleType::float64: break;
      case tarn_rng::SampleType::float32: block.floats.resize(BLOCK); break;
      case tarn_rng::SampleType::uint8: block.flags.resize(BLOCK); [[fallthrough]];
      case tarn_rng::SampleType::uint64: block.counts.resize(BLOCK); break;
    }
  }
  std::vector<char> bytes;
  std::vector<uint32> words;
  switch (o.format) {
    case Format::text: bytes.resize(BLOCK * TEXT_LINE); break;
    case Format::hex: bytes.resize(BLOCK * 17); break;
    case Format::u32: words.resize(BLOCK); break;
    case Format::f64:
    case Format::u64: break;
  }
  Progress progress("wrote", o.count, o.infinite);
  uint64 done = 0;
  uint64 written = 0;
  while (o.infinite || done < o.count) {
    checkStop();
    const std::size_t n = o.infinite ? BLOCK : static_cast<std::size_t>(std::min<uint64>(BLOCK, o.count - done));
    const bool counts = draw(g, o, hasRandn, floatText, block, n);
    std::size_t size = 0;
    const char* data = bytes.data();
    switch (o.format) {
      case Format::text:
        size = counts ? formatText(block.counts.data(), n, bytes.data())
               : floatText ? formatText(block.floats.data(), n, bytes.data())
                           : formatText(block.reals.data(), n, bytes.data());
        break;
      case Format::hex:
        size = counts ? formatHex(block.counts.data(), n, bytes.data())
                      : formatHex(block.reals.data(), n, bytes.data());
        break;
      case Format::f64:
        size = n * sizeof(double);
        data = reinterpret_cast<const char*>(block.reals.data());
        break;
      case Format::u64:
        size = n * sizeof(uint64);
        data = reinterpret_cast<const char*>(block.counts.data());
        break;
      case Format::u32:
        for (std::size_t i = 0; i < n; ++i) words[i] = tarn_rng::wordOf(block.reals[i]);
        size = n * sizeof(uint32);
        data = reinterpret_cast<const char*>(words.data());
        break;
    }
    writeOut(data, size);
    done += n;
    written += size;
    progress.update(done, written);
  }
}

// ---------------------------------------------------------------------------
// Checkpoint files

// The largest checkpoint of the list is a few KiB; anything far larger is
// refused before it is read whole.
constexpr std::size_t MAX_CHECKPOINT_FILE = 1 << 20;

std::vector<unsigned char> readCheckpointFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) runError(errnoText("cannot read checkpoint " + path));
  // Pipes and /dev/stdin are read like files, within the same bound.
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    runError("cannot read checkpoint " + path + ": a directory");
  }
  std::vector<unsigned char> data;
  unsigned char buf[65536];
  for (;;) {
    const ssize_t r = ::read(fd, buf, sizeof buf);
    if (r < 0) {
      if (errno == EINTR) continue;
      const std::string message = errnoText("cannot read checkpoint " + path);
      ::close(fd);
      runError(message);
    }
    if (r == 0) break;
    data.insert(data.end(), buf, buf + r);
    if (data.size() > MAX_CHECKPOINT_FILE) {
      ::close(fd);
      runError("checkpoint " + path + " is refused: far too large to be a checkpoint");
    }
  }
  ::close(fd);
  return data;
}

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The checkpoint written to a temporary file in the target's directory and
// renamed over the target only once complete and synced, so that the target
// is either the old file or the whole new one. The temporary file is
// created before the run, so an unwritable place is reported before any
// value is, and removed whenever the run does not complete.
class PendingCheckpoint {
 public:
  explicit PendingCheckpoint(std::string target) : target_(std::move(target)) {
    struct stat st;
    const bool exists = ::stat(target_.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
      runError("cannot write checkpoint " + target_ + ": not a regular file");
    }
    const std::size_t slash = target_.rfind('/');
    const std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    std::string name = directoryOf(target_) + "/." + base + ".XXXXXX";
    // A file that is there but may not be written is not replaced behind
    // its protection (the rename below would do it regardless of its mode).
    if (exists && ::access(target_.c_str(), W_OK) != 0) {
      runError(errnoText("cannot write checkpoint " + target_ + ": the file exists but is not writable"));
    }
    fd_ = ::mkstemp(name.data());
    if (fd_ < 0) {
      // The error is the directory's; said plainly, for an existing file a
      // bare "No such file or directory" would mislead.
      const int error = errno;
      if (exists) {
        runError("cannot write checkpoint " + target_ + ": the file exists, but its directory " +
                 directoryOf(target_) + " takes no new file to replace it" +
                 (error == ENOENT ? std::string() : " (" + std::string(std::strerror(error)) + ")"));
      }
      runError("cannot write checkpoint " + target_ + ": no new file can be made in " +
               directoryOf(target_) + " (" + std::strerror(error) + ")");
    }
    temp_ = name;
    // mkstemp makes the file private. A checkpoint rewritten keeps the
    // permission bits of the file it replaces (a private one stays private);
    // a new one gets a data file's usual mode.
    mode_t mode = 0;
    if (exists) {
      mode = st.st_mode & 07777;
    } else {
      const mode_t mask = ::umask(0);
      ::umask(mask);
      mode = 0666 & ~mask;
    }
    (void)::fchmod(fd_, mode);
  }
  PendingCheckpoint(const PendingCheckpoint&) = delete;
  PendingCheckpoint& operator=(const PendingCheckpoint&) = delete;
  ~PendingCheckpoint() {
    if (fd_ >= 0) ::close(fd_);
    if (!temp_.empty()) ::unlink(temp_.c_str());
  }

  void commit(const std::vector<unsigned char>& bytes) {
    const std::string what = "writing checkpoint " + target_;
    writeAll(fd_, reinterpret_cast<const char*>(bytes.data()), bytes.size(), what.c_str());
    if (::fsync(fd_) != 0) runError(errnoText(what));
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) runError(errnoText(what));
    if (::rename(temp_.c_str(), target_.c_str()) != 0) runError(errnoText(what));
    temp_.clear();
    // The rename itself lasts once the directory is synced; a directory
    // that cannot be opened for that leaves the file written all the same.
    const int dir = ::open(directoryOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      (void)::fsync(dir);
      ::close(dir);
    }
  }

 private:
  std::string target_;
  std::string temp_;
  int fd_ = -1;
};

// ---------------------------------------------------------------------------
// The generator

// Every generator the program holds was made from the list, so it has one.
const GeneratorDescription& described(const CoreRNG& g) { return *tarn_rng::descriptionOf(g); }

std::unique_ptr<CoreRNG> resume(const Options& o) {
  const std::vector<unsigned char> data = readCheckpointFile(*o.stateIn);
  tarn_rng::CheckpointProblem problem = tarn_rng::CheckpointProblem::none;
  std::unique_ptr<CoreRNG> g = tarn_rng::loadCheckpoint(data.data(), data.size(), &problem);
  const std::string file = "checkpoint " + *o.stateIn;
  if (!g) runError(file + " is refused: " + tarn_rng::describe(problem));
  const GeneratorDescription& d = described(*g);
  const std::string name = d.name;
  if (o.gen && *o.gen != name) {
    runError(file + " holds a " + name + " generator, not " + *o.gen);
  }
  const uint32 seed = d.seed(*g);
  if (o.seed && *o.seed != seed) {
    runError(file + " holds seed " + std::to_string(seed) + ", not " + std::to_string(*o.seed));
  }
  const uint64 stream = d.hasStreams ? static_cast<const CoreStreamRNG&>(*g).getStreamIndex() : 0;
  if (o.stream && *o.stream != stream) {
    runError(file + (d.hasStreams ? " holds stream " + std::to_string(stream)
                                  : " holds a " + name + " generator, which has a single stream, 0") +
             ", not " + std::to_string(*o.stream));
  }
  if (o.coarse && g->getFullPrecision()) {
    runError(file + " holds a full-precision generator; --coarse contradicts it");
  }
  return g;
}

std::unique_ptr<CoreRNG> start(const Options& o) {
  const GeneratorDescription* d = tarn_rng::findGenerator(*o.gen);
  if (!d) usageError("unknown generator " + quoted(*o.gen) + " (one of " + knownNames() + ")");
  const uint64 stream = o.stream.value_or(0);
  const std::string refused = tarn_rng::checkStream(*d, stream, "--stream");
  if (!refused.empty()) usageError(refused + " (see --list)");
  return d->make(o.seed.value_or(0), stream, !o.coarse);
}

// Moves n uniform deviates ahead by drawing them, for a generator that
// cannot advance.
void skipByDrawing(CoreRNG& g, uint64 n) {
  std::vector<double> scratch(BLOCK);
  Progress progress("skipped", n, false, true);
  uint64 done = 0;
  while (done < n) {
    checkStop();
    const std::size_t k = static_cast<std::size_t>(std::min<uint64>(BLOCK, n - done));
    g.randu(scratch.data(), k);
    done += k;
    progress.update(done, done * sizeof(double));
  }
}

void position(CoreRNG& g, const Options& o) {
  const GeneratorDescription& d = described(g);
  const std::string name = d.name;
  auto* s = d.hasStreams ? static_cast<CoreStreamRNG*>(&g) : nullptr;
  if (o.substream) {
    if (s == nullptr) usageError(name + " has no substreams; --substream is for the generators with streams (see --list)");
    const std::string refused = tarn_rng::checkSubstream(d, *o.substream, "--substream");
    if (!refused.empty()) usageError(refused);
    if (s->jumpToSubstream(*o.substream) != tarn_rng::noError) {
      runError(name + " refused to jump to substream " + std::to_string(*o.substream));
    }
  }
  if (o.skip == 0) return;
  if (s != nullptr) {
    if (s->advance(o.skip) != tarn_rng::noError) runError(name + " refused to advance " + std::to_string(o.skip));
  } else {
    skipByDrawing(g, o.skip);
  }
}

// ---------------------------------------------------------------------------
// --list

std::string listing() {
  std::string out;
  for (const GeneratorDescription& d : tarn_rng::generatorDescriptions()) {
    std::string line = d.name;
    line.resize(std::max<std::size_t>(line.size() + 1, 14), ' ');
    line += d.hasRandn ? "own normals (randn);   " : "normals by normal();   ";
    if (d.hasStreams) {
      line += tarn_rng::countText(d.numStreams) + " streams of " +
              tarn_rng::countText(d.numSubstreams) + " substreams, advance; ";
    } else {
      line += "one stream; ";
    }
    line += "State of " + std::to_string(d.stateElements) + " elements\n";
    out += line;
  }
  return out;
}

std::string distListing() {
  std::size_t n = 0;
  const tarn_rng::SamplerInfo* list = tarn_rng::samplerList(&n);
  std::string out;
  for (std::size_t i = 0; i < n; ++i) {
    std::string line = samplerUsage(list[i]);
    line.resize(std::max<std::size_t>(line.size() + 1, 36), ' ');
    line += isCount(list[i].type) ? "counts" : list[i].type == tarn_rng::SampleType::float32 ? "floats" : "doubles";
    out += line + "\n";
  }
  return out;
}

int realMain(int argc, char** argv) {
  const Options o = parseCommandLine(argc, argv);
  if (o.help) {
    writeOut(HELP, std::strlen(HELP));
    return EXIT_OK;
  }
  if (o.list || o.listDists) {
    const std::string text = o.list ? listing() : distListing();
    writeOut(text.data(), text.size());
    return EXIT_OK;
  }

  std::unique_ptr<CoreRNG> g = o.stateIn ? resume(o) : start(o);
  if (o.sampler != nullptr) {
    // The parameters' domain is the sampler's to check: asked for no value,
    // it refuses them without drawing, before any output.
    Block none;
    none.reals.resize(1);
    none.floats.resize(1);
    none.counts.resize(1);
    none.flags.resize(1);
    void* out = o.sampler->type == tarn_rng::SampleType::float64   ? static_cast<void*>(none.reals.data())
                : o.sampler->type == tarn_rng::SampleType::float32 ? static_cast<void*>(none.floats.data())
                : o.sampler->type == tarn_rng::SampleType::uint64  ? static_cast<void*>(none.counts.data())
                                                                   : static_cast<void*>(none.flags.data());
    if (o.sampler->fill(*g, o.params, out, 0) != tarn_rng::noError) {
      usageError("--dist " + std::string(o.sampler->name) + ": parameters outside its domain (" +
                 samplerUsage(*o.sampler) + "; see docs/distributions.md)");
    }
  }
  std::optional<PendingCheckpoint> checkpoint;
  if (o.stateOut) checkpoint.emplace(*o.stateOut);

  position(*g, o);
  try {
    run(*g, o, described(*g).hasRandn);
  } catch (const ClosedPipe&) {
    if (!checkpoint) return EXIT_OK;
    // The values the reader took are unknown, so no checkpoint would say
    // where it stopped: the old file is left as it was, and that is a failure.
    runError("standard output closed before the run ended; checkpoint " + *o.stateOut +
             " not written");
  }
  if (checkpoint) {
    const std::vector<unsigned char> bytes = tarn_rng::saveCheckpoint(*g);
    if (bytes.empty()) runError("the generator has no checkpoint");
    checkpoint->commit(bytes);
  }
  return EXIT_OK;
}

void printError(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", PROGRAM, message.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (!openClosedStandardDescriptors()) return EXIT_FAILED;
  installSignalHandlers();
  try {
    return realMain(argc, argv);
  } catch (const Failure& f) {
    printError(f.message);
    return f.status;
  } catch (const ClosedPipe&) {
    return EXIT_OK;  // --help or --list into a closed pipe
  } catch (const Interrupted& i) {
    signal(i.sig, SIG_DFL);
    raise(i.sig);
    return 128 + i.sig;
  } catch (const std::bad_alloc&) {
    printError("out of memory");
    return EXIT_FAILED;
  }
}
