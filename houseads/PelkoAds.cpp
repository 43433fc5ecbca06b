// Sections: [sync] the three routines of the catalogue sync and the folder clean-up;
// [selection] rotations; [showing] the show operations and DestroyAd; [creatives] pictures,
// promo texts and the templates.
#include "houseads/PelkoAds.h"

#include <algorithm>

#include "common/EnumText.h"
#include "common/ProductServer.h"
#include "common/SharedUtils.h"
#include "houseads/PelkoAdsViews.h"
#include "platform/engine/Application.h"
#include "platform/engine/Files.h"
#include "platform/engine/ImageDecoder.h"
#include "platform/engine/Random.h"
#include "platform/engine/VideoPlayer.h"
#include "platform/engine/WebRequest.h"
#include "platform/engine/World.h"

namespace PelkoInteractive::PelkoAds {

using Shared::AdTypes;
using Shared::SharedUtils;

namespace {
// AdType arrives from the server as a plain number, so the enum is cast for every comparison with
// an entry.
constexpr std::int32_t Kind(AdTypes t) { return static_cast<std::int32_t>(t); }
}  // namespace

// [sync] ---------------------------------------------------------------------------------------

std::string PelkoAds::AdDownloadBaseLink() { return Shared::ProductServer::BaseAddress() + "/pelkoads/ads/"; }

// started_ is set before the routine runs, so a second call cannot start a parallel sync. Nothing
// resets it: a sync that ends early is not retried by this component.
void PelkoAds::PelkoAdsInit() {
  if (started_) return;
  started_ = true;
  StartCoroutine(InitializePelkoAds());
}

// First of three chained routines: this one fetches the projects, ConfigureBaseAds the creative
// list, DownloadAds the files. Each starts the next only on success, so any early co_return leaves
// FetchCompleted false and the parked show requests waiting.
engine::Routine PelkoAds::InitializePelkoAds() {
  // This first load cannot be left to FollowOrientation: cachedFor_ starts as Portrait, so in
  // portrait it would see no change and the template pointers would stay null.
  CacheAdPrefabs();
  if (SharedUtils::ProjectID == -1) {
    SharedUtils::ShowError_VT("Project Id Not Created. Sync Project First");
    co_return;
  }
  engine::WWWForm form;
  form.AddField("ProjectId", std::to_string(SharedUtils::ProjectID));
  form.AddField("Signature", SharedUtils::Signature);
  form.AddField("Platform", EnumText(SharedUtils::Platform));
  form.AddField("Brand", EnumText(SharedUtils::Brand));
  form.AddField("Category", EnumText(SharedUtils::Category));
  engine::WebRequest request = Shared::ProductServer::Post("/pelkoads/scripts/fetchcpproject.php", form);
  co_await request.Send();
  if (request.HasError()) {
    SharedUtils::ShowError_VT(request.error());
    co_return;
  }
  ProjectAnswer answer = ReadProjectAnswer(request.text());
  switch (answer.kind) {
    case ProjectAnswer::Kind::ServerError:
    case ProjectAnswer::Kind::NoPromoMessages: co_return;
    case ProjectAnswer::Kind::Unreadable: SharedUtils::ShowError_VT("House ads: " + answer.problem); co_return;
    case ProjectAnswer::Kind::Catalogue: break;
  }
  // A catalogue can still carry a problem, such as a missing promo text line. The sync goes on,
  // and GetPromoText then returns "" for the projects without texts.
  if (!answer.problem.empty()) SharedUtils::ShowWarning_VT("House ads: " + answer.problem);
  crossPromoData = std::move(answer.projects);
  StartCoroutine(ConfigureBaseAds());
}

engine::Routine PelkoAds::ConfigureBaseAds() {
  engine::WWWForm form;
  // The form numbers its projects from 1 and states how many there are: three projects send
  // ProjectId1, ProjectId2, ProjectId3 and a Count of 3.
  for (std::size_t i = 0; i < crossPromoData.size(); ++i)
    form.AddField("ProjectId" + std::to_string(i + 1), std::to_string(crossPromoData[i].Project));
  form.AddField("Signature", SharedUtils::Signature);
  form.AddField("Platform", EnumText(SharedUtils::Platform));
  form.AddField("Count", std::to_string(crossPromoData.size()));
  engine::WebRequest request = Shared::ProductServer::Post("/pelkoads/scripts/fetchcpadurl.php", form);
  co_await request.Send();
  if (request.HasError()) {
    SharedUtils::ShowError_VT(request.error());
    co_return;
  }
  // Tested before parsing, so a server error is not reported as a garbled list. Returning here
  // also comes before the clean-up, so the folders on disk stay.
  if (SharedUtils::HasError_VT(request.text())) co_return;
  std::string problem;
  const auto entries = ReadCreativeList(request.text(), &problem);
  if (!entries) {
    // A garbled list must not cost the creatives already on disk: nothing is cleaned.
    SharedUtils::ShowError_VT("House ads: the creative list does not parse: " + problem);
    co_return;
  }
  // Eligibility is judged against the whole answer, not the list being filled. Project 7 with an
  // icon, an interstitial and a video keeps all three entries; project 9 with two icons and no
  // interstitial loses both and is warned about twice.
  for (const CrossPromoURL& entry : *entries)
    if (IsAdEligible(entry.Project, *entries)) crossPromoURLs.push_back(entry);
  // Must follow the loop above, because the clean-up takes crossPromoURLs as the list of folders
  // to keep. When no entry was kept, every numbered folder is deleted.
  CleanExtraAds();
  if (crossPromoURLs.empty()) {
    SharedUtils::ShowWarning_VT("No Id Fetch. Check the server");
    co_return;
  }
  StartCoroutine(DownloadAds());
}

bool PelkoAds::IsAdEligible(std::int32_t project, std::span<const CrossPromoURL> entries) {
  std::string warning;
  if (HasIconAndInterstitial(project, entries, &warning)) return true;
  SharedUtils::ShowWarning_VT(warning);
  return false;
}

// Only folders whose whole name is a number are considered, so other data of the game in the same
// place is left alone. A folder that cannot be deleted costs a warning and the loop goes on.
void PelkoAds::CleanExtraAds() {
  const std::filesystem::path root = engine::Application::persistentDataPath();
  for (const std::string& name : engine::Files::ListDirectories(root)) {
    const auto number = FolderNumber(name);
    if (!number) continue;
    const bool promoted = std::any_of(crossPromoURLs.begin(), crossPromoURLs.end(),
                                      [&](const CrossPromoURL& e) { return e.Project == *number; });
    if (!promoted && engine::Files::Exists(root / name) && !engine::Files::DeleteDirectory(root / name))
      SharedUtils::ShowWarning_VT("House ads: the folder " + (root / name).string() + " could not be deleted");
  }
}

// Only joins the paths: link "12/icon.png" gives the data folder + "/12/icon.png". An absolute
// link would replace the data folder in the join, so IsSafeFileLink has to accept a link before
// its file is written or deleted.
std::filesystem::path PelkoAds::CreativePath(const CrossPromoURL& entry) {
  return engine::Application::persistentDataPath() / entry.FileLink;
}

namespace {
// Creatives larger than this are not kept: a picture of 8 MB is far beyond any card's need, and
// a short promotional clip fits in 32 MB.
constexpr std::size_t kMaxPictureBytes = 8u << 20;
constexpr std::size_t kMaxVideoBytes = 32u << 20;

// The temporary files of downloads a killed run left ("." + name + ".part" + digits), removed
// while no transfer is in flight (none of them can then be a download of this run).
void RemoveStaleParts(const std::filesystem::path& root) {
  if (engine::WebRequest::InFlight() > 0) return;
  for (const std::string& folder : engine::Files::ListDirectories(root)) {
    // Only the numbered folders hold creatives, so dot files elsewhere in the data folder are not
    // touched.
    if (!FolderNumber(folder)) continue;
    std::error_code ec;
    for (const auto& file : std::filesystem::directory_iterator(root / folder, ec)) {
      const std::string name = file.path().filename().string();
      // Both marks are required: ".icon.png.part3" is removed, while "icon.part.png" stays.
      if (name.starts_with(".") && name.find(".part") != std::string::npos) std::filesystem::remove(file.path(), ec);
    }
  }
}
}  // namespace

// Takes the files one after another. A refused link, a folder that cannot be made or a failed
// transfer costs a warning and that one creative; the catalogue still becomes ready, and IsUsable
// passes over the gaps when something is shown.
engine::Routine PelkoAds::DownloadAds() {
  const std::filesystem::path root = engine::Application::persistentDataPath();
  RemoveStaleParts(root);
  for (std::size_t i = 0; i < crossPromoURLs.size(); ++i) {
    // The reference is used again after the co_await below, so crossPromoURLs must not be changed
    // while this routine is suspended.
    const CrossPromoURL& entry = crossPromoURLs[i];
    // Checked before the link takes part in any path or request, since the file will be written
    // wherever the link points.
    if (!IsSafeFileLink(entry.Project, entry.FileLink)) {
      SharedUtils::ShowWarning_VT("House ads: the creative link \"" + entry.FileLink +
                                  "\" leaves the folder of project " + std::to_string(entry.Project) + "; skipped");
      continue;
    }
    const std::filesystem::path target = CreativePath(entry);
    if (engine::Files::Exists(target)) continue;  // creatives are never refreshed
    if (!engine::Files::CreateDirectories(root / std::to_string(entry.Project))) {
      SharedUtils::ShowWarning_VT("Ads download Failed.the folder " + (root / std::to_string(entry.Project)).string() +
                                  " cannot be made");
      continue;
    }
    // Written to a temporary file beside the target and renamed only when whole.
    engine::WebRequest request = Shared::ProductServer::GetFile("/pelkoads/ads/" + EscapePath(entry.FileLink), target);
    // The limit must be set before Send. It depends on the entry's kind: 32 << 20 = 33,554,432
    // bytes for a video, 8 << 20 = 8,388,608 for anything else.
    request.SetMaxFileBytes(entry.AdType == Kind(AdTypes::VIDEO) ? kMaxVideoBytes : kMaxPictureBytes);
    co_await request.Send();
    if (request.HasError()) SharedUtils::ShowWarning_VT("Ads download Failed." + request.error());
  }
  // Set before the events are raised: the parked show methods test this flag again when they run,
  // and would only park themselves once more if it were still false.
  FetchCompleted = true;
  OnPelkoAdsLoaded.Invoke();
  OnPelkoAdsVideoLoaded.Invoke(nullptr);
}

// [selection] ----------------------------------------------------------------------------------

namespace {
// Maps a view kind to the kind of creative it draws: a banner uses an icon and a native ad an
// interstitial picture. REWARDED stands for "no creative", which NextAd turns into -1.
AdTypes CreativeKindOf(AdTypes adType) {
  switch (adType) {
    case AdTypes::ICON:
    case AdTypes::BANNER: return AdTypes::ICON;
    case AdTypes::INTERSTITIAL:
    case AdTypes::NATIVE: return AdTypes::INTERSTITIAL;
    case AdTypes::VIDEO: return AdTypes::VIDEO;
    default: return AdTypes::REWARDED;
  }
}
}  // namespace

// More than a test: it may delete a file and log a warning. A file that exists and is not marked
// as failed by either decoder counts as usable, so a bad one is passed over only after its failure
// has been recorded.
bool PelkoAds::IsUsable(const CrossPromoURL& entry) {
  const std::filesystem::path file = CreativePath(entry);
  const bool undecodable = engine::VideoPlayer::IsKnownUnplayable(file) || engine::IsKnownUndecodable(file);
  const bool broken = !IsSafeFileLink(entry.Project, entry.FileLink) || !engine::Files::Exists(file) || undecodable;
  if (!broken) return true;
  // A file that does not decode is deleted, so that the next sync fetches it again.
  if (undecodable && IsSafeFileLink(entry.Project, entry.FileLink) && engine::Files::Exists(file)) {
    std::error_code ec;
    // The failure marks are dropped only once the file is really gone. If they stayed, a new
    // download at the same path would be refused; if the deletion fails, they remain and the entry
    // is still passed over.
    if (std::filesystem::remove(file, ec)) {
      engine::ForgetUndecodable(file);
      engine::VideoPlayer::ForgetUnplayable(file);
    }
  }
  // Rotations come back to the same broken entry again and again, so each link is reported once in
  // the life of this component.
  if (std::find(reportedMissing_.begin(), reportedMissing_.end(), entry.FileLink) == reportedMissing_.end()) {
    reportedMissing_.push_back(entry.FileLink);
    SharedUtils::ShowWarning_VT("House ads: the creative " + entry.FileLink + " of " + entry.Name +
                                " is missing or unreadable; showing the next one");
  }
  return false;
}

// Looks ahead without moving any position, which lets Update use it to prepare a picture.
// IsUsable's deletions and warnings can still happen on the way.
int PelkoAds::NextAd(AdTypes adType, int currentIndex) {
  const AdTypes kind = CreativeKindOf(adType);
  if (kind == AdTypes::REWARDED) return -1;
  const int n = static_cast<int>(crossPromoURLs.size());
  // First after currentIndex, then from the start of the list: every position once.
  for (int step = 0; step < n; ++step) {
    // With n = 5 and currentIndex = 3 the steps visit 4, 0, 1, 2, 3. The current entry comes last,
    // so a lone creative is shown again and again; -1, the starting position, begins at 0.
    const int i = currentIndex + 1 + step < n ? currentIndex + 1 + step : (currentIndex + 1 + step) - n;
    // For a currentIndex from -1 to n - 1 this never triggers; it stops an index from outside that
    // range from reading past the list.
    if (i < 0 || i >= n) continue;
    if (crossPromoURLs[i].AdType == Kind(kind) && IsUsable(crossPromoURLs[i])) return i;
  }
  return -1;
}

// Each view kind has its own position, so icons and banners step through the same icon creatives
// independently. The project is stored as well for the kinds whose show methods look up pictures
// or texts by project.
bool PelkoAds::SelectNextAd(AdTypes adType, int currentIndex) {
  const int chosen = NextAd(adType, currentIndex);
  if (chosen < 0) return false;
  const std::int32_t project = crossPromoURLs[chosen].Project;
  switch (adType) {
    case AdTypes::ICON: currentIcon = chosen; break;
    case AdTypes::BANNER: currentBanner = chosen, currentBannerProject = project; break;
    case AdTypes::INTERSTITIAL: currentInterstitial = chosen, currentInterstitialProject = project; break;
    case AdTypes::NATIVE: currentNative = chosen, currentNativeProject = project; break;
    case AdTypes::VIDEO: currentVideo = chosen; break;
    default: break;
  }
  return true;
}

// [showing] ------------------------------------------------------------------------------------

template <class View> View* PelkoAds::Create(const engine::Template* prefab, const char* what) {
  if (!prefab) {
    SharedUtils::ShowError_VT(std::string("House ads: no template for the ") + what + " view");
    return nullptr;
  }
  engine::GameObject& object = world().Instantiate(*prefab);
  View* view = object.GetComponent<View>();
  // The object already exists in the world at this point, so a template without the view component
  // has to be destroyed again, or an unfilled object would stay on screen. The caller then gets
  // null.
  if (!view) {
    SharedUtils::ShowError_VT(std::string("House ads: the ") + what + " template has no view component");
    world().Destroy(object);
  }
  return view;
}

// Reuses one view: a repeated call swaps the picture, name and link in it instead of adding a
// second icon. Compare ShowBanner, which creates a new view each time.
void PelkoAds::ShowIcon() {
  if (!FetchCompleted) {
    OnPelkoAdsLoaded.Add(this, &PelkoAds::ShowIcon);
    return;
  }
  FollowOrientation();
  if (!SelectNextAd(AdTypes::ICON, currentIcon)) return;
  // A view left by an earlier component (a later start-up pass replaced it) is taken over, so
  // the screen never holds two rotating icons.
  if (!iconAdPrefab) iconAdPrefab = world().FindObjectOfType<PelkoAdsIcon>();
  if (!iconAdPrefab) iconAdPrefab = Create<PelkoAdsIcon>(IconPrefab, "icon");
  if (!iconAdPrefab) return;
  // currentIcon is a valid index only because SelectNextAd succeeded above; before the first
  // success it is -1.
  const CrossPromoURL& entry = crossPromoURLs[currentIcon];
  iconAdPrefab->CreateAd(Picture(entry), entry.Name, entry.DownloadLink);
}

void PelkoAds::ShowBanner() {
  if (!FetchCompleted) {
    OnPelkoAdsLoaded.Add(this, &PelkoAds::ShowBanner);
    return;
  }
  FollowOrientation();
  if (!SelectNextAd(AdTypes::BANNER, currentBanner)) return;
  PelkoAdsBanner* view = Create<PelkoAdsBanner>(BannerPrefab, "banner");
  if (!view) return;
  const CrossPromoURL& entry = crossPromoURLs[currentBanner];
  // The picture is the project's first icon, which need not be the entry the rotation chose; the
  // name and link come from that entry. GetIcon may return null when the first icon is unusable.
  view->CreateAd(GetIcon(currentBannerProject), entry.Name, GetPromoText(currentBannerProject), entry.DownloadLink);
}

void PelkoAds::Update() {
  // The interstitial to show next is decoded ahead, while none is on screen: the frame that
  // shows it (the level-end dialogue's) has enough to draw without a picture being decoded
  // beside it on a small machine's other core.
  if (FetchCompleted && !nextInterstitialChosen_ && PelkoAdsInterstitial::Existing() == 0) {
    // Set before the search, so a search that finds nothing is not repeated every frame.
    // ShowInterstitial clears it.
    nextInterstitialChosen_ = true;
    nextInterstitial_ = {};
    // NextAd rather than SelectNextAd: the position must not move yet, so that ShowInterstitial,
    // starting from the same index, arrives at the same entry while the files are unchanged.
    const int next = NextAd(AdTypes::INTERSTITIAL, currentInterstitial);
    if (next < 0) return;
    const CrossPromoURL& entry = crossPromoURLs[static_cast<std::size_t>(next)];
    // The pair holds the textures only to keep them alive. pictures_ has weak references, so
    // without this owner the decoded pictures would be gone before ShowInterstitial asks Picture
    // for them.
    nextInterstitial_ = {Picture(entry), GetIcon(entry.Project)};
  }
}

// Does not wait for the ready event. Before the catalogue is complete it shows something only if
// the list is filled and a fitting creative is already on disk; otherwise the request is dropped.
void PelkoAds::ShowInterstitial() {
  FollowOrientation();
  if (!SelectNextAd(AdTypes::INTERSTITIAL, currentInterstitial)) return;
  nextInterstitialChosen_ = false;  // the one after it is decoded once this one is closed
  PelkoAdsInterstitial* view = Create<PelkoAdsInterstitial>(InterstitialPrefab, "interstitial");
  if (!view) return;
  const CrossPromoURL& entry = crossPromoURLs[currentInterstitial];
  view->CreateAd(GetInterstitial(currentInterstitialProject), GetIcon(currentInterstitialProject), entry.Name,
                 GetPromoText(currentInterstitialProject), entry.DownloadLink);
}

// Common part of both native operations; x and y are read only when positioned is true. Each call
// creates a new view.
void PelkoAds::FillNative(bool positioned, float x, float y) {
  FollowOrientation();
  if (!SelectNextAd(AdTypes::NATIVE, currentNative)) return;
  const CrossPromoURL& entry = crossPromoURLs[currentNative];
  auto image = Picture(entry);
  PelkoAdsNative* view = Create<PelkoAdsNative>(NativeAdPrefab, "native");
  if (!view) return;
  const auto icon = GetIcon(currentNativeProject);
  const std::string promo = GetPromoText(currentNativeProject);
  if (positioned)
    view->CreateAdWithPosition(x, y, image, icon, entry.Name, promo, entry.DownloadLink);
  else
    view->CreateAd(image, icon, entry.Name, promo, entry.DownloadLink);
}

void PelkoAds::ShowNativeAd() {
  if (!FetchCompleted) {
    OnPelkoAdsLoaded.Add(this, &PelkoAds::ShowNativeAd);
    return;
  }
  FillNative(false, 0, 0);
}

// Unlike ShowNativeAd this is not parked, so a call that finds no usable creative is lost and has
// to be repeated by the caller.
void PelkoAds::ShowNativeAdWithPosition(float PosX, float PosY) { FillNative(true, PosX, PosY); }

// The unused parameter lets the method subscribe to the video event, whose handlers receive a
// player.
void PelkoAds::ShowVideo(engine::VideoPlayer*) {
  if (!FetchCompleted) {
    OnPelkoAdsVideoLoaded.Add(this, &PelkoAds::ShowVideo);
    return;
  }
  FollowOrientation();
  if (!SelectNextAd(AdTypes::VIDEO, currentVideo)) return;
  if (!videoPrefab) {
    // Looks for a video view left by an earlier component, as ShowIcon does for icons. Positioned
    // views are passed over, because they belong to ShowVideoWithPosition and must keep their
    // place.
    std::vector<PelkoAdsVideo*> views;
    world().FindObjectsOfType(views);
    for (PelkoAdsVideo* v : views)
      if (!v->positioned) videoPrefab = v;
  }
  if (!videoPrefab) videoPrefab = Create<PelkoAdsVideo>(VideoAdPrefab, "video");
  if (!videoPrefab) return;
  const CrossPromoURL& entry = crossPromoURLs[currentVideo];
  videoPrefab->CreateAd(CreativePath(entry).string(), entry.Name, entry.DownloadLink);
}

// Creates a new view on every call and is not parked. It shares currentVideo with ShowVideo, so
// each of the two moves the other's rotation on.
void PelkoAds::ShowVideoWithPosition(float PosX, float PosY) {
  FollowOrientation();
  if (!SelectNextAd(AdTypes::VIDEO, currentVideo)) return;
  PelkoAdsVideo* view = Create<PelkoAdsVideo>(VideoAdPrefab, "video");
  if (!view) return;
  const CrossPromoURL& entry = crossPromoURLs[currentVideo];
  view->CreateAdWithPosition(PosX, PosY, CreativePath(entry).string(), entry.Name, entry.DownloadLink);
}

namespace {
// The views are gathered into a list of their own first, so destroying them does not disturb the
// search.
template <class View> void DestroyAll(engine::World& world) {
  std::vector<View*> views;
  world.FindObjectsOfType(views);
  for (View* v : views) world.Destroy(v->gameObject());
}
}  // namespace

// Works on the whole world, so views made by an earlier component go too. Interstitials have no
// request to withdraw because ShowInterstitial never parks one; videos wait on their own event.
void PelkoAds::DestroyAd(AdTypes adType) {
  switch (adType) {
    case AdTypes::ICON:
      DestroyAll<PelkoAdsIcon>(world());
      OnPelkoAdsLoaded.Remove(this, &PelkoAds::ShowIcon);
      break;
    case AdTypes::INTERSTITIAL: DestroyAll<PelkoAdsInterstitial>(world()); break;
    case AdTypes::NATIVE:
      DestroyAll<PelkoAdsNative>(world());
      OnPelkoAdsLoaded.Remove(this, &PelkoAds::ShowNativeAd);
      break;
    case AdTypes::VIDEO:
      DestroyAll<PelkoAdsVideo>(world());
      OnPelkoAdsVideoLoaded.Remove(this, &PelkoAds::ShowVideo);
      break;
    case AdTypes::BANNER:
      DestroyAll<PelkoAdsBanner>(world());
      OnPelkoAdsLoaded.Remove(this, &PelkoAds::ShowBanner);
      break;
    default: break;
  }
}

namespace {
// Keeps the number of requests: two parked calls of one method are still two afterwards. The count
// is read once before the loop, so it ends even if both components are the same.
template <class E, class M> void MoveSubscriptions(E& event, PelkoAds& from, PelkoAds& to, M method) {
  for (int n = event.Count(&from, method); n > 0; --n) {
    event.Remove(&from, method);
    event.Add(&to, method);
  }
}
}  // namespace

// Moving a request does not run it, so call this before this component's sync raises the ready
// events. A new show method that parks itself needs a line here and a Remove in DestroyAd.
void PelkoAds::TakeOverParkedRequests(PelkoAds& older) {
  MoveSubscriptions(OnPelkoAdsLoaded, older, *this, &PelkoAds::ShowIcon);
  MoveSubscriptions(OnPelkoAdsLoaded, older, *this, &PelkoAds::ShowBanner);
  MoveSubscriptions(OnPelkoAdsLoaded, older, *this, &PelkoAds::ShowNativeAd);
  MoveSubscriptions(OnPelkoAdsVideoLoaded, older, *this, &PelkoAds::ShowVideo);
}

// [creatives] ----------------------------------------------------------------------------------

std::shared_ptr<engine::Texture2D> PelkoAds::Picture(const CrossPromoURL& entry) {
  const std::string file = CreativePath(entry).string();
  // The first request for a file creates an empty slot; one whose texture has been released is
  // simply filled again.
  std::weak_ptr<engine::Texture2D>& slot = pictures_[file];
  if (auto shared = slot.lock()) return shared;
  // Kept in a strong pointer first: the slot is weak, and a texture assigned straight to it could
  // be released at once. The caller must hold the result for as long as it wants the picture.
  auto fresh = engine::LoadTextureAsync(file);
  slot = fresh;
  return fresh;
}

// The pointer leads into crossPromoURLs and is good only until that list changes.
const CrossPromoURL* PelkoAds::FirstIcon(std::int32_t project) const {
  for (const CrossPromoURL& e : crossPromoURLs)
    if (e.Project == project && e.AdType == Kind(AdTypes::ICON)) return &e;
  return nullptr;
}

// Only the first icon counts: if it is unusable the result is null, even when the project has a
// second one.
std::shared_ptr<engine::Texture2D> PelkoAds::GetIcon(std::int32_t projectID) {
  const CrossPromoURL* icon = FirstIcon(projectID);
  if (!icon || !IsUsable(*icon)) return nullptr;
  return Picture(*icon);
}

std::shared_ptr<engine::Texture2D> PelkoAds::GetInterstitial(std::int32_t) {
  // Covers a call made before any interstitial was selected, when the index is still -1.
  if (currentInterstitial < 0 || currentInterstitial >= static_cast<int>(crossPromoURLs.size())) return nullptr;
  return Picture(crossPromoURLs[currentInterstitial]);
}

std::string PelkoAds::GetPromoText(std::int32_t ProjectID) {
  for (const CrossPromoData& d : crossPromoData) {
    if (d.Project != ProjectID) continue;
    // Must come before the draw, since an empty list has no index to draw. The draw relies on
    // Range leaving out its upper bound: with three texts the index has to be 0, 1 or 2.
    if (d.PromoMessage.empty()) return "";
    return d.PromoMessage[engine::Random::Range(0, static_cast<int>(d.PromoMessage.size()))];
  }
  return "";
}

void PelkoAds::CacheAdPrefabs() {
  // Remembered so that FollowOrientation can tell when the templates no longer fit. Anything but
  // Portrait loads the landscape set.
  cachedFor_ = SharedUtils::GameOrientation();
  const std::string suffix = cachedFor_ == Shared::Orientation::Portrait ? " (Portrait)" : " (Landscape)";
  auto load = [&](const char* path) { return engine::Resources::LoadTemplate(std::string(path) + suffix); };
  IconPrefab = load(kIconPrefab);
  BannerPrefab = load(kBannerPrefab);
  InterstitialPrefab = load(kInterstitialPrefab);
  NativeAdPrefab = load(kNativePrefab);
  VideoAdPrefab = load(kVideoPrefab);
}

// Called by the show methods before they create a view. Only the templates change; views already
// on screen keep their layout.
void PelkoAds::FollowOrientation() {
  // A window turned since the templates were loaded gets views laid out for its new shape.
  if (SharedUtils::GameOrientation() != cachedFor_) CacheAdPrefabs();
}

}  // namespace PelkoInteractive::PelkoAds
