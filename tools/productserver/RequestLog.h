#pragma once
// The request log: one JSON text a line per answered request. Whatever a client sends is logged
// as valid UTF-8 (a byte that is not is written as \xHH) and bounded: each text keeps at most
// kMaxLoggedBytes (the rest is counted, not kept) and a form at most kMaxLoggedFields fields.
#include <cstddef>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>

#include "tools/productserver/ServerData.h"

namespace productserver {

inline constexpr std::size_t kMaxLoggedBytes = 256;
inline constexpr std::size_t kMaxLoggedFields = 32;

// text as valid UTF-8, cut after kMaxLoggedBytes bytes with the count of the rest appended.
std::string LoggedText(std::string_view text);

struct LoggedRequest {
  std::string_view method, path;
  const Form* form = nullptr;  // the fields of a POST, when there is one
  int status = 0;
  std::string fault;  // empty: none
};
// One log line, without its newline; never throws for any request.
std::string LogLine(const LoggedRequest& request);

class RequestLog {
 public:
  explicit RequestLog(std::ostream& out) : out_(out) {}
  void Write(const LoggedRequest& request);

 private:
  std::ostream& out_;
  std::mutex m_;
};

}  // namespace productserver
