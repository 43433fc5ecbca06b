#include "common/SharedTypes.h"

namespace PelkoInteractive::Shared {

namespace {
using JsonFields::Member;
using JsonFields::Null;

constexpr auto kMediationFields = JsonFields::Table(Member("MediationKey", &MediationData::MediationKey),
                                                    Member("Platform", &MediationData::Platform));

constexpr auto kProjectCompleteFields =
    JsonFields::Table(Member("Platform", &ProjectComplete::Platform), Member("SyncType", &ProjectComplete::SyncType),
                      Member("IsSynced", &ProjectComplete::IsSynced));

constexpr auto kAdCompleteFields =
    JsonFields::Table(Member("Platform", &AdComplete::Platform), Member("SyncType", &AdComplete::SyncType),
                      Member("IsSynced", &AdComplete::IsSynced), Member("SyncCounter", &AdComplete::SyncCounter),
                      Member("FileName", &AdComplete::FileName, Null::Empties));

constexpr auto kProjectMetaFields = JsonFields::Table(Member("ProjectId", &ProjectMeta::ProjectId),
                                                      Member("ProjectVersion", &ProjectMeta::ProjectVersion),
                                                      Member("CheckList", &ProjectMeta::CheckList, Null::Empties),
                                                      Member("AdCompleted", &ProjectMeta::AdCompleted, Null::LeftOut));
}  // namespace

void to_json(Json& j, const MediationData& v) { JsonFields::WriteAll(j, v, kMediationFields); }
void from_json(const Json& j, MediationData& v) { JsonFields::ReadAll(j, "MediationData", v, kMediationFields); }

void to_json(Json& j, const ProjectComplete& v) { JsonFields::WriteAll(j, v, kProjectCompleteFields); }
void from_json(const Json& j, ProjectComplete& v) {
  JsonFields::ReadAll(j, "ProjectComplete", v, kProjectCompleteFields);
}

void to_json(Json& j, const AdComplete& v) { JsonFields::WriteAll(j, v, kAdCompleteFields); }
void from_json(const Json& j, AdComplete& v) { JsonFields::ReadAll(j, "AdComplete", v, kAdCompleteFields); }

void to_json(Json& j, const ProjectMeta& v) { JsonFields::WriteAll(j, v, kProjectMetaFields); }
void from_json(const Json& j, ProjectMeta& v) { JsonFields::ReadAll(j, "ProjectMeta", v, kProjectMetaFields); }

}  // namespace PelkoInteractive::Shared
