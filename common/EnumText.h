#pragma once
// Text form of the kit's enumerations: a value's text is its enumerator name, case-sensitive;
// that text is what travels on the wire and in settings files. Each enumeration specialises
// EnumTable with its (value, name) pairs.
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace PelkoInteractive {

template <class E> struct EnumTable;  // static constexpr std::pair<E, std::string_view> entries[]

// The enumerator name of value, or "" when value has no enumerator.
template <class E> constexpr std::string_view EnumName(E value) {
  for (const auto& [v, name] : EnumTable<E>::entries)
    if (v == value) return name;
  return {};
}

// True when value is one of the enumeration's declared values.
template <class E> constexpr bool IsDefined(E value) { return !EnumName(value).empty(); }

// The text form: the enumerator name; a value without a name reads as its decimal number, the
// way an undeclared value is printed by a serialiser that stores the integer.
template <class E> std::string EnumText(E value) {
  const std::string_view name = EnumName(value);
  if (!name.empty()) return std::string(name);
  return std::to_string(static_cast<std::underlying_type_t<E>>(value));
}

// Parses an enumerator name (exact case). With acceptDecimal, the decimal text of a declared
// value is accepted as well ("5" for LevelComplete). Anything else gives nullopt.
template <class E> std::optional<E> ParseEnum(std::string_view text, bool acceptDecimal = false) {
  for (const auto& [v, name] : EnumTable<E>::entries)
    if (name == text) return v;
  if (!acceptDecimal || text.empty()) return std::nullopt;
  std::underlying_type_t<E> number{};
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, number);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  const E value = static_cast<E>(number);
  if (!IsDefined(value)) return std::nullopt;
  return value;
}

}  // namespace PelkoInteractive
