// Times programs as a shell would: each run a new process (fork, exec, wait), the programs taken
// in turn so that a machine whose speed moves treats them alike; prints medians of wall and CPU
// time. Without arguments after `--`, each plays level 98's script from the current folder.
//
//   zv_fresh_process RUNS PROGRAM... [-- ARGUMENTS...]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Takes the samples by value, so sorting leaves the caller's vector alone. An even count yields
// the upper of the two middle values: four samples give v[2]. The list must not be empty, which
// RUNS of at least 1 ensures.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double Ms(const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: zv_fresh_process RUNS PROGRAM... [-- ARGUMENTS...]\n");
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  // atoi turns text without leading digits into 0, so a word in place of RUNS is caught here too.
  if (runs < 1) {
    std::fprintf(stderr, "zv_fresh_process: RUNS must be a positive number, not '%s'\n", argv[1]);
    return 2;
  }
  std::vector<std::string> programs, args;
  int i = 2;
  for (; i < argc && std::string(argv[i]) != "--"; ++i) programs.emplace_back(argv[i]);
  // Steps over the "--" itself; when there was none, i already equals argc and args stays empty.
  if (i < argc) ++i;
  for (; i < argc; ++i) args.emplace_back(argv[i]);
  if (args.empty()) args = {"--set", "Level no=98", "tests/scenarios/level98.sim"};

  std::vector<std::vector<double>> wall(programs.size()), cpu(programs.size());
  for (int run = 0; run < runs; ++run)
    for (std::size_t p = 0; p < programs.size(); ++p) {
      // The pointers borrow the strings' own buffers, which outlive the exec; execv needs the
      // closing null pointer.
      std::vector<char*> av{programs[p].data()};
      for (std::string& a : args) av.push_back(a.data());
      av.push_back(nullptr);
      // Started before fork, so wall time covers creating the process and loading the program as
      // well as running it.
      const auto start = std::chrono::steady_clock::now();
      const pid_t child = fork();
      if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDOUT_FILENO);
        execv(av[0], av.data());
        // Reached only if execv failed. _exit skips the exit handlers and stdio buffers copied
        // from the parent, and the non-zero status makes the parent stop.
        _exit(127);
      }
      int status = 0;
      rusage usage{};
      // wait4 reports the usage of this one child, so nothing has to be subtracted for earlier
      // runs.
      if (child < 0 || wait4(child, &status, 0, &usage) < 0) {
        std::perror("zv_fresh_process");
        return 1;
      }
      const auto end = std::chrono::steady_clock::now();
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "zv_fresh_process: %s failed (status %d)\n", programs[p].c_str(), status);
        return 1;
      }
      wall[p].push_back(std::chrono::duration<double, std::milli>(end - start).count());
      cpu[p].push_back(Ms(usage.ru_utime) + Ms(usage.ru_stime));
    }
  double load[3] = {0, 0, 0};
  // Shows -1 for all three when the system gives no load averages.
  if (getloadavg(load, 3) < 0) load[0] = load[1] = load[2] = -1;
  std::printf("load %.2f %.2f %.2f, %d runs each\n", load[0], load[1], load[2], runs);
  for (std::size_t p = 0; p < programs.size(); ++p)
    std::printf("%-45s wall median %.2f ms (min %.2f)  cpu median %.2f ms\n", programs[p].c_str(), Median(wall[p]),
                *std::min_element(wall[p].begin(), wall[p].end()), Median(cpu[p]));
  return 0;
}
