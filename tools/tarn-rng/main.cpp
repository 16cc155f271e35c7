// tarn-rng: the deviates of any generator of the library's list on standard
// output, as text that reads back to the same doubles, as the doubles' bit
// patterns, as raw doubles, or as the 32-bit words (tarn_rng::wordOf) that
// statistical batteries read; and the generator's checkpoint saved after a
// run or resumed before one. The library does no I/O, so all of it is here,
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

enum class Format { text, hex, f64, u32 };

struct Options {
  std::optional<std::string> gen;
  std::optional<uint32> seed;
  std::optional<uint64> stream;
  std::optional<uint64> substream;
  uint64 skip = 0;
  bool coarse = false;
  bool normal = false;
  uint64 count = 10;
  bool infinite = false;
  Format format = Format::text;
  std::optional<std::string> stateIn;
  std::optional<std::string> stateOut;
  bool help = false;
  bool list = false;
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

// A count: decimal digits, optionally times a power of ten (1e9, 25E6),
// computed exactly; a value that does not fit 64 bits is refused.
bool parseCount(std::string_view s, uint64& out) {
  const std::size_t e = s.find_first_of("eE");
  const uint64 max = std::numeric_limits<uint64>::max();
  uint64 mantissa;
  if (!parseDecimal(s.substr(0, e), max, mantissa)) return false;
  if (e == std::string_view::npos) {
    out = mantissa;
    return true;
  }
  uint64 exponent;
  if (!parseDecimal(s.substr(e + 1), 64, exponent)) return false;
  for (uint64 i = 0; i < exponent && mantissa != 0; ++i) {
    if (mantissa > max / 10) return false;
    mantissa *= 10;
  }
  out = mantissa;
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
    usageError(std::string(flag) + " needs a whole number (such as 1000 or 1e9) below 2^64, not " +
               quoted(value));
  }
  return v;
}

Format formatArg(std::string_view value) {
  if (value == "text") return Format::text;
  if (value == "hex") return Format::hex;
  if (value == "f64") return Format::f64;
  if (value == "u32") return Format::u32;
  usageError("--format is one of text, hex, f64, u32, not " + quoted(value));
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
    } else {
      usageError("unknown option " + quoted(flag) + " (see --help)");
    }
  }

  if (o.help || o.list) return o;
  if (!o.gen && !o.stateIn) usageError("--gen NAME is needed (one of " + knownNames() + ")");
  if (o.normal && o.format == Format::u32) {
    usageError("--format u32 maps uniform deviates to words; it cannot be used with --normal");
  }
  if (o.stateOut && o.infinite) {
    usageError("--state-out needs a run that ends: give --count a number, not inf");
  }
  return o;
}

const char* const HELP = R"(Usage: tarn-rng --gen NAME [options]
       tarn-rng --state-in FILE [options]
       tarn-rng --list | --help

Writes deviates of one of the tarn_rng generators to standard output.

Generator:
  --gen NAME        the generator (see --list)
  --seed N          32-bit seed, 0 to 4294967295 (default 0)
  --stream N        stream index, for the generators that have streams (default 0)
  --substream K     jump to substream K of the stream after seeding
  --skip N          then move N uniform deviates ahead (by advance where the
                    generator has it, by drawing otherwise)
  --coarse          turn full precision off (fullPrecision false: a coarser,
                    faster deviate in the generators that have one)
  --normal          standard normal deviates (randn) instead of uniforms
                    (randu), for the generators that have normals

Output:
  --count N|inf     how many values (default 10); N may be written 1e9
  --format F        text  one value a line, 17 significant digits (reads back
                          to the same double)
                    hex   the double's bit pattern, 16 lowercase hex digits a line
                    f64   raw doubles, 8 bytes each
                    u32   raw 32-bit words floor(u * 2^32), one per uniform
                          deviate, what statistical batteries read
                    Raw formats are in this machine's byte order.

Checkpoints (the whole generator: name, seed, stream, precision, position):
  --state-out FILE  save the generator after the run (written to a temporary
                    file beside FILE, then renamed over it)
  --state-in FILE   resume from a checkpoint; the generator, seed, stream and
                    precision come from the file (--gen, --seed, --stream and
                    --coarse may be given only when they agree with it)

  --list            the generators, one line each
  --help            this text

Examples:
  tarn-rng --gen mt19937ar --seed 42 --count 5
  tarn-rng --gen philox4x32 --stream 7 --substream 3 --format hex
  tarn-rng --gen mrg32k3a --normal --count 1e6 > normals.txt
  tarn-rng --gen philox4x32 --format u32 --count inf | dieharder -g 200 -a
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
  Progress(const char* what, uint64 total, bool infinite)
      : what_(what), total_(total), infinite_(infinite),
        active_(isatty(STDERR_FILENO) == 1 && (infinite || total >= LARGE)) {
    start_ = last_ = active_ ? seconds() : 0.0;
  }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  ~Progress() { clear(); }

  void update(uint64 done, uint64 bytes) {
    if (!active_) return;
    const double now = seconds();
    if (now - last_ < 1.0) return;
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

// The longest text line: sign, 17 digits, point, "e-308", newline.
constexpr std::size_t TEXT_LINE = 32;

std::size_t formatText(const double* v, std::size_t n, char* out) {
  char* p = out;
  for (std::size_t i = 0; i < n; ++i) {
    p += std::snprintf(p, TEXT_LINE, "%.17g\n", v[i]);
  }
  return static_cast<std::size_t>(p - out);
}

std::size_t formatHex(const double* v, std::size_t n, char* out) {
  static const char digits[] = "0123456789abcdef";
  char* p = out;
  for (std::size_t i = 0; i < n; ++i) {
    uint64 b;
    std::memcpy(&b, &v[i], sizeof b);
    for (int k = 15; k >= 0; --k) {
      p[k] = digits[b & 0xF];
      b >>= 4;
    }
    p[16] = '\n';
    p += 17;
  }
  return static_cast<std::size_t>(p - out);
}

void draw(CoreRNG& g, bool normal, double* out, std::size_t n) {
  if (normal) {
    static_cast<CoreNormalRNG&>(g).randn(out, n);
  } else {
    g.randu(out, n);
  }
}

// Writes the values; returns normally once all are written.
void run(CoreRNG& g, const Options& o) {
  std::vector<double> values(BLOCK);
  std::vector<char> bytes;
  std::vector<uint32> words;
  switch (o.format) {
    case Format::text: bytes.resize(BLOCK * TEXT_LINE); break;
    case Format::hex: bytes.resize(BLOCK * 17); break;
    case Format::u32: words.resize(BLOCK); break;
    case Format::f64: break;
  }
  Progress progress("wrote", o.count, o.infinite);
  uint64 done = 0;
  uint64 written = 0;
  while (o.infinite || done < o.count) {
    checkStop();
    const std::size_t n = o.infinite ? BLOCK : static_cast<std::size_t>(std::min<uint64>(BLOCK, o.count - done));
    draw(g, o.normal, values.data(), n);
    std::size_t size = 0;
    switch (o.format) {
      case Format::text:
        size = formatText(values.data(), n, bytes.data());
        writeOut(bytes.data(), size);
        break;
      case Format::hex:
        size = formatHex(values.data(), n, bytes.data());
        writeOut(bytes.data(), size);
        break;
      case Format::f64:
        size = n * sizeof(double);
        writeOut(reinterpret_cast<const char*>(values.data()), size);
        break;
      case Format::u32:
        for (std::size_t i = 0; i < n; ++i) words[i] = tarn_rng::wordOf(values[i]);
        size = n * sizeof(uint32);
        writeOut(reinterpret_cast<const char*>(words.data()), size);
        break;
    }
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
    fd_ = ::mkstemp(name.data());
    if (fd_ < 0) runError(errnoText("cannot write checkpoint " + target_));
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
  Progress progress("skipped", n, false);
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
    line += d.hasRandn ? "uniforms and normals; " : "uniforms only;        ";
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

int realMain(int argc, char** argv) {
  const Options o = parseCommandLine(argc, argv);
  if (o.help) {
    writeOut(HELP, std::strlen(HELP));
    return EXIT_OK;
  }
  if (o.list) {
    const std::string text = listing();
    writeOut(text.data(), text.size());
    return EXIT_OK;
  }

  std::unique_ptr<CoreRNG> g = o.stateIn ? resume(o) : start(o);
  if (o.normal && !described(*g).hasRandn) {
    usageError(std::string(described(*g).name) + " has no normal deviates; --normal is for " +
               "the generators with normals (see --list)");
  }
  std::optional<PendingCheckpoint> checkpoint;
  if (o.stateOut) checkpoint.emplace(*o.stateOut);

  position(*g, o);
  try {
    run(*g, o);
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
