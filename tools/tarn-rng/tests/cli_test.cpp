// tarn-rng run as a user runs it: its output against published words and the
// standard library's engines, its formats against each other, its flags
// against the library's own calls, its checkpoint files across runs, and
// every way a run can be refused or cut short.
#include <gtest/gtest.h>

#include <tarn_rng/tarn_rng.h>
#include <zlib.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using tarn_rng::uint32;
using tarn_rng::uint64;

// What one finished child process left behind. Status starts at -1, which no test expects, so a
// run that never got as far as a wait cannot pass as a success. `out` stays empty when the output
// went to a path the caller named.
struct Result {
  int status = -1;  // the exit status, or 128 + signal
  std::string out;
  std::string err;
};

// A file that cannot be opened reads as an empty string, the same as an empty file, so a caller to
// whom the difference matters has to check for it. Binary mode keeps raw deviates and checkpoints
// byte for byte.
std::string readFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// The data is written by its length, so NUL bytes inside a checkpoint survive. The stream closes
// on return, so a child started afterwards sees the whole file.
void writeFile(const std::string& path, const std::string& data) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(data.data(), static_cast<std::streamsize>(data.size()));
}

// Folds a wait status into one number the way a shell does: exit 2 gives 2, death by SIGINT (2)
// gives 130. The exit code may only be extracted after WIFEXITED holds, hence the order of the
// checks. The value that std::system returns has the same form.
int statusOf(int wstatus) {
  if (WIFEXITED(wstatus)) return WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) return 128 + WTERMSIG(wstatus);
  return -1;
}

// Fixture that gives each test its own scratch directory and the helpers that run the program as a
// child process. A child that cannot open its output files exits with 120, and one whose exec
// fails with 121. No test expects either number, so such trouble shows up as a wrong status and
// not as the program's own answer.
class Cli : public testing::Test {
 protected:
  void SetUp() override {
    const char* tmp = std::getenv("TMPDIR");
    // mkdtemp replaces the six X characters in place, so it needs a writable string and not a
    // literal. An empty TMPDIR counts as unset. dir_ is set only once the directory exists; until
    // then it is empty and TearDown finds nothing to remove.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tarn-rng-test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // rmdir takes only an empty directory, so the entries go first. Nothing here descends into
    // subdirectories, so a test must not leave one behind. files() returns a finished list, so
    // removing entries does not disturb a directory scan.
    for (const std::string& name : files()) std::remove((dir_ + "/" + name).c_str());
    rmdir(dir_.c_str());
  }

  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  // Names come in whatever order the directory yields them, unsorted. The tests compare the list
  // with one name or none, where order cannot matter; a check for several names would have to sort
  // first. A directory that cannot be opened gives an empty list.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir_.c_str())) {
      while (const dirent* e = readdir(d)) {
        const std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
      }
      closedir(d);
    }
    return names;
  }

  // Runs the program with stdout to a file (or to `stdoutPath`), stderr to another.
  Result run(const std::vector<std::string>& args, const std::string& stdoutPath = "") const {
    // Output goes to files and not pipes, so the parent can simply wait: a child with much to
    // write never blocks on a pipe that nobody is reading.
    const std::string outPath = stdoutPath.empty() ? path("stdout") : stdoutPath;
    const std::string errPath = path("stderr");
    const pid_t pid = fork();
    if (pid == 0) {
      const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      // _exit, unlike exit, leaves alone the exit handlers and the unflushed stdio buffers that
      // the child inherited from the test runner, which would otherwise run or be written twice.
      if (out < 0 || err < 0) _exit(120);
      dup2(out, 1);
      dup2(err, 2);
      exec(args);
    }
    int wstatus = 0;
    // The files are read only after the child has ended, so they hold everything it wrote.
    waitpid(pid, &wstatus, 0);
    Result r;
    r.status = statusOf(wstatus);
    if (stdoutPath.empty()) r.out = readFile(outPath);
    r.err = readFile(errPath);
    // Removes path("stdout") and not outPath, so that a caller's own target such as /dev/full is
    // never deleted. With both files gone, a later files() lists only what the program or the test
    // itself left.
    std::remove(path("stdout").c_str());
    std::remove(errPath.c_str());
    return r;
  }

  // Runs the program as run does, but with descriptor `closed` (0, 1 or 2)
  // closed when it starts, as `>&-` leaves it.
  Result runWithClosed(int closed, const std::vector<std::string>& args) const {
    const std::string outPath = path("stdout");
    const std::string errPath = path("stderr");
    const pid_t pid = fork();
    if (pid == 0) {
      const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0 || err < 0) _exit(120);
      dup2(out, 1);
      dup2(err, 2);
      // The duplicates on 1 and 2 are in place, so the originals can go. Left open, they would be
      // passed to the program as extra descriptors, and a stream meant to be closed would still
      // have its file open under another number.
      close(out);
      close(err);
      // open returns the lowest free number, so the next file the program opens would land on this
      // descriptor unless the program guards against it. This has to come after the dup2 calls,
      // which would open 1 or 2 again.
      close(closed);
      exec(args);
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    Result r;
    r.status = statusOf(wstatus);
    r.out = readFile(outPath);
    r.err = readFile(errPath);
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
    return r;
  }

  // Runs the program into a pipe whose reader takes `take` bytes and goes
  // away, as `| head -c take` does.
  Result runIntoClosedPipe(const std::vector<std::string>& args, std::size_t take) const {
    int fds[2];
    // The default Result has status -1, so a failed pipe makes the caller's status check fail.
    if (pipe(fds) != 0) return {};
    const std::string errPath = path("stderr");
    const pid_t pid = fork();
    if (pid == 0) {
      // If the child kept the reading end, the pipe would still have a reader after the parent
      // closed its own, and the program would block on a full pipe instead of getting a write
      // error.
      close(fds[0]);
      const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (err < 0) _exit(120);
      dup2(fds[1], 1);
      dup2(err, 2);
      // The test runner may ignore SIGPIPE; a shell's child gets the default.
      signal(SIGPIPE, SIG_DFL);
      exec(args);
    }
    // While the parent holds a writing end, read never reports end of file, and the loop below
    // would hang on a program that writes fewer than `take` bytes.
    close(fds[1]);
    Result r;
    char buf[4096];
    while (r.out.size() < take) {
      // Each read asks for no more than is still missing, so `out` never grows past `take`: with
      // take 1000 and 600 bytes in hand, the next read asks for at most 400.
      const ssize_t n = read(fds[0], buf, std::min(sizeof buf, take - r.out.size()));
      if (n <= 0) break;
      r.out.append(buf, static_cast<std::size_t>(n));
    }
    // The reading end must close before the wait. A program with endless output would otherwise
    // sit blocked on the full pipe while the parent waits for it forever.
    close(fds[0]);
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    r.status = statusOf(wstatus);
    r.err = readFile(errPath);
    std::remove(errPath.c_str());
    return r;
  }

  // Replaces the child with the program; `args` leaves out the program name, which is put in front
  // here. argv holds bare pointers into `program` and `copy`, so both must stay alive and
  // unchanged up to execv, and the list must end in a null pointer. execv returns only on failure,
  // which becomes exit status 121.
  [[noreturn]] static void exec(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::string program = TARN_RNG_CLI;
    argv.push_back(program.data());
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(121);
  }

  // Absolute or relative as TMPDIR is, and without a trailing slash; path() adds the separator.
  std::string dir_;
};

// Reads raw f64 output in the machine's own byte order. memcpy is used because the bytes of a
// string need not be aligned for a double. An incomplete value at the end is dropped, 20 bytes
// giving 2 doubles, so callers check the number of values as well.
std::vector<double> doublesOf(const std::string& bytes) {
  std::vector<double> v(bytes.size() / sizeof(double));
  std::memcpy(v.data(), bytes.data(), v.size() * sizeof(double));
  return v;
}

// The same for raw u32 output, 4 bytes a word, with an incomplete last word dropped.
std::vector<uint32> wordsOf(const std::string& bytes) {
  std::vector<uint32> v(bytes.size() / sizeof(uint32));
  std::memcpy(v.data(), bytes.data(), v.size() * sizeof(uint32));
  return v;
}

// A final newline does not add an empty line: "a\nb\n" gives two lines, so the size of the result
// is the number of values printed. A missing final newline goes unnoticed.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Comparing bit patterns is stricter than ==: it tells 0.0 from -0.0, and a NaN equals itself when
// its bits are the same.
uint64 bitsOf(double d) {
  uint64 u;
  std::memcpy(&u, &d, sizeof u);
  return u;
}

// Turns a whole vector into patterns so that one EXPECT_EQ can compare two runs bit for bit.
std::vector<uint64> bitsOf(const std::vector<double>& v) {
  std::vector<uint64> out;
  for (double d : v) out.push_back(bitsOf(d));
  return out;
}

// The significant digits of a decimal number as text ("-0.00125" has 3,
// "1.5e-07" has 2).
std::size_t significantDigits(const std::string& text) {
  // With no exponent, find_first_of gives npos and substr keeps the whole text.
  const std::string mantissa = text.substr(0, text.find_first_of("eE"));
  std::string digits;
  for (char c : mantissa) {
    if (c >= '0' && c <= '9') digits += c;
  }
  // Zeros at either end do not count. "-0.00125" leaves the digits 000125, the first nonzero at 3
  // and the last at 5, hence 3 digits; "1500" gives 2. Text of zeros alone counts as 1, which
  // agrees with shortestDigits(0).
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return 1;
  const std::size_t last = digits.find_last_not_of('0');
  return last - first + 1;
}

// The fewest significant digits that read back to v, found by printf alone.
std::size_t shortestDigits(double v) {
  if (v == 0) return 1;
  // "%.*e" prints one digit before the point, so p - 1 after it makes p significant digits. 0.1
  // stops at p = 1, since "1e-01" reads back to the same double. The loop ends at 16 because 17
  // digits identify any finite double, so 17 needs no trial.
  for (int p = 1; p < 17; ++p) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.*e", p - 1, v);
    if (std::strtod(buf, nullptr) == v) return static_cast<std::size_t>(p);
  }
  return 17;
}

// Tests that loop over this list take in a generator as soon as the library names it, with no
// change here. The library's order is kept, which the check of --list relies on.
std::vector<std::string> names() {
  std::vector<std::string> n;
  for (std::string_view s : tarn_rng::generatorNames()) n.emplace_back(s);
  return n;
}

// dynamic_cast on a pointer gives null when the class lacks the interface, so this answers without
// throwing. Code that later uses static_cast to CoreStreamRNG depends on a true answer here. The
// object made for the question is destroyed when the statement ends.
bool isStream(const std::string& name) {
  return dynamic_cast<tarn_rng::CoreStreamRNG*>(tarn_rng::create(name).get()) != nullptr;
}
// Decides which library call is the reference for --normal: the class's own randn or the general
// normal().
bool hasNormals(const std::string& name) {
  return dynamic_cast<tarn_rng::CoreNormalRNG*>(tarn_rng::create(name).get()) != nullptr;
}

// ---------------------------------------------------------------------------
// Known answers from outside the library

TEST_F(Cli, Mt19937WordsAreThePublishedOnes) {
  // With --coarse a deviate is one MT19937 word w as (w + 0.5) 2^-32, so its
  // u32 word is w itself; seed 0 stands for the reference default 5489.
  for (const char* seed : {"0", "5489"}) {
    SCOPED_TRACE(seed);
    const Result r = run({"--gen", "mt19937ar", "--seed", seed, "--coarse", "--format", "u32",
                          "--count", "1e4"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<uint32> w = wordsOf(r.out);
    ASSERT_EQ(w.size(), 10000u);
    EXPECT_EQ(w[0], 3499211612u);
    EXPECT_EQ(w[1], 581869302u);
    EXPECT_EQ(w[2], 3890346734u);
    EXPECT_EQ(w[9999], 4123659995u);  // the C++ standard's check of std::mt19937
    std::mt19937 reference(5489);
    // Every word is compared, not only the four published ones. ASSERT stops at the first
    // difference, since after one wrong word thousands more would likely follow.
    for (std::size_t i = 0; i < w.size(); ++i) ASSERT_EQ(w[i], reference()) << "word " << i;
  }
}

// Checks raw words and text against std::minstd_rand0, which has the same multiplier, 16807. Seed
// 65536 is 0x00010000, and exchanging its 16-bit halves gives 0x00000001, the start the reference
// uses.
TEST_F(Cli, Mcg16807FollowsMinimalStandard) {
  // Seed 65536 swaps to the recurrence start 1, where minstd's 10000th value
  // is 1043618065 (Park and Miller). A deviate is x (2^-31 + 2^-62) rounded
  // to a double; its word is 2x plus x's bit 30, but for the x whose
  // rounding carries into the word.
  const double unit = 0x1p-31 + 0x1p-62;
  const Result words = run({"--gen", "mcg16807", "--seed", "65536", "--format", "u32", "--count", "10000"});
  ASSERT_EQ(words.status, 0) << words.err;
  const std::vector<uint32> w = wordsOf(words.out);
  ASSERT_EQ(w.size(), 10000u);
  std::minstd_rand0 reference(1);
  for (std::size_t i = 0; i < w.size(); ++i) {
    const uint32 x = static_cast<uint32>(reference());
    // Repeats the arithmetic of the program in double, so the rare carry from rounding appears on
    // both sides. Scaled by 2^32, the deviate is about 2x + x/2^30, so the floor adds 1 once x
    // reaches 2^30.
    ASSERT_EQ(w[i], static_cast<uint32>(std::floor(x * unit * 4294967296.0))) << "word " << i;
  }
  // Both x checked here are below 2^30 = 1073741824, so no bit is added and the words are exactly
  // 2x: 33614 for the first and 2087236130 for the 10000th.
  EXPECT_EQ(w[0], 2u * 16807u);
  EXPECT_EQ(w[9999], 2u * 1043618065u);

  const Result text = run({"--gen", "mcg16807", "--seed", "65536", "--count", "10000"});
  ASSERT_EQ(text.status, 0) << text.err;
  const std::vector<std::string> lines = linesOf(text.out);
  ASSERT_EQ(lines.size(), 10000u);
  EXPECT_EQ(bitsOf(std::strtod(lines[9999].c_str(), nullptr)), bitsOf(1043618065.0 * unit));
}

// ---------------------------------------------------------------------------
// Formats and flags against the library

TEST_F(Cli, FormatsAgreeOnEveryGenerator) {
  for (const std::string& g : names()) {
    for (bool coarse : {false, true}) {
      for (bool normal : {false, true}) {
        SCOPED_TRACE(g + (coarse ? " coarse" : "") + (normal ? " normal" : ""));
        std::vector<std::string> base = {"--gen", g, "--seed", "77", "--count", "1000"};
        if (coarse) base.push_back("--coarse");
        if (normal) base.push_back("--normal");
        // Each format is a separate run from the same seed, so all of them must describe the same
        // 1000 values. EXPECT is used because ASSERT needs a function that returns void; a failed
        // run is then caught by the size checks on its output.
        const auto as = [&](const char* format) {
          std::vector<std::string> a = base;
          a.insert(a.end(), {"--format", format});
          Result r = run(a);
          EXPECT_EQ(r.status, 0) << r.err;
          return r.out;
        };
        const std::vector<double> f64 = doublesOf(as("f64"));
        ASSERT_EQ(f64.size(), 1000u);

        std::vector<double> expected(1000);
        // The last argument asks for full precision, the opposite of --coarse. Seed 77 and stream
        // 0 match the command line, which names no stream.
        std::unique_ptr<tarn_rng::CoreRNG> lib = tarn_rng::create(g, 77, 0, !coarse);
        // --normal is the class's randn where it has one, the library's
        // ziggurat normal() otherwise.
        if (normal && hasNormals(g)) {
          // The static_cast is valid only because hasNormals has just confirmed the interface.
          static_cast<tarn_rng::CoreNormalRNG&>(*lib).randn(expected.data(), expected.size());
        } else if (normal) {
          tarn_rng::normal(*lib, expected.data(), expected.size());
        } else {
          lib->randu(expected.data(), expected.size());
        }
        EXPECT_EQ(bitsOf(f64), bitsOf(expected));

        const std::vector<std::string> text = linesOf(as("text"));
        const std::vector<std::string> hex = linesOf(as("hex"));
        ASSERT_EQ(text.size(), 1000u);
        ASSERT_EQ(hex.size(), 1000u);
        for (std::size_t i = 0; i < 1000; ++i) {
          char* end = nullptr;
          const double t = std::strtod(text[i].c_str(), &end);
          // strtod must have used the whole line; a stray character after the number would
          // otherwise pass unseen.
          ASSERT_EQ(*end, '\0') << text[i];
          ASSERT_EQ(hex[i].size(), 16u) << hex[i];
          ASSERT_EQ(hex[i].find_first_not_of("0123456789abcdef"), std::string::npos) << hex[i];
          // hex is the bit pattern of the double in 16 digits, so 1.0 would be 3ff0000000000000.
          // Text must therefore read back to exactly the same bits.
          ASSERT_EQ(bitsOf(t), std::stoull(hex[i], nullptr, 16)) << "value " << i << ": " << text[i];
          ASSERT_EQ(bitsOf(t), bitsOf(f64[i])) << "value " << i;
          // Reading back exactly would also hold for 17 digits everywhere; this adds that no digit
          // more than needed is printed.
          ASSERT_EQ(significantDigits(text[i]), shortestDigits(f64[i])) << text[i];
        }
        // u32 is defined for uniforms only, and the program refuses it together with --normal.
        if (!normal) {
          const std::vector<uint32> u32 = wordsOf(as("u32"));
          ASSERT_EQ(u32.size(), 1000u);
          for (std::size_t i = 0; i < 1000; ++i) {
            // The word is the deviate's first 32 bits after the binary point: 0.5 gives
            // 2147483648. Multiplying by a power of two is exact, so the floor drops only the
            // lower bits and never rounds up.
            ASSERT_EQ(u32[i], static_cast<uint32>(std::floor(f64[i] * 4294967296.0))) << "value " << i;
          }
        }
      }
    }
  }
}

// A count may be written with a point or an exponent as long as the result is whole: 2500e-2 is
// 25, and 0e999 is 0 however large the exponent. Without the flag 10 values come out, and the
// joined form --count=25E2 is read like the separate one.
TEST_F(Cli, CountsAndTheirDefault) {
  struct Case {
    std::vector<std::string> count;
    std::size_t values;
  };
  const Case cases[] = {{{}, 10}, {{"--count", "0"}, 0}, {{"--count", "1e3"}, 1000},
                        {{"--count=25E2"}, 2500}, {{"--count", "40000"}, 40000},
                        {{"--count", "2.5e3"}, 2500}, {{"--count", "1.5e1"}, 15},
                        {{"--count", "2500e-2"}, 25}, {{"--count", "0.0"}, 0},
                        {{"--count", "1e+2"}, 100}, {{"--count", "0e999"}, 0}};
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--gen", "philox4x32", "--format", "u32"};
    args.insert(args.end(), c.count.begin(), c.count.end());
    const Result r = run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    // Each u32 value takes 4 bytes, so the size of the output gives the count directly.
    EXPECT_EQ(r.out.size(), c.values * 4) << (c.count.empty() ? "default" : c.count.back());
  }
}

// --skip moves ahead by advance or by drawing; either way it must equal
// dropping the values, across blocks of output too.
TEST_F(Cli, SkipEqualsDroppingValues) {
  for (const std::string& g : names()) {
    for (bool coarse : {false, true}) {
      for (uint64 skip : {1u, 7u, 40001u}) {
        SCOPED_TRACE(g + (coarse ? " coarse" : "") + " skip " + std::to_string(skip));
        std::vector<std::string> base = {"--gen", g, "--seed", "5", "--format", "f64"};
        if (coarse) base.push_back("--coarse");
        std::vector<std::string> skipped = base, whole = base;
        // The skipped run prints 100 values and the whole run skip + 100, both from seed 5, so the
        // last 100 of the second must be the first run's output.
        skipped.insert(skipped.end(), {"--skip", std::to_string(skip), "--count", "100"});
        whole.insert(whole.end(), {"--count", std::to_string(skip + 100)});
        const Result a = run(skipped);
        const Result b = run(whole);
        ASSERT_EQ(a.status, 0) << a.err;
        ASSERT_EQ(b.status, 0) << b.err;
        // An f64 value is 8 bytes: for skip 7 the first 56 bytes are dropped and 800 remain.
        EXPECT_EQ(a.out, b.out.substr(skip * 8)) << "the skipped run differs";
      }
    }
  }
}

// Counts above 2^53 are read from their digits, not through a double: a
// double would make 2^53 + 1 into 2^53.
TEST_F(Cli, LargeSkipsAreExact) {
  struct Case {
    const char* text;
    uint64 skip;
  };
  // The first two are 2^53 + 1, and the third is 2^64 - 1, the largest uint64. The last has digits
  // that by themselves exceed a uint64; only with the exponent applied do they fit, so a reader
  // that checks the digits for overflow too early would refuse it.
  const Case cases[] = {{"9.007199254740993e15", 9007199254740993ull},
                        {"9007199254740993", 9007199254740993ull},
                        {"1.8446744073709551615e19", 18446744073709551615ull},
                        {"123456789012345678000e-3", 123456789012345678ull}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Result r = run({"--gen", "philox4x32", "--skip", c.text, "--count", "4", "--format", "f64"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::unique_ptr<tarn_rng::CoreRNG> lib = tarn_rng::create("philox4x32");
    // The same skip is given to the library as an integer, so a difference in output points at how
    // the text was read.
    ASSERT_EQ(static_cast<tarn_rng::CoreStreamRNG&>(*lib).advance(c.skip), tarn_rng::noError);
    std::vector<double> expected(4);
    lib->randu(expected.data(), expected.size());
    EXPECT_EQ(bitsOf(doublesOf(r.out)), bitsOf(expected));
  }
}

// Parameters inside each sampler's domain, as the command line takes them;
// every sampler of the list must have an entry here.
const std::vector<std::pair<std::string, std::string>> DIST_PARAMS = {
    {"uniform", "-2,3.5"}, {"normal", "1,2"}, {"standardNormal", ""}, {"lognormal", "0.5,0.25"},
    {"standardCauchy", ""}, {"laplace", "1,2"}, {"logistic", "1,2"}, {"gumbel", "1,2"},
    {"weibull", "1.5"}, {"rayleigh", "2"}, {"pareto", "3"}, {"power", "2"},
    {"triangular", "0,1,3"}, {"wald", "1,2"}, {"vonMises", "0.5,4"}, {"uniformFloat", ""},
    {"normalFloat", ""}, {"standardExponential", ""}, {"exponential", "2"}, {"standardGamma", "0.5"},
    {"gamma", "2.5,1e-1"}, {"beta", "0.5,3"}, {"chiSquare", "3"}, {"studentT", "4"},
    {"fisherF", "3,7"}, {"bernoulli", "0.3"}, {"binomial", "2e2,0.3"}, {"poisson", "40"},
    {"geometric", "0.2"}, {"negativeBinomial", "2.5,0.4"}, {"hypergeometric", "10,20,15"},
    {"logSeries", "0.9"}, {"zipf", "2"}, {"noncentralChiSquare", "3,2"}, {"noncentralF", "3,7,2"},
};

// --dist gives the values of the library's own call on the same
// parameters, read from the text of the command line; counts as integers
// in text and hex and as uint64 raw, reals as for uniforms.
TEST_F(Cli, EveryDistributionGivesTheLibrarysValues) {
  // Walks the library's own list, so a sampler added there fails the lookup below until
  // DIST_PARAMS has parameters for it.
  std::size_t n = 0;
  const tarn_rng::SamplerInfo* list = tarn_rng::samplerList(&n);
  for (std::size_t i = 0; i < n; ++i) {
    const tarn_rng::SamplerInfo& s = list[i];
    SCOPED_TRACE(s.name);
    const auto entry = std::find_if(DIST_PARAMS.begin(), DIST_PARAMS.end(),
                                    [&](const auto& e) { return e.first == s.name; });
    ASSERT_NE(entry, DIST_PARAMS.end()) << "no parameters for this sampler in DIST_PARAMS";
    // Builds the argument as typed, such as "gamma:2.5,1e-1", or the bare name for a sampler
    // without parameters.
    const std::string dist = entry->second.empty() ? entry->first : entry->first + ":" + entry->second;

    tarn_rng::ParamValue params[tarn_rng::SamplerInfo::MAX_PARAMS];
    std::istringstream in(entry->second);
    std::string p;
    // Stops at paramCount, so the fixed array is never overrun, or earlier when the text runs out.
    // Each parameter fills the member of ParamValue that its kind selects, because fill reads the
    // same one.
    for (unsigned k = 0; k < s.paramCount && std::getline(in, p, ','); ++k) {
      if (s.paramKinds[k] == tarn_rng::ParamKind::count) {
        params[k].count = static_cast<uint64>(std::stod(p));  // small exact values here
      } else {
        params[k].real = std::stod(p);
      }
    }
    constexpr uint64 COUNT = 3000;
    // The integer sample types, including the one-byte flags, are all printed as whole numbers;
    // the others are printed as reals.
    const bool counts = s.type == tarn_rng::SampleType::uint64 || s.type == tarn_rng::SampleType::uint8;
    std::vector<double> reals(COUNT);
    std::vector<uint64> integers(COUNT);
    {
      std::unique_ptr<tarn_rng::CoreRNG> lib = tarn_rng::create("threefry4x64", 19, 2);
      std::vector<float> floats(COUNT);
      std::vector<unsigned char> flags(COUNT);
      // fill writes elements of the sampler's own type through a void pointer, so the buffer must
      // be the one of that type. A wrong choice would mix up element sizes and could write past
      // the end.
      void* out = s.type == tarn_rng::SampleType::float64   ? static_cast<void*>(reals.data())
                  : s.type == tarn_rng::SampleType::float32 ? static_cast<void*>(floats.data())
                  : s.type == tarn_rng::SampleType::uint64  ? static_cast<void*>(integers.data())
                                                            : static_cast<void*>(flags.data());
      ASSERT_EQ(s.fill(*lib, params, out, COUNT), tarn_rng::noError);
      // The narrow types are widened into the two common vectors. float to double is exact, so the
      // bit comparisons below stay valid for float samplers.
      if (s.type == tarn_rng::SampleType::float32) std::copy(floats.begin(), floats.end(), reals.begin());
      if (s.type == tarn_rng::SampleType::uint8) std::copy(flags.begin(), flags.end(), integers.begin());
    }
    const std::vector<std::string> base = {"--gen", "threefry4x64", "--seed", "19", "--stream", "2",
                                           "--dist", dist, "--count", std::to_string(COUNT)};
    const auto as = [&](const char* format) {
      std::vector<std::string> a = base;
      a.insert(a.end(), {"--format", format});
      Result r = run(a);
      EXPECT_EQ(r.status, 0) << r.err;
      return r.out;
    };
    const std::vector<std::string> text = linesOf(as("text"));
    const std::vector<std::string> hex = linesOf(as("hex"));
    ASSERT_EQ(text.size(), COUNT);
    ASSERT_EQ(hex.size(), COUNT);
    if (counts) {
      // u64 is the raw format for counts, 8 bytes a value, in the machine's byte order as the
      // memcpy below assumes.
      const std::string raw = as("u64");
      ASSERT_EQ(raw.size(), COUNT * 8);
      std::vector<uint64> u64(COUNT);
      std::memcpy(u64.data(), raw.data(), raw.size());
      EXPECT_EQ(u64, integers);
      for (std::size_t k = 0; k < COUNT; ++k) {
        // A count is plain digits in text and its own value in hex, not the bit pattern of a
        // double.
        ASSERT_EQ(text[k], std::to_string(integers[k]));
        ASSERT_EQ(std::stoull(hex[k], nullptr, 16), integers[k]);
      }
    } else {
      EXPECT_EQ(bitsOf(doublesOf(as("f64"))), bitsOf(reals));
      for (std::size_t k = 0; k < COUNT; ++k) {
        // A float sampler's text is the float's shortest digits.
        const double t = s.type == tarn_rng::SampleType::float32 ? std::strtof(text[k].c_str(), nullptr)
                                                                 : std::strtod(text[k].c_str(), nullptr);
        // Text of a float sampler has to go through strtof: the digits "0.1" read as a double
        // differ from the float nearest 0.1 widened to a double. The hex and f64 forms hold the
        // widened value.
        ASSERT_EQ(bitsOf(t), bitsOf(reals[k])) << text[k];
        ASSERT_EQ(std::stoull(hex[k], nullptr, 16), bitsOf(reals[k]));
      }
    }
  }
}

// The run in two parts through a checkpoint is the run in one part, for a
// sampler that takes a varying number of deviates per value.
TEST_F(Cli, ADistributionResumesFromItsCheckpoint) {
  // 999 and 1001 values make up the 2000 of the whole run. Only the first and the whole run name a
  // generator; the second has to learn it from the checkpoint. The distribution and format are
  // given to all three, as base is appended to each.
  const std::vector<std::string> base = {"--dist", "gamma:0.7,1", "--format", "f64"};
  std::vector<std::string> first = {"--gen", "mt19937ar", "--count", "999", "--state-out", path("d.ckpt")};
  std::vector<std::string> second = {"--state-in", path("d.ckpt"), "--count", "1001"};
  std::vector<std::string> whole = {"--gen", "mt19937ar", "--count", "2000"};
  for (auto* args : {&first, &second, &whole}) args->insert(args->end(), base.begin(), base.end());
  const Result a = run(first);
  const Result b = run(second);
  const Result w = run(whole);
  ASSERT_EQ(a.status, 0) << a.err;
  ASSERT_EQ(b.status, 0) << b.err;
  EXPECT_EQ(a.out + b.out, w.out);
}

// Single-stream generators are passed over, as they refuse these flags. For the others, the
// position is built with library calls in the order substream first and then advance, so --skip
// counts from the start of the chosen substream.
TEST_F(Cli, StreamsAndSubstreamsReachTheLibrarysPositions) {
  for (const std::string& g : names()) {
    if (!isStream(g)) continue;
    SCOPED_TRACE(g);
    const Result r = run({"--gen", g, "--seed", "3", "--stream", "5", "--substream", "2", "--skip",
                          "9", "--count", "50", "--format", "f64"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::unique_ptr<tarn_rng::CoreRNG> lib = tarn_rng::create(g, 3, 5);
    auto& s = static_cast<tarn_rng::CoreStreamRNG&>(*lib);
    ASSERT_EQ(s.jumpToSubstream(2), tarn_rng::noError);
    ASSERT_EQ(s.advance(9), tarn_rng::noError);
    std::vector<double> expected(50);
    lib->randu(expected.data(), expected.size());
    EXPECT_EQ(bitsOf(doublesOf(r.out)), bitsOf(expected));

    // Each flag must change the output, or it was not applied at all.
    const Result plain = run({"--gen", g, "--seed", "3", "--count", "50", "--format", "f64"});
    const Result stream = run({"--gen", g, "--seed", "3", "--stream", "5", "--count", "50", "--format", "f64"});
    const Result sub = run({"--gen", g, "--seed", "3", "--substream", "2", "--count", "50", "--format", "f64"});
    EXPECT_NE(plain.out, stream.out);
    EXPECT_NE(plain.out, sub.out);
  }
}

// ---------------------------------------------------------------------------
// Checkpoint files

TEST_F(Cli, CheckpointThenResumeEqualsOneLongerRun) {
  // Three runs of 777, 500 and 10 values must join up to one run of 1287. Generators without randn
  // are left out of the --normal round.
  for (const std::string& g : names()) {
    for (bool coarse : {false, true}) {
      for (bool normal : {false, true}) {
        if (normal && !hasNormals(g)) continue;
        SCOPED_TRACE(g + (coarse ? " coarse" : "") + (normal ? " normal" : ""));
        std::vector<std::string> first = {"--gen", g, "--seed", "11", "--count", "777", "--format",
                                          "f64", "--state-out", path("a.ckpt")};
        std::vector<std::string> whole = {"--gen", g, "--seed", "11", "--count", "1287", "--format", "f64"};
        // Reads and replaces the same file, so the old State must be fully loaded before the new
        // one takes its place. No generator, seed, stream or precision is given; they come from
        // the checkpoint.
        std::vector<std::string> second = {"--state-in", path("a.ckpt"), "--count", "500", "--format",
                                           "f64", "--state-out", path("a.ckpt")};
        // Repeats the generator and the seed on purpose: flags that agree with the checkpoint are
        // accepted, while differing ones are refused in the test of unusable checkpoints.
        std::vector<std::string> third = {"--state-in", path("a.ckpt"), "--gen", g, "--seed", "11",
                                          "--count", "10", "--format", "f64"};
        // Stream and precision go only to the two runs that start from a seed. --normal goes to
        // all four, since a resumed run has to be told again what to draw.
        for (auto* args : {&first, &whole}) {
          if (isStream(g)) args->insert(args->end(), {"--stream", "4", "--substream", "1"});
          if (coarse) args->push_back("--coarse");
        }
        for (auto* args : {&first, &whole, &second, &third}) {
          if (normal) args->push_back("--normal");
        }
        const Result a = run(first);
        ASSERT_EQ(a.status, 0) << a.err;
        const Result b = run(second);  // the checkpoint read and replaced
        ASSERT_EQ(b.status, 0) << b.err;
        const Result c = run(third);
        ASSERT_EQ(c.status, 0) << c.err;
        const Result w = run(whole);
        ASSERT_EQ(w.status, 0) << w.err;
        EXPECT_EQ(a.out + b.out + c.out, w.out);
        EXPECT_EQ(files(), std::vector<std::string>{"a.ckpt"}) << "a temporary file was left";
        // Clears the directory so that the next combination starts without a checkpoint and its
        // file listing again expects just one name.
        std::remove(path("a.ckpt").c_str());
      }
    }
  }
}

// The bytes of a checkpoint in the library's layout (tarn_rng/checkpoint.h),
// with the CRC-32 computed by zlib.
std::string checkpointBytes(const std::string& name, uint32 seed, const std::string& state) {
  std::string b = "TARNCKPT";
  // Appends the lowest byte first whatever the machine's own order, so le(1, 2) adds 01 00.
  const auto le = [&](uint64 v, int width) {
    for (int i = 0; i < width; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  le(1, 2);
  // The length takes one byte, so a name of more than 255 characters could not be recorded.
  le(name.size(), 1);
  b += name;
  le(1, 1);  // full precision
  le(seed, 4);
  le(0, 8);
  le(0, 8);
  le(state.size(), 4);
  b += state;
  // The CRC covers every byte before it and so must come last. With an 8-letter name and a 4-byte
  // State the record is 52 bytes long, the last 4 being the CRC.
  le(crc32(0, reinterpret_cast<const Bytef*>(b.data()), static_cast<uInt>(b.size())), 4);
  return b;
}

// Each case has its own defect or a flag that contradicts the file, and each must end with status
// 1, nothing on standard output and a message that mentions the checkpoint. Status 2 is kept for
// command lines that are wrong in themselves.
TEST_F(Cli, UnusableCheckpointsAreRefusedBeforeAnyOutput) {
  ASSERT_EQ(run({"--gen", "mt19937ar", "--seed", "3", "--count", "5", "--state-out", path("mt.ckpt")}).status, 0);
  ASSERT_EQ(run({"--gen", "philox4x32", "--stream", "2", "--count", "5", "--state-out", path("px.ckpt")}).status, 0);
  const std::string mt = readFile(path("mt.ckpt"));
  // The cases cut the file at 30 bytes and change its middle byte; a very short file would make
  // those cases mean something else.
  ASSERT_GT(mt.size(), 100u);

  // Records in the layout, of an mcg16807 State that holds position 1 (its
  // word has the halves swapped) and of one that mcg16807 refuses (0 is no
  // position).
  const std::string mcgGood = checkpointBytes("mcg16807", 7, std::string("\x00\x00\x01\x00", 4));
  // The record is built with a correct CRC, so only the State itself can be the cause of its
  // refusal.
  const std::string mcgZero = checkpointBytes("mcg16807", 7, std::string(4, '\0'));

  struct Case {
    const char* what;
    std::string bytes;                // written to bad.ckpt, unless empty and `file` is given
    std::string file;                 // another file to read instead
    std::vector<std::string> extra;   // more flags
  };
  std::string flipped = mt;
  // XOR with a nonzero mask always changes the byte, whereas storing a fixed value might happen to
  // match what was there.
  flipped[mt.size() / 2] ^= 0x10;
  std::string flippedCrc = mt;
  // The CRC ends the record, so this leaves the contents intact and makes only the stored sum
  // wrong.
  flippedCrc.back() ^= 0x01;
  std::string flippedMagic = mt;
  flippedMagic[0] = 'X';
  const Case cases[] = {
      {"missing file", "", path("none.ckpt"), {}},
      {"directory", "", dir_, {}},
      {"empty", std::string(), "", {}},
      {"one byte", mt.substr(0, 1), "", {}},
      {"header only", mt.substr(0, 30), "", {}},
      {"last byte cut", mt.substr(0, mt.size() - 1), "", {}},
      {"byte changed in the State", flipped, "", {}},
      {"CRC changed", flippedCrc, "", {}},
      {"not a checkpoint", flippedMagic, "", {}},
      {"byte appended", mt + "x", "", {}},
      {"State refused", mcgZero, "", {}},
      {"another generator", "", path("px.ckpt"), {"--gen", "mt19937ar"}},
      {"another seed", "", path("mt.ckpt"), {"--seed", "4"}},
      {"another stream", "", path("px.ckpt"), {"--stream", "3"}},
      {"a stream on a single-stream generator", "", path("mt.ckpt"), {"--stream", "1"}},
      {"coarse against full precision", "", path("mt.ckpt"), {"--coarse"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string file = c.file;
    // A case without a file of its own writes its bytes to bad.ckpt. The case "empty" leaves both
    // blank and so reads a file of zero length.
    if (file.empty()) {
      file = path("bad.ckpt");
      writeFile(file, c.bytes);
    }
    std::vector<std::string> args = {"--state-in", file, "--count", "5"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const Result r = run(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("checkpoint"), std::string::npos) << r.err;
  }

  // The hand-made record is accepted with a valid State, so the refusal
  // above was the State's.
  writeFile(path("good.ckpt"), mcgGood);
  const Result good = run({"--state-in", path("good.ckpt"), "--gen", "mcg16807", "--seed", "7",
                           "--count", "1", "--format", "u32"});
  ASSERT_EQ(good.status, 0) << good.err;
  // Position 1 steps to 16807 first, whose word is 33614. This also shows that checkpointBytes
  // builds the layout the program reads.
  EXPECT_EQ(wordsOf(good.out), std::vector<uint32>{2u * 16807u});
}

TEST_F(Cli, AFailedRunLeavesTheOldCheckpointAlone) {
  ASSERT_EQ(run({"--gen", "swb2712", "--count", "3", "--state-out", path("s.ckpt")}).status, 0);
  const std::string before = readFile(path("s.ckpt"));

  // Every write to /dev/full fails for lack of space, so the run breaks off after the checkpoint
  // target was given but before its values are out.
  const Result full = run({"--gen", "swb2712", "--seed", "9", "--count", "100000", "--format", "f64",
                           "--state-out", path("s.ckpt")},
                          "/dev/full");
  EXPECT_EQ(full.status, 1);
  // 1e8 values are far more than a pipe holds, so the program is still writing when the reader
  // leaves. Without --state-out that ends with status 0; here the checkpoint was asked for and not
  // made, so it is a failure and is reported.
  const Result closed = runIntoClosedPipe({"--gen", "swb2712", "--seed", "9", "--count", "1e8",
                                           "--state-out", path("s.ckpt")},
                                          1000);
  EXPECT_EQ(closed.status, 1);
  EXPECT_NE(closed.err.find("not written"), std::string::npos) << closed.err;
  EXPECT_EQ(readFile(path("s.ckpt")), before);
  EXPECT_EQ(files(), std::vector<std::string>{"s.ckpt"}) << "a temporary file was left";

  // A place where no checkpoint can be written is found before any value.
  for (const std::string& target : {path("no/such/dir.ckpt"), dir_}) {
    // The two targets are a file in a directory that does not exist and a path that is itself a
    // directory.
    SCOPED_TRACE(target);
    const Result r = run({"--gen", "swb2712", "--count", "3", "--state-out", target});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("checkpoint"), std::string::npos) << r.err;
  }
}

// With any of descriptors 0-2 closed at start, no file the run opens takes
// its place: the deviates never go into a checkpoint, and a closed standard
// output is a write error that leaves the old checkpoint as it was.
TEST_F(Cli, ClosedStandardDescriptorsAreNeverTakenByAFile) {
  const std::vector<std::string> args = {"--gen", "philox4x32", "--count", "5", "--state-out",
                                         path("c.ckpt")};
  const Result plain = run({"--gen", "philox4x32", "--count", "5"});
  ASSERT_EQ(plain.status, 0);
  // The 5 values are the beginning of the same run with 10, so cutting them off leaves the text of
  // values 6 to 10, which a resumed run has to print.
  const std::string next = run({"--gen", "philox4x32", "--count", "10"}).out.substr(plain.out.size());
  // The old checkpoint is from another generator, so a replacement by a philox4x32 run cannot be
  // mistaken for it.
  ASSERT_EQ(run({"--gen", "mt19937ar", "--count", "1", "--state-out", path("c.ckpt")}).status, 0);
  const std::string old = readFile(path("c.ckpt"));

  const Result noStdout = runWithClosed(1, args);
  EXPECT_EQ(noStdout.status, 1);
  EXPECT_NE(noStdout.err.find("standard output"), std::string::npos) << noStdout.err;
  EXPECT_EQ(readFile(path("c.ckpt")), old);
  EXPECT_EQ(files(), std::vector<std::string>{"c.ckpt"}) << "a temporary file was left";

  for (int fd : {0, 2}) {
    SCOPED_TRACE("descriptor " + std::to_string(fd) + " closed");
    // Puts the mt19937ar checkpoint back each round. The resumed output can then match only if
    // this run really replaced the file.
    ASSERT_EQ(run({"--gen", "mt19937ar", "--count", "1", "--state-out", path("c.ckpt")}).status, 0);
    const Result r = runWithClosed(fd, args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, plain.out);
    EXPECT_EQ(r.err, "");
    // Resuming shows that the checkpoint holds the right State and that no deviates or messages
    // were written into it.
    const Result resumed = run({"--state-in", path("c.ckpt"), "--count", "5"});
    EXPECT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_EQ(resumed.out, next);
  }
  // A refusal with standard error closed still exits 2, its message lost.
  EXPECT_EQ(runWithClosed(2, {"--gen", "nosuch"}).status, 2);
}

// A rewrite goes through a temporary file that takes the old one's place, so the permission bits
// have to be carried over and do not follow by themselves.
TEST_F(Cli, ARewrittenCheckpointKeepsItsPermissionBits) {
  for (mode_t mode : {0600, 0640, 0644}) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(run({"--gen", "mrg32k3a", "--count", "1", "--state-out", path("p.ckpt")}).status, 0);
    // chmod sets the bits exactly, while a mode given at creation would be reduced by the umask of
    // whoever runs the tests.
    ASSERT_EQ(chmod(path("p.ckpt").c_str(), mode), 0);
    ASSERT_EQ(run({"--state-in", path("p.ckpt"), "--count", "1", "--state-out", path("p.ckpt")}).status, 0);
    struct stat st;
    ASSERT_EQ(stat(path("p.ckpt").c_str(), &st), 0);
    // The mask drops the file type, which st_mode holds along with the permission bits.
    EXPECT_EQ(st.st_mode & 07777, mode);
    std::remove(path("p.ckpt").c_str());
  }
}

// ---------------------------------------------------------------------------
// Refused command lines, closed pipes, write errors

TEST_F(Cli, BadCommandLinesAreRefusedWithStatus2) {
  // Several entries sit just past a limit: seed 4294967296 is 2^32, count 18446744073709551616 is
  // 2^64 in both spellings, the philox4x32 substream is 2^63 and the mrg32k3a one 2^51. 2.5e0 and
  // 25e-1 are both 2.5 and so not whole, unlike the accepted 2.5e3. An endless count is fine by
  // itself but not together with --state-out.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--seed", "1"},
      {"--gen", "nosuch"},
      {"--gen", "philox4x32", "--bogus"},
      {"--gen", "philox4x32", "extra"},
      {"--gen"},
      {"--gen", "philox4x32", "--count"},
      {"--gen", "philox4x32", "--seed", "-1"},
      {"--gen", "philox4x32", "--seed", "4294967296"},
      {"--gen", "philox4x32", "--seed", "12x"},
      {"--gen", "philox4x32", "--seed", ""},
      {"--gen", "philox4x32", "--seed", " 1"},
      {"--gen", "philox4x32", "--seed", "+1"},
      {"--gen", "philox4x32", "--seed", "1", "--seed", "1"},
      {"--gen", "philox4x32", "--count", "-5"},
      {"--gen", "philox4x32", "--count", "1.5"},
      {"--gen", "philox4x32", "--count", "2.5e0"},
      {"--gen", "philox4x32", "--count", "25e-1"},
      {"--gen", "philox4x32", "--count", "1.8446744073709551616e19"},
      {"--gen", "philox4x32", "--count", "."},
      {"--gen", "philox4x32", "--count", "e5"},
      {"--gen", "philox4x32", "--count", "1e+"},
      {"--gen", "philox4x32", "--skip", "1.5"},
      {"--gen", "philox4x32", "--dist", "nosuch"},
      {"--gen", "philox4x32", "--dist", "gamma"},
      {"--gen", "philox4x32", "--dist", "gamma:1"},
      {"--gen", "philox4x32", "--dist", "gamma:1,2,3"},
      {"--gen", "philox4x32", "--dist", "gamma:1,x"},
      {"--gen", "philox4x32", "--dist", "gamma:1,"},
      {"--gen", "philox4x32", "--dist", "gamma:-1,1"},
      {"--gen", "philox4x32", "--dist", "binomial:2.5,0.5"},
      {"--gen", "philox4x32", "--dist", "binomial:10,1.5"},
      {"--gen", "philox4x32", "--dist", "standardNormal:1"},
      {"--gen", "philox4x32", "--dist", "gamma:1,1", "--format", "u32"},
      {"--gen", "philox4x32", "--dist", "gamma:1,1", "--format", "u64"},
      {"--gen", "philox4x32", "--dist", "poisson:3", "--format", "f64"},
      {"--gen", "philox4x32", "--format", "u64"},
      {"--gen", "philox4x32", "--dist", "poisson:3", "--normal"},
      {"--gen", "philox4x32", "--count", "1e20"},
      {"--gen", "philox4x32", "--count", "18446744073709551616"},
      {"--gen", "philox4x32", "--count", "1e"},
      {"--gen", "philox4x32", "--count", "infinity"},
      {"--gen", "philox4x32", "--skip", "x"},
      {"--gen", "philox4x32", "--format", "bin"},
      {"--gen", "philox4x32", "--coarse=1"},
      {"--gen", "philox4x32", "--stream", "18446744073709551614"},
      {"--gen", "philox4x32", "--substream", "9223372036854775808"},
      {"--gen", "mrg32k3a", "--substream", "2251799813685248"},
      {"--gen", "mt19937ar", "--stream", "1"},
      {"--gen", "mt19937ar", "--substream", "0"},
      {"--gen", "mt19937ar", "--normal", "--format", "u32"},
      {"--gen", "philox4x32", "--count", "inf", "--state-out", "x.ckpt"},
      {"--gen", "philox4x32", "--state-out", ""},
  };
  for (const auto& args : cases) {
    std::string shown;
    // The quotes make an empty argument or a leading blank, as in ' 1', visible in the failure
    // message.
    for (const std::string& a : args) shown += " '" + a + "'";
    SCOPED_TRACE(shown);
    const Result r = run(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("tarn-rng: "), std::string::npos) << r.err;
  }
  EXPECT_EQ(files(), std::vector<std::string>{});
}

// The child starts with the default SIGPIPE, which would kill it and show as 128 + 13 = 141.
// Status 0 thus means the program deals with the closed pipe itself. The endless and 1e9 counts
// make sure it is still writing when the reader has gone.
TEST_F(Cli, AClosedPipeEndsTheRunQuietly) {
  const std::vector<std::vector<std::string>> cases = {
      {"--gen", "philox4x32", "--format", "u32", "--count", "inf"},
      {"--gen", "mt19937ar", "--normal", "--count", "inf"},
      {"--gen", "mcg16807", "--format", "hex", "--count", "1e9"},
      {"--gen", "swb2712", "--format", "f64", "--skip", "100", "--count", "1e9"},
      {"--help"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args.back());
    const Result r = runIntoClosedPipe(args, 10);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.size(), 10u);
  }
}

// 1000 u32 values are only 4000 bytes, which can sit in an output buffer to the very end, so the
// error must also be noticed when the last of the output is flushed.
TEST_F(Cli, AWriteErrorIsAFailure) {
  for (const char* format : {"text", "u32"}) {
    SCOPED_TRACE(format);
    const Result r = run({"--gen", "threefry4x64", "--format", format, "--count", "1000"}, "/dev/full");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("standard output"), std::string::npos) << r.err;
  }
}

// A checkpoint target that exists but cannot be replaced is named as such:
// /proc/version is there, and /proc takes no temporary file beside it.
TEST_F(Cli, AnExistingFileThatCannotBeWrittenSaysSo) {
  std::vector<std::string> targets;
  struct stat st;
  // /proc may not be mounted, so the target is used only where it exists.
  if (stat("/proc/version", &st) == 0) targets.push_back("/proc/version");
  if (geteuid() != 0) {
    // Permission bits hold back everyone but root.
    writeFile(path("ro.ckpt"), "x");
    // Read-only for everyone, its owner included. TearDown can still delete it, because removal
    // depends on the directory's permissions and not on the file's.
    chmod(path("ro.ckpt").c_str(), 0444);
    targets.push_back(path("ro.ckpt"));
  }
  if (targets.empty()) GTEST_SKIP() << "no existing file that cannot be written";
  for (const std::string& target : targets) {
    SCOPED_TRACE(target);
    const Result r = run({"--gen", "mt19937ar", "--count", "3", "--state-out", target});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("exists"), std::string::npos) << r.err;
    // The failure of the temporary file beside the target may report a missing file, which would
    // mislead a user whose target plainly exists.
    EXPECT_EQ(r.err.find("No such file or directory"), std::string::npos) << r.err;
  }
}

// Every example of --help runs as written, in a scratch directory with the
// program first on PATH, and succeeds without a message.
TEST_F(Cli, HelpExamplesRun) {
  const std::string help = run({"--help"}).out;
  const std::size_t start = help.find("\nExamples:\n");
  ASSERT_NE(start, std::string::npos);
  const std::string program = TARN_RNG_CLI;
  const std::string bin = program.substr(0, program.rfind('/'));
  std::vector<std::string> examples;
  // 11 is the length of "\nExamples:\n", so reading starts at the first example. The section ends
  // at the first blank line.
  std::istringstream in(help.substr(start + 11));
  for (std::string line; std::getline(in, line) && !line.empty();) {
    // rfind with position 0 can match only at the start, so this is a test for a prefix. The two
    // leading blanks are cut off below.
    ASSERT_EQ(line.rfind("  tarn-rng ", 0), 0u) << line;
    examples.push_back(line.substr(2));
  }
  // Guards against a changed help layout that would leave no examples and let the test pass
  // without running anything.
  ASSERT_GE(examples.size(), 5u);
  for (const std::string& example : examples) {
    SCOPED_TRACE(example);
    // Files an example names without a directory land in the scratch directory. All examples share
    // it and run in the order of the help text, so a later one can read what an earlier one wrote.
    const std::string command = "cd '" + dir_ + "' && PATH='" + bin + "':\"$PATH\" && " + example +
                                " > '" + path("example.out") + "' 2> '" + path("example.err") + "'";
    const int status = std::system(command.c_str());
    EXPECT_EQ(statusOf(status), 0) << readFile(path("example.err"));
    EXPECT_EQ(readFile(path("example.err")), "");
  }
}

// The manual page names every option --help names, in troff's spelling
// (\-\-state\-out).
TEST_F(Cli, TheManualPageCoversEveryOption) {
  const std::string help = run({"--help"}).out;
  const std::string page = readFile(TARN_RNG_CLI_MAN);
  // readFile gives an empty string for a missing page; this reports that once, not as one failure
  // per option.
  ASSERT_FALSE(page.empty());
  std::size_t options = 0;
  for (const std::string& line : linesOf(help)) {
    std::istringstream words(line);
    std::string first;
    words >> first;
    // Counts only lines indented by exactly two blanks that begin with an option. Text further in
    // that happens to start with an option belongs to a description and is passed over.
    if (first.rfind("--", 0) != 0 || line.rfind("  --", 0) != 0) continue;
    ++options;
    std::string troff;
    for (char c : first) troff += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_NE(page.find(troff), std::string::npos) << first;
  }
  // Without a lower bound, a help text in another layout would give no options and the loop would
  // prove nothing.
  EXPECT_GE(options, 15u);
}

// A long skip by drawing (swb2712 has no advance) shows its progress on a
// terminal after about two seconds, and a signal then ends it cleanly.
TEST_F(Cli, ALongSkipByDrawingShowsProgressOnATerminal) {
  int master = -1;
  // forkpty makes the child's standard input, output and error a new terminal, so the program
  // finds itself on one even when the tests run without. All it prints arrives at `master`.
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  // 1e13 draws would take hours even at a thousand million a second, so the skip cannot finish
  // before the signal.
  if (pid == 0) exec({"--gen", "swb2712", "--skip", "1e13", "--count", "1"});
  std::string seen;
  // 20 seconds leave a slow machine ample room beyond the two or so that progress needs, and keep
  // a silent program from hanging the test.
  const double deadline = static_cast<double>(std::time(nullptr)) + 20;
  while (seen.find("skipped") == std::string::npos && std::time(nullptr) < deadline) {
    pollfd p = {master, POLLIN, 0};
    // The wait is limited to half a second so that the deadline is looked at again even when
    // nothing arrives.
    if (poll(&p, 1, 500) <= 0) continue;
    char buf[256];
    const ssize_t n = read(master, buf, sizeof buf);
    // Once the child has gone, reading the master side gives an error or end of file, which ends
    // the loop early.
    if (n <= 0) break;
    seen.append(buf, static_cast<std::size_t>(n));
  }
  kill(pid, SIGINT);
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  // Closed only after the wait. Closing it earlier would hang up the terminal, and the child could
  // end by SIGHUP instead of the signal under test.
  close(master);
  EXPECT_NE(seen.find("skipped"), std::string::npos) << seen;
  EXPECT_NE(seen.find(" of 10000000000000 values"), std::string::npos) << seen;
  // 130, whether the program dies of the signal itself or exits with that number; statusOf does
  // not tell the two apart.
  EXPECT_EQ(statusOf(wstatus), 128 + SIGINT);
}

// --list has to print one line per generator, in the library's order and with the name first. What
// follows the first blank is not checked, and a line without a blank is taken whole.
TEST_F(Cli, HelpAndList) {
  const Result help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Examples:"), std::string::npos);
  EXPECT_EQ(help.err, "");

  const Result list = run({"--list"});
  ASSERT_EQ(list.status, 0);
  const std::vector<std::string> lines = linesOf(list.out);
  const std::vector<std::string> expected = names();
  ASSERT_EQ(lines.size(), expected.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].substr(0, lines[i].find(' ')), expected[i]);
  }
}

}  // namespace
