// A whole headless autoplay run of the real program, as a child process: 60,000 frames (1,000 s
// of game time at 60 fps) from exec to exit, from an empty data folder, with and without a trace.
// Each iteration also times a one-frame run of the same command, so the figures read both ways:
// us_per_frame is the whole run over 60,000 frames, start-up included; startup_ms is the one-frame
// run; steady_us_per_frame takes start-up off. cpu_us_per_frame is the child's user + system
// time: the gap to us_per_frame is time spent off the processor (since the game's files are
// written by the writer thread, mostly the wait for the last of them at exit).
//
// Last read (2027-01-04, shared 15-core machine at load 40-50 with other builds writing to the same
// disk, pinned to two cores, one sitting): files written on the frame -> by the writer thread:
// us_per_frame 44.6 -> 4.1 (traced 39.4 -> 5.4), cpu_us_per_frame 4.09 -> 2.97, startup_ms 72 -> 28
// (traced 49 -> 25).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kFrames = 60000;

struct Run {
  bool ok = false;
  double seconds = 0;
  double cpuSeconds = 0;
};

Run RunSuds(int frames, const std::filesystem::path& data, const std::filesystem::path& trace) {
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data);
  const std::string framesArg = std::to_string(frames), dataArg = data.string(), traceArg = trace.string();
  std::vector<const char*> args{SUDS_EXE,   "--headless",      "--autoplay", "--seed",       "1",
                                "--frames", framesArg.c_str(), "--data-dir", dataArg.c_str()};
  if (!trace.empty()) args.insert(args.end(), {"--trace", traceArg.c_str()});
  args.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  Run run;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, SUDS_EXE, &quiet, nullptr, const_cast<char* const*>(args.data()), environ) == 0) {
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) == pid) {
      run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
      run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
  }
  posix_spawn_file_actions_destroy(&quiet);
  return run;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void WholeRun(benchmark::State& state, bool traced) {
  // The program refuses a trace inside its data folder, so the two sit side by side.
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("suds-bench-run-" + std::to_string(getpid()));
  const std::filesystem::path data = root / "data";
  const std::filesystem::path trace = traced ? root / "trace.jsonl" : std::filesystem::path{};
  std::vector<double> whole, cpu, startup;
  for (auto _ : state) {
    const Run first = RunSuds(1, data, trace);
    const Run run = RunSuds(kFrames, data, trace);
    if (!first.ok || !run.ok) {
      state.SkipWithError("the headless run failed");
      break;
    }
    state.SetIterationTime(run.seconds);
    whole.push_back(run.seconds);
    cpu.push_back(run.cpuSeconds);
    startup.push_back(first.seconds);
  }
  std::filesystem::remove_all(root);
  if (whole.empty()) return;
  const double runSeconds = Median(whole), startSeconds = Median(startup);
  state.counters["us_per_frame"] = runSeconds * 1e6 / kFrames;
  state.counters["cpu_us_per_frame"] = Median(cpu) * 1e6 / kFrames;
  state.counters["startup_ms"] = startSeconds * 1e3;
  state.counters["steady_us_per_frame"] = (runSeconds - startSeconds) * 1e6 / (kFrames - 1);
}

void HeadlessAutoplay60kFrames(benchmark::State& state) { WholeRun(state, false); }
void HeadlessAutoplay60kFramesTraced(benchmark::State& state) { WholeRun(state, true); }
BENCHMARK(HeadlessAutoplay60kFrames)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(HeadlessAutoplay60kFramesTraced)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
