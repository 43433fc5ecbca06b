/*
 * Converts the shared project records to and from JSON. Writers start from a fresh object and add
 * members in a fixed order, which the ordered JSON type preserves. Readers first require an
 * object, then overwrite the members that are present, using ReadList for arrays. A fault partway
 * leaves the members read earlier already changed.
 */
#include "kit/SharedTypes.h"

namespace PelkoInteractive::Shared {

using JsonFields::Read;
using JsonFields::RequireObject;

namespace {
// An absent key keeps the list and null empties it. Otherwise the new list replaces the old one as
// a whole; nothing is merged.
template <class T> void ReadList(const Json& j, std::string_view key, std::vector<T>& out) {
  const auto it = j.find(key);
  if (it == j.end()) return;
  if (it->is_null()) {
    out.clear();
    return;
  }
  if (!it->is_array()) JsonFields::Fail(key, "an array", *it);
  // Filled aside so that a bad element leaves out untouched: with ["a", 5] for strings, the 5
  // faults and the old list stays.
  std::vector<T> items;
  items.reserve(it->size());
  for (const auto& element : *it) {
    // A new item per element, so members missing from an element take the type's defaults, not
    // values from its neighbour.
    T item{};
    if constexpr (std::is_same_v<T, std::string>) {
      if (!element.is_string()) JsonFields::Fail(key, "an array of strings", element);
      item = element.template get<std::string>();
    } else {
      from_json(element, item);
    }
    items.push_back(std::move(item));
  }
  out = std::move(items);
}
}  // namespace

void to_json(Json& j, const MediationData& v) {
  j = Json::object();
  j["MediationKey"] = v.MediationKey;
  j["Platform"] = v.Platform;
}
void from_json(const Json& j, MediationData& v) {
  RequireObject(j, "MediationData");
  Read(j, "MediationKey", v.MediationKey);
  Read(j, "Platform", v.Platform);
}

void to_json(Json& j, const ProjectComplete& v) {
  j = Json::object();
  j["Platform"] = v.Platform;
  j["SyncType"] = v.SyncType;
  j["IsSynced"] = v.IsSynced;
}
void from_json(const Json& j, ProjectComplete& v) {
  RequireObject(j, "ProjectComplete");
  Read(j, "Platform", v.Platform);
  Read(j, "SyncType", v.SyncType);
  Read(j, "IsSynced", v.IsSynced);
}

void to_json(Json& j, const AdComplete& v) {
  j = Json::object();
  j["Platform"] = v.Platform;
  j["SyncType"] = v.SyncType;
  j["IsSynced"] = v.IsSynced;
  j["SyncCounter"] = v.SyncCounter;
  j["FileName"] = v.FileName;
}
void from_json(const Json& j, AdComplete& v) {
  RequireObject(j, "AdComplete");
  Read(j, "Platform", v.Platform);
  Read(j, "SyncType", v.SyncType);
  Read(j, "IsSynced", v.IsSynced);
  Read(j, "SyncCounter", v.SyncCounter);
  ReadList(j, "FileName", v.FileName);
}

void to_json(Json& j, const ProjectMeta& v) {
  j = Json::object();
  j["ProjectId"] = v.ProjectId;
  j["ProjectVersion"] = v.ProjectVersion;
  j["CheckList"] = v.CheckList;
  // Written only when the optional holds a list; an empty list is still written, as [].
  if (v.AdCompleted) j["AdCompleted"] = *v.AdCompleted;
}
void from_json(const Json& j, ProjectMeta& v) {
  RequireObject(j, "ProjectMeta");
  Read(j, "ProjectId", v.ProjectId);
  Read(j, "ProjectVersion", v.ProjectVersion);
  ReadList(j, "CheckList", v.CheckList);
  // Absent or null leaves the optional as it was, whereas an empty array sets it to an empty list.
  if (const auto it = j.find("AdCompleted"); it != j.end() && !it->is_null()) {
    std::vector<AdComplete> ads;
    ReadList(j, "AdCompleted", ads);
    v.AdCompleted = std::move(ads);
  }
}

}  // namespace PelkoInteractive::Shared
