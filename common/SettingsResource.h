#pragma once
// Reading a settings record from the resources folder with the fallbacks every settings record
// shares: a missing file gives the defaults silently; a file that is not valid JSON, or whose
// members do not fit the record, gives the defaults with one warning naming the file and the fault.
#include <optional>
#include <string>
#include <string_view>

#include "common/JsonFields.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Resources.h"

namespace PelkoInteractive {

// T needs a default constructor and `static T FromJson(const Json&)`; what names the record in
// the warning ("Kit settings").
template <class T> T LoadSettingsResource(std::string_view resourcePath, std::string_view what) {
  const std::string prefix = std::string(what) + " not loaded, using the defaults: ";
  std::string error;
  const std::optional<Json> json = engine::Resources::LoadJson(resourcePath, &error);
  if (!json) {
    if (!error.empty()) engine::Debug::LogWarning(prefix + error);
    return T{};
  }
  try {
    return T::FromJson(*json);
  } catch (const std::exception& e) {
    const std::string file = (engine::Resources::Root() / (std::string(resourcePath) + ".json")).string();
    engine::Debug::LogWarning(prefix + file + ": " + e.what());
    return T{};
  }
}

}  // namespace PelkoInteractive
