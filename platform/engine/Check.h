#pragma once
// Programmer misuse (a missing template, a bad pool key, a component on a destroyed object) is an
// error at the point of entry. The engine catches it around every callback, logs it and abandons
// that step only, as a set-up error should behave.
#include <stdexcept>
#include <string>

namespace engine {

class SetupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws SetupError(message) when condition is false.
inline void Require(bool condition, const std::string& message) {
  if (!condition) throw SetupError(message);
}
// The same for a literal message: nothing is built (or allocated) unless it fails.
inline void Require(bool condition, const char* message) {
  if (!condition) throw SetupError(message);
}

}  // namespace engine
