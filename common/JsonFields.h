#pragma once
// Strict, tolerant reading of JSON records by field name: a missing member keeps the value the
// record already has (the way the platform's serialiser fills a record), a member of the wrong
// JSON type is a fault that names the member. Used by every kit record read from a file or a
// server answer.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/EnumText.h"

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

// --- Field tables ---------------------------------------------------------------------------
// A record's JSON form is one table of its members, in the order they are written:
//
//   constexpr auto kFields = JsonFields::Table(JsonFields::Member("Level", &SaveData::Level), ...);
//   void to_json(Json& j, const SaveData& v) { JsonFields::WriteAll(j, v, kFields); }
//   void from_json(const Json& j, SaveData& v) { JsonFields::ReadAll(j, "the save file", v, kFields); }
//
// A member is a bool, a 32-bit integer, a float, a string (null reads as ""), a kit enumeration
// (written by name; read by name or declared value), an optional one of those (null resets it;
// an empty one is written as null), a list (of those, of optional strings or of records), or a
// record with its own to_json / from_json.

// What a null member means when it is not a plain value.
enum class Null {
  Refused,  // a list or record member must not be null
  Empties,  // a null list reads as an empty one
  LeftOut,  // an optional member that is empty is not written at all
};

template <class R, class T> struct MemberOf {
  const char* key;
  T R::*field;
  Null null;
};

template <class R, class T> constexpr MemberOf<R, T> Member(const char* key, T R::*field, Null null = Null::Refused) {
  return {key, field, null};
}
template <class... Members> constexpr std::tuple<Members...> Table(Members... members) { return {members...}; }

namespace detail {
template <class T> struct IsVector : std::false_type {};
template <class T> struct IsVector<std::vector<T>> : std::true_type {};
template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};
template <class T> constexpr bool kIsPlain = std::is_same_v<T, bool> || std::is_same_v<T, std::int32_t> ||
                                             std::is_same_v<T, float> || std::is_same_v<T, std::string>;

template <class T> Json ToValue(const T& v) {
  if constexpr (std::is_enum_v<T>) {
    return EnumText(v);
  } else if constexpr (IsOptional<T>::value) {
    return v ? ToValue(*v) : Json(nullptr);
  } else if constexpr (IsVector<T>::value) {
    Json items = Json::array();
    for (const auto& item : v) items.push_back(ToValue(item));
    return items;
  } else {
    return Json(v);
  }
}

// One element of the list member key.
template <class T> T ReadElement(std::string_view key, const Json& element) {
  if constexpr (std::is_same_v<T, std::string>) {
    if (!element.is_string()) Fail(key, "an array of strings", element);
    return element.get<std::string>();
  } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
    if (element.is_null()) return std::nullopt;
    if (!element.is_string()) Fail(key, "an array of strings or nulls", element);
    return element.get<std::string>();
  } else {
    static_assert(!kIsPlain<T> && !std::is_enum_v<T>, "lists hold strings or records");
    return element.get<T>();
  }
}

template <class T> void ReadValue(const Json& object, const char* key, T& out, Null null) {
  if constexpr (kIsPlain<T>) {
    Read(object, key, out);
  } else if constexpr (std::is_enum_v<T>) {
    ReadEnum(object, key, out);
  } else {
    const auto it = object.find(key);
    if (it == object.end()) return;
    if constexpr (IsOptional<T>::value) {
      if (it->is_null()) {
        out.reset();
        return;
      }
      typename T::value_type value{};
      ReadValue(object, key, value, null);
      out = std::move(value);
    } else if constexpr (IsVector<T>::value) {
      if (it->is_null() && null == Null::Empties) {
        out.clear();
        return;
      }
      if (!it->is_array()) Fail(key, "an array", *it);
      T items;
      items.reserve(it->size());
      for (const Json& element : *it) items.push_back(ReadElement<typename T::value_type>(key, element));
      out = std::move(items);
    } else {
      RequireObject(*it, key);
      from_json(*it, out);  // a nested record keeps the values of its missing members
    }
  }
}
}  // namespace detail

// Writes every member of v in table order.
template <class R, class... M> void WriteAll(Json& j, const R& v, const std::tuple<M...>& table) {
  j = Json::object();
  std::apply(
      [&](const auto&... m) {
        auto write = [&](const auto& member) {
          const auto& value = v.*(member.field);
          if constexpr (detail::IsOptional<std::decay_t<decltype(value)>>::value)
            if (member.null == Null::LeftOut && !value) return;
          j[member.key] = detail::ToValue(value);
        };
        (write(m), ...);
      },
      table);
}

// Reads the members present in j into v, in table order; throws JsonReadError at the first one of
// the wrong type, with v partly read.
template <class R, class... M> void ReadMembers(const Json& j, R& v, const std::tuple<M...>& table) {
  std::apply([&](const auto&... m) { (detail::ReadValue(j, m.key, v.*(m.field), m.null), ...); }, table);
}

// Requires an object (what names the record in the message) and reads it into v; v changes only
// when every member fits.
template <class R, class... M> void ReadAll(const Json& j, std::string_view what, R& v, const std::tuple<M...>& table) {
  RequireObject(j, what);
  R read = v;
  ReadMembers(j, read, table);
  v = std::move(read);
}

}  // namespace JsonFields
}  // namespace PelkoInteractive
