#include "common/JsonFields.h"

#include <limits>

namespace PelkoInteractive::JsonFields {

namespace {
std::string Shown(const Json& value) {
  std::string text = value.dump();
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return text;
}
}  // namespace

void Fail(std::string_view key, std::string_view expected, const Json& found) {
  throw JsonReadError("member \"" + std::string(key) + "\" must be " + std::string(expected) + ", found " +
                      Shown(found));
}

void RequireObject(const Json& json, std::string_view what) {
  if (!json.is_object()) throw JsonReadError(std::string(what) + " must be a JSON object, found " + Shown(json));
}

void Read(const Json& object, std::string_view key, bool& out) {
  const auto it = object.find(key);
  if (it == object.end()) return;
  if (!it->is_boolean()) Fail(key, "true or false", *it);
  out = it->get<bool>();
}

void Read(const Json& object, std::string_view key, std::int32_t& out) {
  const auto it = object.find(key);
  if (it == object.end()) return;
  if (it->is_number_unsigned()) {
    const auto v = it->get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) Fail(key, "a 32-bit integer", *it);
    out = static_cast<std::int32_t>(v);
    return;
  }
  if (!it->is_number_integer()) Fail(key, "an integer", *it);
  const auto v = it->get<std::int64_t>();
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
    Fail(key, "a 32-bit integer", *it);
  out = static_cast<std::int32_t>(v);
}

void Read(const Json& object, std::string_view key, float& out) {
  const auto it = object.find(key);
  if (it == object.end()) return;
  if (!it->is_number()) Fail(key, "a number", *it);
  // Beyond float range is infinity (a plain conversion would be undefined); callers range-check.
  const double v = it->get<double>();
  constexpr double kMax = std::numeric_limits<float>::max();
  out = v > kMax    ? std::numeric_limits<float>::infinity()
        : v < -kMax ? -std::numeric_limits<float>::infinity()
                    : static_cast<float>(v);
}

void Read(const Json& object, std::string_view key, std::string& out) {
  const auto it = object.find(key);
  if (it == object.end()) return;
  if (it->is_null()) {
    out.clear();
    return;
  }
  if (!it->is_string()) Fail(key, "a string", *it);
  out = it->get<std::string>();
}

}  // namespace PelkoInteractive::JsonFields
