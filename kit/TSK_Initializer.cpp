/*
 * Fetches the project's remote configuration in a chain of coroutines and applies each answer to
 * the settings. The project record comes first; once it is applied, the placement and mediation
 * key fetches start and run independently of each other. The fetches share one pattern: build the
 * form, send, check for a transport failure, check for a server error, parse, and only then
 * override the settings. A step that ends early therefore leaves the values it would have replaced
 * as they were.
 */
#include "kit/TSK_Initializer.h"

#include <optional>

#include "common/JsonHelper.h"
#include "common/ProductServer.h"
#include "common/SharedUtils.h"
#include "common/TSKSettings.h"
#include "monetisation/VTSettings.h"
#include "monetisation/Vantle.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/JsonText.h"
#include "platform/engine/Trace.h"
#include "platform/engine/WebRequest.h"

namespace PelkoInteractive::Tessaly {

using Shared::ProductServer;
using Shared::SharedUtils;

namespace {

// "<ProjectID> - Platform: <Platform>", the tail of every status line.
std::string Tail() {
  return std::to_string(TSKSettings::GetProjectID()) + " - Platform: " + EnumText(TSKSettings::GetPlatform());
}

// The form every fetch sends, or nullopt (logged) while the project has no id on the server.
std::optional<engine::WWWForm> ProjectForm(bool withVersion) {
  // An id of -1 marks a project that was never synced. Stopping here means no request is built,
  // and the calling routine ends before it sends anything.
  if (TSKSettings::GetProjectID() == -1) {
    SharedUtils::ShowError_TSK("Project Id hasn't been assigned. Please sync this project !");
    return std::nullopt;
  }
  engine::WWWForm form;
  form.AddField("ProjectId", std::to_string(TSKSettings::GetProjectID()));
  form.AddField("Signature", TSKSettings::GetSignature());
  if (withVersion) form.AddField("Version", engine::Application::version());
  form.AddField("Platform", EnumText(TSKSettings::GetPlatform()));
  return form;
}

// The fetch's POST, not yet sent; nullopt (logged) while the project has no id on the server.
std::optional<engine::WebRequest> ProjectRequest(std::string_view path, bool withVersion) {
  std::optional<engine::WWWForm> form = ProjectForm(withVersion);
  if (!form) return std::nullopt;
  return ProductServer::Post(path, *form);
}

// True, with the platform's error text logged, when the request failed on the network or with an
// HTTP error status.
bool Failed(const engine::WebRequest& request) {
  if (!request.HasError()) return false;
  SharedUtils::ShowError_TSK(request.error());
  return true;
}

// The parsed answer, or nullopt when it does not fit: the reader's error is logged and the
// calling step ends with nothing applied.
template <class Parse> auto Parsed(std::string_view what, Parse parse) -> std::optional<decltype(parse())> {
  // Parsers report a misfit by throwing. Catching it here turns it into an empty optional, so the
  // exception does not leave the coroutine and the caller needs only one test before it applies a
  // result.
  try {
    return parse();
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string(what) + " from the product server could not be read: " + e.what());
    return std::nullopt;
  }
}

void StartMediationController() {
  engine::Trace::Emit("vantle", {{"call", "Initialize"}, {"by", "TSK_Initializer"}});
  // The controller may not exist in the running scene, so its absence is logged as a warning and
  // the rest of the kit carries on without mediation.
  if (Vantle::Vantle* controller = Vantle::Vantle::Instance())
    controller->Initialize();
  else
    engine::Debug::LogWarning("No mediation controller lives: the mediation start-up is skipped");
}

// Turns a server string into an enumerator or throws JsonReadError, which Parsed logs. The
// offending text is cut to 40 characters so that a long or garbled value cannot flood the log.
template <class E> E ParseName(std::string_view text, std::string_view member) {
  if (const std::optional<E> value = ParseEnum<E>(text, true)) return *value;
  throw JsonReadError("member \"" + std::string(member) + "\" holds \"" + std::string(text).substr(0, 40) +
                      "\", which is no enumerator name");
}

}  // namespace

void TSK_Initializer::Start() {
  // Runs before the first request, so the shared data is filled from the local settings even when
  // the server cannot be reached. FetchProjectData repeats the call once a record has been
  // applied.
  TSKSettings::OverrideSharedData();
  StartCoroutine(FetchProjectData());
}

TSK_Initializer::TSKVariables TSK_Initializer::ParseProjectRecord(std::string_view answer) {
  const Json j = engine::ParseJson(answer);
  using JsonFields::Member;
  using V = TSKVariables;
  // The table binds each JSON key to the member it fills. A new setting needs a member in
  // TSKVariables and an entry here, and also an argument to OverrideProjectSettings before it has
  // any effect.
  static constexpr auto kFields =
      JsonFields::Table(Member("TestAds", &V::TestAds), Member("ShowAds", &V::ShowAds),
                        Member("ShowCrossPromo", &V::ShowCrossPromo), Member("EnableLog", &V::EnableLog),
                        Member("CampaignType", &V::CampaignType), Member("CampaignOverride", &V::CampaignOverride));
  TSKVariables v;
  JsonFields::ReadAll(j, "the project record", v, kFields);
  return v;
}

std::vector<AdPlacements> TSK_Initializer::ParsePlacements(std::string_view answer) {
  std::vector<AdPlacements> placements;
  // The list is all or nothing: if the third of five entries has an unknown placement name,
  // ParseName throws, the two already built are dropped with the local vector, and the placements
  // in force stay. A Use of 0 gives false and any other value gives true.
  for (const AdPlacementsServer& p : JsonHelper::FromJson<AdPlacementsServer>(answer))
    placements.emplace_back(p.Use != 0, ParseName<Shared::PlacementNames>(p.Placement, "Placement"),
                            ParseName<Shared::PlacementTypes>(p.PlacementType, "PlacementType"));
  return placements;
}

std::vector<Shared::MediationData> TSK_Initializer::ParseMediationKeys(std::string_view answer) {
  return JsonHelper::FromJson<Shared::MediationData>(answer);
}

engine::Routine TSK_Initializer::FetchProjectData() {
  // The request is a local of the coroutine, so it lives on while the send is awaited and its text
  // can still be read afterwards.
  std::optional<engine::WebRequest> request = ProjectRequest(ProjectPath, true);
  if (!request) co_return;
  co_await request->Send();
  if (Failed(*request)) co_return;
  const std::string& answer = request->text();
  // A request can succeed as a transfer and still carry an error reported by the server in its
  // text, so this second test has to come before parsing.
  if (SharedUtils::HasError_TSK(answer, false)) {
    SharedUtils::ShowError_TSK("Project record not synced to server for Project ID: " + Tail());
    co_return;
  }
  const auto record = Parsed("The project record", [&] { return ParseProjectRecord(answer); });
  if (!record) co_return;
  // The whole record is parsed before this call, so a malformed answer cannot leave the project
  // settings half replaced.
  TSKSettings::OverrideProjectSettings(record->TestAds, record->ShowAds, record->ShowCrossPromo, record->EnableLog,
                                       static_cast<CampaignType>(record->CampaignType),
                                       static_cast<CampaignType>(record->CampaignOverride));
  SharedUtils::ShowMessage_TSK("Project record fetched from server for Project ID: " + Tail());
  // Repeats the copy made in Start, this time with the record's values in force.
  TSKSettings::OverrideSharedData();
  // These two start only after a good record; each earlier exit skips both. Neither waits for the
  // other, so neither may depend on the other's result.
  StartCoroutine(FetchProjectPlacements());
  StartCoroutine(FetchMediationIDs());
}

engine::Routine TSK_Initializer::FetchProjectPlacements() {
  std::optional<engine::WebRequest> request = ProjectRequest(PlacementsPath, false);
  if (!request) co_return;
  co_await request->Send();
  if (Failed(*request)) co_return;
  const std::string& answer = request->text();
  if (SharedUtils::HasError_TSK(answer, true)) {
    SharedUtils::ShowError_TSK("Project ad placements were not synced to server for Project ID: " + Tail());
    co_return;
  }
  auto placements = Parsed("The ad placements", [&] { return ParsePlacements(answer); });
  if (!placements) co_return;
  // The optional is deliberately not const, which lets the parsed list be moved into the settings.
  TSKSettings::OverridePlacements(std::move(*placements));
  SharedUtils::ShowMessage_TSK("Project ad placements fetched from server for Project ID: " + Tail());
}

engine::Routine TSK_Initializer::FetchMediationIDs() {
  std::optional<engine::WebRequest> request = ProjectRequest(MediationKeysPath, false);
  if (!request) co_return;
  co_await request->Send();
  if (Failed(*request)) co_return;
  const std::string& answer = request->text();
  if (SharedUtils::HasError_TSK(answer, true)) {
    // A server error still starts mediation, with whatever keys were already in force.
    StartMediationController();
    SharedUtils::ShowError_TSK("Failed to fetch project mediation keys from server for Project ID" + Tail());
    co_return;
  }
  // Empty text is not valid JSON, so it is handled before the parser sees it. Mediation then
  // starts with the keys already in force.
  if (answer.empty()) {
    SharedUtils::ShowError_TSK("Project mediation keys are not present on server for Project ID: " + Tail());
    StartMediationController();
    co_return;
  }
  engine::Debug::Log("EMPTY" + answer);
  const auto keys = Parsed("The mediation keys", [&] { return ParseMediationKeys(answer); });
  if (!keys) co_return;
  // The keys must be replaced before the controller starts, so that the start-up finds the fetched
  // ones in place.
  Vantle::VTSettings::OverrideMediationKeys(*keys);
  StartMediationController();
  SharedUtils::ShowMessage_TSK("Project mediation keys fetched from server for Project ID: " + Tail());
}

}  // namespace PelkoInteractive::Tessaly
