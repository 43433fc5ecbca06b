#pragma once
// JSON lists on the wire: every list the product server sends or receives is an object whose only
// member "Data" holds the array, {"Data": [ ... ]}.
#include <string>
#include <string_view>
#include <vector>

#include "common/JsonFields.h"
#include "platform/engine/JsonText.h"

class JsonHelper {
 public:
  template <class T> struct Wrapper { std::vector<T> Data; };

  // The elements of the wrapper in json. Throws (the JSON reader's error, or
  // PelkoInteractive::JsonReadError) when json is not valid JSON, is nested too deep (a JsonDepthError),
  // is not an object, has no "Data"
  // array or holds an element of the wrong shape; the caller's step is abandoned then.
  template <class T> static std::vector<T> FromJson(std::string_view json) {
    using PelkoInteractive::Json;
    const Json root = engine::ParseJson(json);
    PelkoInteractive::JsonFields::RequireObject(root, "a JSON list");
    const auto it = root.find("Data");
    if (it == root.end() || !it->is_array())
      throw PelkoInteractive::JsonReadError("a JSON list must hold its elements in the array member \"Data\"");
    std::vector<T> items;
    items.reserve(it->size());
    for (const auto& element : *it) items.push_back(element.template get<T>());
    return items;
  }

  // {"Data": array}, indented by four spaces when prettyPrint.
  template <class T> static std::string ToJson(const std::vector<T>& array, bool prettyPrint = false) {
    PelkoInteractive::Json root = PelkoInteractive::Json::object();
    root["Data"] = array;
    return prettyPrint ? root.dump(4) : root.dump();
  }
};
