// Runs a command several times and reports its median wall-clock time, the
// spread of the runs, its CPU time and its peak memory:
//
//   measure [-s] [-n] RUNS COMMAND [ARGS...]
//
// The command's standard output goes to /dev/null. Prints one line,
// "MEDIAN_SECONDS PEAK_KB LINES SPREAD CPU_SECONDS": LINES is the number of
// lines the first (untimed, cache-warming) run wrote (the directories that
// find and fdfind list), SPREAD the slowest run's time over the fastest's,
// CPU_SECONDS the median user + system time; with -s the line goes on with
// the fastest and the slowest run's seconds. With MEASURE_COLD=1 in the
// environment the page cache is dropped before every timed run (as root).
// Exits 1 when a run fails; with -n an exit status of 1 is no failure
// (grep's "nothing found").
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

struct run_result {
  double seconds = 0;
  double cpu_seconds = 0;
  long peak_kb = 0;
  long lines = 0;
  bool ok = false;
};

bool status_1_is_ok = false;

run_result run_once(char** command, bool count_lines) {
  int pipe_fds[2] = {-1, -1};
  if (count_lines && pipe(pipe_fds) != 0) return {};
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    const int out = count_lines ? pipe_fds[1] : open("/dev/null", O_WRONLY);
    dup2(out, 1);
    if (count_lines) {
      close(pipe_fds[0]);
      close(pipe_fds[1]);
    }
    execvp(command[0], command);
    _exit(127);
  }
  run_result result;
  if (count_lines) {
    close(pipe_fds[1]);
    char buffer[1 << 16];
    for (ssize_t got; (got = read(pipe_fds[0], buffer, sizeof buffer)) > 0;) {
      result.lines += std::count(buffer, buffer + got, '\n');
    }
    close(pipe_fds[0]);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  result.seconds = took.count();
  result.peak_kb = usage.ru_maxrss;
  const auto seconds_of = [](timeval t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  result.cpu_seconds = seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
  result.ok = WIFEXITED(status) &&
              (WEXITSTATUS(status) == 0 || (status_1_is_ok && WEXITSTATUS(status) == 1));
  return result;
}

void drop_page_cache() {
  sync();
  const int fd = open("/proc/sys/vm/drop_caches", O_WRONLY);
  if (fd < 0 || write(fd, "3\n", 2) != 2) {
    std::perror("measure: cannot drop the page cache");
    std::exit(1);
  }
  close(fd);
}

double median_of(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool spread = false;
  for (; argc > 1 && argv[1][0] == '-'; --argc, ++argv) {
    spread = spread || std::string_view(argv[1]) == "-s";
    status_1_is_ok = status_1_is_ok || std::string_view(argv[1]) == "-n";
  }
  if (argc < 3) {
    std::fprintf(stderr, "usage: measure [-s] [-n] RUNS COMMAND [ARGS...]\n");
    return 2;
  }
  const int runs = std::max(1, std::atoi(argv[1]));
  // The first run counts the output lines and warms the cache; it is not timed.
  const run_result first = run_once(argv + 2, true);
  if (!first.ok) return 1;
  const char* cold_env = std::getenv("MEASURE_COLD");
  const bool cold = cold_env != nullptr && std::string_view(cold_env) == "1";
  std::vector<double> seconds, cpu;
  long peak_kb = first.peak_kb;
  for (int i = 0; i < runs; ++i) {
    if (cold) drop_page_cache();
    const run_result r = run_once(argv + 2, false);
    if (!r.ok) return 1;
    seconds.push_back(r.seconds);
    cpu.push_back(r.cpu_seconds);
    peak_kb = std::max(peak_kb, r.peak_kb);
  }
  const auto [fastest, slowest] = std::minmax_element(seconds.begin(), seconds.end());
  std::printf("%.4f %ld %ld %.2f %.3f", median_of(seconds), peak_kb, first.lines,
              *slowest / *fastest, median_of(cpu));
  if (spread) std::printf(" %.4f %.4f", *fastest, *slowest);
  std::printf("\n");
  return 0;
}
