// The catalogue sync against a product server on loopback: what is asked, what lands in the data
// folder, what is never touched, and how each failure ends.
#include "HouseAdsSupport.h"
#include "monetisation/VTSettings.h"
#include "tests/kit/ProductServerProcess.h"

using namespace houseadstest;
using PelkoInteractive::Shared::Brands;
using PelkoInteractive::Shared::Platforms;
using PelkoInteractive::Shared::ProjectCategory;
using PelkoInteractive::Shared::SharedUtils;

namespace {

// Project 23 is listed here but has no entry in kTexts, so its promo data is expected to exist
// with no messages.
const std::string kIds = R"({"Data":[{"Id":12},{"Id":17},{"Id":23}]})";
const std::string kTexts =
    R"({"Data":[{"Project":12,"PromoMessage":"Pop them all"},{"Project":17,"PromoMessage":"Stack them high"}]})";

// The server is a member, so it is already listening on its port when the constructor body asks
// for its address. The handlers registered here capture this and sit on static events, which the
// base destructor clears.
struct SyncTest : HouseAdsTest {
  ProductServer server;
  int loaded = 0, videoLoaded = 0;

  SyncTest() {
    engine::LaunchOptions options;
    options.serverUrl = server.Base() + "/";
    engine::LaunchOptions::SetCurrent(options);
    SharedUtils::ProjectID = 7;
    // The ampersand and equals sign would split a form body if sent raw; the first test expects
    // them as sig%26%3Dx.
    SharedUtils::Signature = "sig&=x";
    SharedUtils::Platform = Platforms::Google;
    SharedUtils::Brand = Brands::Pondera;
    SharedUtils::Category = ProjectCategory::Casual;
    PelkoAds::OnPelkoAdsLoaded.Add(this, [this] { ++loaded; });
    // Only calls that carry a null player are counted, which is how the sync announces that videos
    // are ready.
    PelkoAds::OnPelkoAdsVideoLoaded.Add(this, [this](engine::VideoPlayer* p) { videoLoaded += p == nullptr; });
    for (const char* f : {"icon.png", "interstitial.png", "video.mp4"}) {
      server.files[std::string("12/") + f] = ReadBytes(kCreatives / "17" / f);
      // Project 17 is served the samples of 23, so its bytes come from another folder than those
      // of 12. Its video.mp4 is filled with the icon picture's bytes.
      server.files[std::string("17/") + f] =
          ReadBytes(kCreatives / "23" / (std::string(f) == "video.mp4" ? "icon.png" : f));
    }
  }
  // Starts a sync on a new component (as a later start-up pass does) and runs it to its end.
  void Sync(PelkoAds& component) {
    // The result of RunUntil is dropped, so a sync that never completes just runs out of frames
    // here. Callers therefore check FetchCompleted themselves. The two extra frames let work that
    // follows completion settle.
    component.PelkoAdsInit();
    RunUntil([&] { return component.FetchCompleted; });
    Frames(2);
  }
  // Counts lines that equal the whole text after the prefix, not lines that merely contain it;
  // Logged is the one that accepts a fragment.
  int Warnings(const std::string& text) const {
    int n = 0;
    for (const auto& l : log.lines) n += l.text == "Strova: " + text;
    return n;
  }
  bool Logged(const std::string& fragment) const { return log.Contains(fragment); }
};

}  // namespace

TEST_F(SyncTest, AsksInOrderDownloadsOnceIntoProjectFoldersAndLeavesOtherFilesAlone) {
  server.projectAnswer = kIds + "\n" + kTexts;
  // Twelve entries: three for Road Rush, which has an icon but no interstitial, four with links
  // outside their folder, and five ordinary ones for projects 12 and 17.
  server.creativeList = List({
      Entry("Bubble Burst", 12, 1, "12/icon.png"),
      Entry("Bubble Burst", 12, 2, "12/interstitial.png"),
      Entry("Bubble Burst", 12, 4, "12/video.mp4"),
      Entry("Tile Tower", 17, 2, "17/interstitial.png"),
      Entry("Tile Tower", 17, 1, "17/icon.png"),
      Entry("Road Rush", 23, 1, "23/icon.png"),
      Entry("Road Rush", 23, 3, "23/native.png"),
      Entry("Road Rush", 23, 5, "23/banner.png"),
      // Links that would leave the project's folder: kept in the list, never requested.
      Entry("Bubble Burst", 12, 3, "12/../../escape.png"),
      Entry("Bubble Burst", 12, 5, "/etc/passwd"),
      Entry("Bubble Burst", 12, 5, "17/icon.png"),
      Entry("Bubble Burst", 12, 5, R"(12\\..\\x.png)"),
  });
  kittest::WriteFile(persistent / "31" / "icon.png", "stale");    // no longer promoted
  kittest::WriteFile(persistent / "17" / "old.png", "kept");      // promoted: kept though unnamed
  kittest::WriteFile(persistent / "17" / "icon.png", "on disk");  // never downloaded again
  kittest::WriteFile(persistent / "Settings" / "a.json", "{}");   // not a number: not ours
  kittest::WriteFile(persistent / "12x" / "b.png", "x");
  kittest::WriteFile(persistent / "SavedGame.json", "{}");

  Sync(*ads);
  ASSERT_TRUE(ads->FetchCompleted);
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(videoLoaded, 1);
  const auto bodies = server.Bodies();
  ASSERT_EQ(bodies.size(), 2u);
  // The project request must come first, because the ids in its answer form the second request,
  // numbered from 1 and followed by their count.
  EXPECT_EQ(bodies[0], "ProjectId=7&Signature=sig%26%3Dx&Platform=Google&Brand=Pondera&Category=Casual");
  EXPECT_EQ(bodies[1], "ProjectId1=12&ProjectId2=17&ProjectId3=23&Signature=sig%26%3Dx&Platform=Google&Count=3");
  // Of the twelve entries, three fall with Road Rush, four have unsafe links and 17/icon.png is
  // already on disk, which leaves four requests in list order.
  EXPECT_EQ(server.Downloads(),
            (std::vector<std::string>{"12/icon.png", "12/interstitial.png", "12/video.mp4", "17/interstitial.png"}));
  EXPECT_EQ(ReadBytes(persistent / "12" / "video.mp4"), server.files["12/video.mp4"]);
  EXPECT_EQ(ReadBytes(persistent / "17" / "icon.png"), "on disk");
  EXPECT_EQ(ReadBytes(persistent / "17" / "old.png"), "kept");
  // The folder goes because its whole name is a number and that number is not promoted. Settings
  // and 12x fail the first condition, so they stay.
  EXPECT_FALSE(fs::exists(persistent / "31"));
  for (const char* kept : {"Settings/a.json", "12x/b.png", "SavedGame.json"})
    EXPECT_TRUE(fs::exists(persistent / kept)) << kept;
  // From the data folder, 12/../../escape.png resolves to one level above it, so this is where a
  // followed link would have landed.
  EXPECT_FALSE(fs::exists(persistent / ".." / "escape.png"));

  // Road Rush has no interstitial: one warning per entry, none of its entries kept.
  EXPECT_EQ(Warnings("Interstitial Ad Hasn't Been Synced"), 3);
  // Twelve entries less the three of Road Rush. The four with unsafe links stay in the list; they
  // are only barred from download.
  EXPECT_EQ(ads->crossPromoURLs.size(), 9u);
  for (const CrossPromoURL& e : ads->crossPromoURLs) EXPECT_NE(e.Project, 23);
  // Dropping a project's creatives does not drop its promo data: 23 still holds the third place,
  // in the order of the ids.
  ASSERT_EQ(ads->crossPromoData.size(), 3u);
  EXPECT_EQ(ads->crossPromoData[0].PromoMessage, std::vector<std::string>{"Pop them all"});
  EXPECT_TRUE(ads->crossPromoData[2].PromoMessage.empty());

  // A later start-up pass syncs again from the start and finds every creative in place.
  auto& again = ads->gameObject().AddComponent<PelkoAds>();
  // The new component starts with no catalogue but shares the data folder and the static events,
  // so the download count stays at 4 while loaded rises to 2.
  Sync(again);
  EXPECT_EQ(server.Downloads().size(), 4u);
  EXPECT_EQ(loaded, 2);
}

TEST_F(SyncTest, EveryFailureEndsTheSyncCleanlyAndSaysWhatWentWrong) {
  const std::string good =
      List({Entry("Bubble Burst", 12, 1, "12/icon.png"), Entry("Bubble Burst", 12, 2, "12/interstitial.png")});
  // The rows show where the sync stops. Until both answers have been read, nothing on disk is
  // touched; once they have, the stale folder is removed even if no project turns out to be
  // eligible. Only missing promo texts still let the sync complete.
  struct Case {
    const char* what;
    int projectId;
    int status;
    std::string project, list;
    bool completes;
    const char* logged;    // a line that must be logged ("" for none)
    bool staleFolderKept;  // the numbered folder of an unpromoted project survives
  } cases[] = {
      {"project not registered", -1, 200, kIds, good, false, "Strova: Project Id Not Created. Sync Project First",
       true},
      {"server error status", 7, 500, kIds, good, false, "500", true},
      {"refusal text", 7, 200, "Invalid signature", good, false, "", true},
      {"no promo messages", 7, 200, "No Promo Message Synced", good, false, "", true},
      {"unreadable project line", 7, 200, "<html>oops</html>", good, false, "project line does not parse", true},
      {"unreadable creative list", 7, 200, kIds, "{\"Data\": 3", false, "creative list does not parse", true},
      {"nothing eligible", 7, 200, kIds, List({Entry("Road Rush", 23, 1, "23/icon.png")}), false,
       "Strova: No Id Fetch. Check the server", false},
      {"no text line", 7, 200, kIds, good, true, "no promo text line", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The log, the folders and the component are all renewed for each row, so a line or file left
    // by an earlier row cannot satisfy a later one.
    log.lines.clear();
    fs::remove_all(persistent / "12");
    kittest::WriteFile(persistent / "31" / "icon.png", "stale");
    server.projectStatus = c.status;
    server.projectAnswer = c.project;
    server.creativeList = c.list;
    SharedUtils::ProjectID = c.projectId;
    auto& component = ads->gameObject().AddComponent<PelkoAds>();
    component.PelkoAdsInit();
    // Rows that must not complete use up the whole frame budget here, which is what shows that
    // FetchCompleted stays false and not merely late.
    RunUntil([&] { return component.FetchCompleted; });
    Frames(3);
    EXPECT_EQ(component.FetchCompleted, c.completes);
    if (*c.logged) {
      EXPECT_TRUE(Logged(c.logged));
    }
    EXPECT_EQ(fs::exists(persistent / "31"), c.staleFolderKept);
  }
}

TEST_F(SyncTest, ACreativeThatFailsIsSkippedAndTheCatalogueStillBecomesReady) {
  server.projectAnswer = kIds + "\n" + kTexts;
  // Five real entries with four failures among them: one cut short, one 404 and two whose folder
  // cannot be made. Only 12/interstitial.png arrives.
  std::vector<std::string> entries = {
      Entry("Bubble Burst", 12, 1, "12/icon.png"),  // cut off half-way: nothing left behind
      Entry("Bubble Burst", 12, 2, "12/interstitial.png"), Entry("Bubble Burst", 12, 2, "12/absent.png"),  // 404
      Entry("Tile Tower", 17, 1, "17/icon.png"),  // its folder cannot be made
      Entry("Tile Tower", 17, 2, "17/interstitial.png"),
  };
  // A list of a thousand entries: every other project lacks an interstitial.
  for (int i = 0; i < 995; ++i) entries.push_back(Entry("Clone", 1000 + i, 1, std::to_string(1000 + i) + "/icon.png"));
  server.creativeList = List(entries);
  server.cutShort = "12/icon.png";
  // A regular file already holds the name 17, so creating a folder of that name fails.
  kittest::WriteFile(persistent / "17", "a file where the folder should be");
  Sync(*ads);
  ASSERT_TRUE(ads->FetchCompleted);
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(Warnings("Icon Ad"), 0);
  // One warning for each of the 995 added entries, since each has its own project number and only
  // an icon.
  EXPECT_EQ(Warnings("Interstitial Ad Hasn't Been Synced"), 995);
  EXPECT_FALSE(fs::exists(persistent / "12" / "icon.png"));
  for (const auto& e : fs::directory_iterator(persistent / "12"))
    EXPECT_EQ(e.path().filename(), "interstitial.png") << "no partial or temporary file stays behind";
  int failed = 0;
  // rfind with position 0 tests for a prefix, so the detail after the fixed words may vary.
  for (const auto& l : log.lines) failed += l.text.rfind("Strova: Ads download Failed.", 0) == 0;
  EXPECT_EQ(failed, 4);
  // The two entries of project 17 are missing here because their folder is tried before anything
  // is requested. They count as failed downloads without reaching the server.
  EXPECT_EQ(server.Downloads(), (std::vector<std::string>{"12/icon.png", "12/interstitial.png", "12/absent.png"}));
}

// Downloads are bounded by kind (pictures 8 MB, videos 32 MB), by the announced length and while
// streaming an answer without one; what a killed run left half-written is cleared first.
TEST_F(SyncTest, OversizeCreativesAreAbortedAndLeftoversOfAKilledRunCleared) {
  server.projectAnswer = kIds + "\n" + kTexts;
  server.files["12/big.png"] = std::string(9u << 20, 'x');
  server.files["12/streamed.png"] = std::string(9u << 20, 'x');
  server.files["12/clip.mp4"] = std::string(9u << 20, 'x');  // a video may be that large
  server.unsized = "12/streamed.png";
  server.creativeList =
      List({Entry("Bubble Burst", 12, 1, "12/icon.png"), Entry("Bubble Burst", 12, 2, "12/big.png"),
            Entry("Bubble Burst", 12, 2, "12/streamed.png"), Entry("Bubble Burst", 12, 4, "12/clip.mp4")});
  kittest::WriteFile(persistent / "12" / ".icon.png.part123456", "half a picture");
  Sync(*ads);
  ASSERT_TRUE(ads->FetchCompleted);
  EXPECT_FALSE(fs::exists(persistent / "12" / ".icon.png.part123456"));
  EXPECT_TRUE(fs::exists(persistent / "12" / "icon.png"));
  EXPECT_TRUE(fs::exists(persistent / "12" / "clip.mp4"));
  for (const char* f : {"big.png", "streamed.png"}) EXPECT_FALSE(fs::exists(persistent / "12" / f)) << f;
  for (const auto& e : fs::directory_iterator(persistent / "12"))
    EXPECT_FALSE(e.path().filename().string().starts_with(".")) << "no temporary file stays behind";
  int tooLarge = 0;
  for (const auto& l : log.lines) tooLarge += l.text.find("larger than 8388608 bytes") != std::string::npos;
  EXPECT_EQ(tooLarge, 2) << "each logged once";
}

// A picture that arrived whole but does not decode is passed over, deleted, and fetched again by
// the next sync.
TEST_F(SyncTest, ACreativeThatDoesNotDecodeIsFetchedAgainAtTheNextSync) {
  server.projectAnswer = kIds + "\n" + kTexts;
  server.creativeList =
      List({Entry("Bubble Burst", 12, 1, "12/icon.png"), Entry("Bubble Burst", 12, 2, "12/interstitial.png"),
            Entry("Tile Tower", 17, 1, "17/icon.png"), Entry("Tile Tower", 17, 2, "17/interstitial.png")});
  kittest::WriteFile(persistent / "12" / "icon.png", "not a picture");
  Sync(*ads);
  ads->ShowIcon();
  Frames(2);        // its decode fails
  ads->ShowIcon();  // passed over: the next icon shows
  EXPECT_EQ(ads->currentIcon, 2);
  EXPECT_FALSE(fs::exists(persistent / "12" / "icon.png"));
  PelkoAds& next = ads->gameObject().AddComponent<PelkoAds>();
  Sync(next);
  EXPECT_TRUE(ReadBytes(persistent / "12" / "icon.png") == server.files["12/icon.png"]) << "fetched again";
}

TEST_F(SyncTest, ADataFolderThatCannotBeWrittenCostsTheCreativesButNotTheSync) {
  server.projectAnswer = kIds + "\n" + kTexts;
  server.creativeList =
      List({Entry("Bubble Burst", 12, 1, "12/icon.png"), Entry("Bubble Burst", 12, 2, "12/interstitial.png")});
  // Under a regular file nothing can be made or written, even by root (whom permissions do not stop).
  const fs::path blocker = persistent / "blocker";
  kittest::WriteFile(blocker, "a file, not a folder");
  // The data path now runs through a regular file, so every attempt to create a project folder
  // beneath it fails.
  engine::Application::SetPersistentDataPath(blocker / "data");
  // Asked before the catalogue is ready, so this request waits and runs at the loaded event, when
  // it finds no icon file to show.
  ads->ShowIcon();
  Sync(*ads);
  ASSERT_TRUE(ads->FetchCompleted);
  EXPECT_EQ(loaded, 1);
  EXPECT_TRUE(server.Downloads().empty()) << "nothing is asked for that could not be kept";
  int failed = 0;
  for (const auto& l : log.lines) failed += l.text.rfind("Strova: Ads download Failed.", 0) == 0;
  EXPECT_EQ(failed, 2);
  ads->ShowInterstitial();
  Frames(2);
  EXPECT_EQ(ads->currentIcon, -1) << "with no creative on disk nothing is shown";
  EXPECT_EQ(ads->currentInterstitial, -1);
  // The data path is shared by the whole process, so it is put back to this test's own folder
  // before teardown.
  engine::Application::SetPersistentDataPath(persistent);
}

// Each start-up pass of the controller replaces its house-ads component; show requests parked on
// the one it retires are served by the new one once its catalogue is ready.
TEST_F(SyncTest, RequestsParkedOnARetiredComponentAreServedByItsSuccessor) {
  server.projectAnswer = kIds + "\n" + kTexts;
  server.creativeList =
      List({Entry("Bubble Burst", 12, 1, "12/icon.png"), Entry("Bubble Burst", 12, 2, "12/interstitial.png"),
            Entry("Tile Tower", 17, 1, "17/icon.png"), Entry("Tile Tower", 17, 2, "17/interstitial.png"),
            Entry("Bubble Burst", 12, 4, "12/video.mp4")});
  auto& vantle = *PelkoInteractive::Vantle::Vantle::Instance();
  // No sync has run yet, so all four requests are parked on the first component: two icons, one
  // banner and one video.
  vantle.ShowCrosspromoIcon();
  vantle.ShowCrosspromoIcon();
  vantle.ShowCrosspromoBanner();
  vantle.ShowCrosspromoVideo();
  PelkoInteractive::Vantle::VTSettings::Instance().MEDKEY_Google.clear();  // a pass without the SDK
  // The test never calls PelkoAdsInit itself; this pass installs the new component and starts its
  // sync.
  vantle.InitializeMediation();
  PelkoAds* next = vantle._PelkoAds.get();
  ASSERT_NE(next, nullptr);
  ASSERT_NE(next, ads);
  vantle.HideCrosspromoBanner();  // withdrawal reaches a request that moved over
  ASSERT_TRUE(RunUntil([&] { return next->FetchCompleted; }));
  Frames(2);
  // Icons sit at 0 and 2 in the list above. From -1, one request would stop at 0, so 2 shows that
  // both were carried over.
  EXPECT_EQ(next->currentIcon, 2) << "both waiting icons ran: the entries at 0, then 2";
  EXPECT_EQ(next->currentBanner, -1);
  EXPECT_EQ(next->currentVideo, 4);
  std::vector<PelkoInteractive::PelkoAds::PelkoAdsIcon*> icons;
  world->FindObjectsOfType(icons);
  EXPECT_EQ(icons.size(), 1u);

  // Subscriptions stay: the next pass's component serves them again, unless withdrawn.
  vantle.HideCrosspromoIcon();
  Frames(1);
  vantle.InitializeMediation();
  PelkoAds* third = vantle._PelkoAds.get();
  ASSERT_TRUE(RunUntil([&] { return third->FetchCompleted; }));
  // The third component begins at -1 like any new one, so a single icon request takes it to 0; two
  // would have taken it to 2.
  EXPECT_EQ(third->currentIcon, 0) << "one of the two icons was withdrawn";
  EXPECT_EQ(third->currentVideo, 4);
}

namespace {
// Shortens the download low-speed abort while it lives.
struct QuickLowSpeedAbort {
  // A download slower than 65536 bytes per second (64 << 10) for one second is given up, so the
  // stalled file does not hold the test for the default period.
  QuickLowSpeedAbort() { engine::WebRequest::SetDownloadLowSpeedAbort(64 << 10, 1); }
  // The limits are static and outlive the test, so the destructor restores them even when a failed
  // ASSERT returns early.
  ~QuickLowSpeedAbort() {
    engine::WebRequest::SetDownloadLowSpeedAbort(engine::WebRequest::DefaultLowSpeedBytesPerSecond,
                                                 engine::WebRequest::DefaultLowSpeedSeconds);
  }
};
}  // namespace

TEST_F(HouseAdsTest, ACreativeThatStallsMidFileIsAbortedAndTheSyncGoesOn) {
  const QuickLowSpeedAbort quick;
  const fs::path sample = fs::path(SUDS_SOURCE_DIR) / "tools/productserver/sample-data";
  // This test uses the product server as a separate process, told to stall on exactly one file,
  // the interstitial of 17.
  kittest::ProductServerProcess server(
      sample, {"--ads", kCreatives.string(), "--fault", "/pelkoads/ads/17/interstitial.png=stall"});
  const kittest::ServerOption option(server.url());
  SharedUtils::ProjectID = 12;
  // The loop below strips the file's trailing newlines, which would otherwise be sent as part of
  // the signature.
  SharedUtils::Signature = ReadBytes(sample / "12" / "signature");
  while (!SharedUtils::Signature.empty() && SharedUtils::Signature.back() == '\n') SharedUtils::Signature.pop_back();
  // Requested before the sync starts, so it shows only if the stalled download does not keep the
  // loaded event from firing.
  ads->ShowIcon();
  ads->PelkoAdsInit();
  ASSERT_TRUE(RunUntil([&] { return ads->FetchCompleted; }));
  Frames(2);
  int failed = 0;
  for (const auto& l : log.lines) failed += l.text.rfind("Strova: Ads download Failed.", 0) == 0;
  EXPECT_EQ(failed, 1);
  // The other files must match the samples byte for byte, so the abort ended one transfer and left
  // the rest whole.
  for (const char* kept : {"17/icon.png", "17/video.mp4", "23/icon.png", "23/interstitial.png"})
    EXPECT_EQ(ReadBytes(persistent / kept), ReadBytes(kCreatives / kept)) << kept;
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(persistent / "17")) left.push_back(e.path().filename().string());
  // A directory iterator promises no order, so the names are sorted before they are compared.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"icon.png", "video.mp4"})) << "no half creative, under any name";

  // The game goes on: the waiting icon is up, and an interstitial passes over the missing creative.
  EXPECT_EQ(trace.Names("ICON", "displayed"), std::vector<std::string>{"Bubbles"});
  ads->ShowInterstitial();
  EXPECT_EQ(trace.Names("INTERSTITIAL", "displayed"), std::vector<std::string>{"Plate Stack"});
}
