// Start-up of the real program, run as a child process: from exec until it exits after its first
// frame (`--frames 1`), with its peak resident memory. Headless, and in a window on SDL's
// offscreen driver (Mesa's software GL) when one can be made. Each run starts from an empty data
// folder, as a first launch does.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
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
    // The child's own high-water mark, polled while it runs: its ru_maxrss would also count this
    // benchmark's pages from before the exec, and an exited child's is gone.
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      peakKb = std::max(peakKb, HighWaterKb(pid));
      usleep(200);
    }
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
