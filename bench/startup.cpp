// Start-up of the real program, run as a child process: from exec until it exits after its first
// frame (`--frames 1`), with its peak resident memory. Headless, and in a window on SDL's
// offscreen driver (Mesa's software GL) when one can be made. Each run starts from an empty data
// folder, as a first launch does.
//
// The peak is read from the child's own VmHWM when it stops at its exit (ptrace's exit event),
// while its memory is still there: nothing runs beside it meanwhile, so a run pinned to one core
// measures the program alone. (Its ru_maxrss would also count this benchmark's pages from before
// the exec.) Where tracing is not allowed it falls back to polling VmHWM while the child runs.
//
// Last read (shared machine, two sittings of three runs, no product server; headless pinned to one
// core, the window to two): headless 8.2-15.5 ms / 10.4 MB since the window, video and http parts
// are modules, 49-74 ms / 39 MB before; window 137-193 ms / 111 MB, before 190-258 ms / 129 MB.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

long HighWaterKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
  return 0;
}

// Waits for the child's end and raises peakKb to its high-water mark; returns its wait status.
int WaitReadingPeak(pid_t pid, long& peakKb) {
  int status = 0;
  if (ptrace(PTRACE_SEIZE, pid, nullptr, PTRACE_O_TRACEEXIT) != 0) {
    while (waitpid(pid, &status, WNOHANG) == 0) {
      peakKb = std::max(peakKb, HighWaterKb(pid));
      usleep(200);
    }
    return status;
  }
  while (waitpid(pid, &status, 0) == pid && WIFSTOPPED(status)) {
    int forward = 0;  // a signal the child got is delivered; the exit stop is ours
    if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8)))
      peakKb = std::max(peakKb, HighWaterKb(pid));
    else if (status >> 16 == 0)
      forward = WSTOPSIG(status);
    ptrace(PTRACE_CONT, pid, nullptr, forward);
  }
  return status;
}

void StartToFirstFrame(benchmark::State& state, bool window) {
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("suds-bench-startup-" + std::to_string(getpid()));
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  if (window) {
    std::erase_if(env, [](const std::string& v) {
      return v.starts_with("SDL_VIDEODRIVER=") || v.starts_with("SDL_AUDIODRIVER=");
    });
    env.insert(env.end(), {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "LIBGL_ALWAYS_SOFTWARE=1"});
  }
  std::vector<char*> envp;
  for (std::string& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::string dataArg = data.string();
  std::vector<const char*> args{SUDS_EXE, "--frames", "1", "--seed", "1", "--data-dir", dataArg.c_str()};
  if (!window) args.insert(args.begin() + 1, "--headless");
  args.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);

  long peakKb = 0;
  std::vector<double> ms;
  for (auto _ : state) {
    std::filesystem::remove_all(data);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, SUDS_EXE, &quiet, nullptr, const_cast<char* const*>(args.data()), envp.data()) != 0) {
      state.SkipWithError("the program could not be started");
      break;
    }
    const int status = WaitReadingPeak(pid, peakKb);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError(window ? "the windowed run failed (no GL context?)" : "the headless run failed");
      break;
    }
    state.SetIterationTime(elapsed.count());
    ms.push_back(elapsed.count() * 1000);
  }
  posix_spawn_file_actions_destroy(&quiet);
  std::filesystem::remove_all(data);
  if (!ms.empty()) {
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
  }
  state.counters["peak_kb"] = static_cast<double>(peakKb);
}

void HeadlessStartToFirstFrame(benchmark::State& state) { StartToFirstFrame(state, false); }
void WindowStartToFirstFrame(benchmark::State& state) { StartToFirstFrame(state, true); }
BENCHMARK(HeadlessStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(WindowStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
