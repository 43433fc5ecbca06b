#pragma once
// Runs the real suds program with arguments (no shell) and collects its exit code and output.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace apptest {

struct Outcome {
  int exitCode = -1;
  std::string out;
  std::string err;
};

inline std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A fresh folder under the temporary directory, removed by the caller's fixture.
inline std::filesystem::path MakeTempDir(const std::string& stem) {
  std::string pattern = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
  char* made = ::mkdtemp(pattern.data());
  return made ? std::filesystem::path(made) : std::filesystem::path();
}

// Starts the program exe in workDir with stdout and stderr going to files there, without the
// environment variables named in unset; returns its process id.
inline pid_t StartProgram(const std::string& exe, const std::vector<std::string>& args,
                          const std::filesystem::path& workDir, const std::vector<std::string>& unset = {}) {
  const auto outFile = workDir / "stdout.txt";
  const auto errFile = workDir / "stderr.txt";
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::FILE* o = std::freopen(outFile.c_str(), "w", stdout);
    std::FILE* e = std::freopen(errFile.c_str(), "w", stderr);
    if (!o || !e || ::chdir(workDir.c_str()) != 0) ::_exit(127);
    for (const auto& name : unset) ::unsetenv(name.c_str());
    // A run without --data-dir keeps off the user's own data folder, and off the one of every
    // other test running beside it (a second program on a data folder is refused).
    ::setenv("XDG_DATA_HOME", (workDir / "xdg-data").c_str(), 0);
    std::vector<char*> argv;
    std::string path = exe;
    argv.push_back(path.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(path.c_str(), argv.data());
    ::_exit(127);
  }
  return pid;
}

// Starts suds itself (see StartProgram).
inline pid_t StartSuds(const std::vector<std::string>& args, const std::filesystem::path& workDir,
                       const std::vector<std::string>& unset = {}) {
  return StartProgram(SUDS_EXE, args, workDir, unset);
}

// Waits for a started suds; exitCode is -1 when it did not exit normally (killed by a signal).
inline Outcome WaitSuds(pid_t pid, const std::filesystem::path& workDir) {
  Outcome r;
  int status = 0;
  if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
  r.out = ReadAll(workDir / "stdout.txt");
  r.err = ReadAll(workDir / "stderr.txt");
  return r;
}

// The trace lines a replay must reproduce (level_start, plate, level_end, dialog, save, sdk and
// notification), each without its time and with the data folder's path cut out, in order.
inline std::vector<std::string> KeyTraceLines(const std::filesystem::path& trace, const std::filesystem::path& data) {
  std::vector<std::string> out;
  std::istringstream in(ReadAll(trace));
  const std::string folder = data.string();
  for (std::string line; std::getline(in, line);) {
    bool key = false;
    for (const char* kind : {"level_start", "plate", "level_end", "dialog", "save", "sdk", "notification"})
      key |= line.find(std::string("\"kind\":\"") + kind + "\"") != std::string::npos;
    if (!key) continue;
    line.erase(0, line.find(",\"frame\""));  // {"t":...,
    for (std::size_t at; (at = line.find(folder)) != std::string::npos;) line.erase(at, folder.size());
    out.push_back(line);
  }
  return out;
}

// Runs exe in workDir to its end (see StartProgram).
inline Outcome RunProgram(const std::string& exe, const std::vector<std::string>& args,
                          const std::filesystem::path& workDir, const std::vector<std::string>& unset = {}) {
  return WaitSuds(StartProgram(exe, args, workDir, unset), workDir);
}

inline Outcome RunSuds(const std::vector<std::string>& args, const std::filesystem::path& workDir,
                       const std::vector<std::string>& unset = {}) {
  return WaitSuds(StartSuds(args, workDir, unset), workDir);
}

}  // namespace apptest
