#pragma once
// Fault injection per route, for trying the game against a misbehaving server. A rule is a
// path ("/tsk/fetchproject.php", or "/pelkoads/ads/" for every creative) and comma-separated
// faults:
//   delay:MS     answer after MS milliseconds
//   status:CODE  answer with that HTTP status
//   garbage      a body that is no JSON at all
//   size:BYTES   a body of that many bytes ('x')
//   close        close the connection halfway through the body
//   stall        send half the body, then nothing more (until the server stops)
//   hang         never answer (until the server stops)
// From the command line: --fault "/tsk/fetchproject.php=delay:500,status:503"; from a file
// (--faults FILE): one rule a line, "path faults", '#' starts a comment line.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace productserver {

struct Fault {
  int delayMs = 0;
  int status = 0;  // 0: the normal status
  bool garbage = false;
  long long size = -1;  // -1: the normal body
  bool close = false;
  bool stall = false;
  bool hang = false;
};

class Faults {
 public:
  // Adds "path=faults"; false with *error set when the rule does not read.
  bool AddRule(std::string_view rule, std::string* error);
  // Adds every rule of a file; false with *error naming the line that does not read.
  bool AddFile(const std::string& path, std::string* error);
  // The fault for a request path: its own rule, else the rule of the folder it lies in.
  std::optional<Fault> For(std::string_view path) const;

 private:
  std::map<std::string, Fault, std::less<>> rules_;
  bool Add(std::string_view path, std::string_view faults, std::string* error);
};

}  // namespace productserver
