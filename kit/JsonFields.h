#pragma once
// Strict, tolerant reading of JSON records by field name: a missing member keeps the value the
// record already has (the way the platform's serialiser fills a record), a member of the wrong
// JSON type is a fault that names the member. Used by every kit record read from a file or a
// server answer.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

#include "kit/EnumText.h"

namespace PelkoInteractive {

using Json = nlohmann::ordered_json;

// A record whose JSON does not fit its fields (wrong member types, wrong shape).
class JsonReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace JsonFields {

// Throws JsonReadError unless json is an object; what names the record in the message.
void RequireObject(const Json& json, std::string_view what);

// Each Read leaves out untouched when key is absent and throws JsonReadError on a wrong type.
void Read(const Json& object, std::string_view key, bool& out);
void Read(const Json& object, std::string_view key, std::int32_t& out);  // integers in range only
void Read(const Json& object, std::string_view key, float& out);         // any number
void Read(const Json& object, std::string_view key, std::string& out);   // null reads as ""

[[noreturn]] void Fail(std::string_view key, std::string_view expected, const Json& found);

// An enumeration member: its name (exact case) or the integer of a declared value.
template <class E> void ReadEnum(const Json& object, std::string_view key, E& out) {
  const auto it = object.find(key);
  if (it == object.end()) return;
  if (it->is_string()) {
    if (auto v = ParseEnum<E>(it->template get_ref<const std::string&>())) {
      out = *v;
      return;
    }
  } else if (it->is_number_integer()) {
    std::int32_t n = 0;
    Read(object, key, n);
    if (IsDefined(static_cast<E>(n))) {
      out = static_cast<E>(n);
      return;
    }
  }
  Fail(key, "an enumerator name or its value", *it);
}

}  // namespace JsonFields
}  // namespace PelkoInteractive
