// The reminder notification and the leaderboard manager: one reminder per start with its record,
// the event log lines, the launch after a reminder's time, the toast while the game runs, the
// single persistent managers, and the leaderboards' identifiers from the game-services settings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameFlowSupport.h"
#include "kit/TSK_LeaderboardManager.h"
#include "kit/TSK_NotificationManager.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Resources.h"
#include "platform/engine/UI.h"
#include "platform/sdk/DesktopNotificationService.h"
#include "scenes/KitScenes.h"

using namespace PelkoInteractive::Tessaly;
using sdk::DesktopNotificationService;

namespace {

// Runs the notification manager against a desktop service whose clock is the member now, so a test
// moves time by changing that number. Scheduled reminders outlive a restart through the service's
// file, while the world and the service are replaced.
class NotificationTest : public flowtest::FlowTest {
 protected:
  // Counted in seconds: a reminder 24 hours ahead fires at now + 86400.
  std::int64_t now = 1'800'000'000;

  NotificationTest() { NewStart(); }
  // The service's clock captures this fixture, so the service is removed before the fixture's
  // members are destroyed.
  ~NotificationTest() override { sdk::SetNotifications(nullptr); }

  // A new start of the game: a fresh world and a desktop service reading the file again.
  void NewStart() {
    // The order matters: the old world goes while its service still exists, and the new service is
    // in place before a world is built that will use it. The clock reads now at each call, so
    // later changes to it take effect without another start.
    world.reset();
    sdk::SetNotifications(std::make_unique<DesktopNotificationService>([this] { return now; }));
    world = std::make_unique<engine::World>();
  }
  // Builds a manager and steps once so that it starts. The fields are filled inside the build
  // callback, which puts them in place before the reminder is scheduled. When a manager already
  // exists, the new one removes itself, so the returned reference must not be used then.
  TSK_NotificationManager& AddManager(const char* name = "NotificationManager", int hours = 24,
                                      std::vector<std::string> messages = {"Come back!"}) {
    TSK_NotificationManager* m = nullptr;
    world->Build([&] {
      m = &engine::GameObject::Create(name).AddComponent<TSK_NotificationManager>();
      m->TimeValue = hours;
      m->Title = "Suds";
      m->Messages = std::move(messages);
    });
    world->Step(kFrame);
    return *m;
  }
  // Looks the service up at each call, because NewStart replaces it. A reference kept across
  // NewStart would dangle.
  DesktopNotificationService& Service() { return *sdk::DesktopNotifications(); }
};

}  // namespace

TEST_F(NotificationTest, EachStartCancelsTheLastReminderAndSchedulesOneADayLaterRepeatingHourly) {
  AddManager();
  NewStart();
  // The second start comes 600 seconds after the first, so a reminder left over from the first
  // would fire 600 seconds too early for the fireDate check below.
  now += 600;
  TSK_NotificationManager& m = AddManager();
  ASSERT_EQ(Service().scheduled().size(), 1u) << "two starts leave one reminder";
  // A separate service object has only the file to read from, so this checks what was stored and
  // not what the running service remembers.
  EXPECT_EQ(DesktopNotificationService([this] { return now; }).scheduled().size(), 1u) << "in the file too";
  const sdk::LocalNotification& n = Service().scheduled()[0].notification;
  EXPECT_EQ(n.fireDate, now + 86400);
  EXPECT_EQ(n.repeatInterval, sdk::RepeatInterval::Hour);
  EXPECT_EQ(m.Interval, sdk::RepeatInterval::Hour);
  EXPECT_EQ(Service().registeredKinds(), 7);
  EXPECT_EQ(n.alertBody, "Come back!");
  EXPECT_EQ(n.android.tickerText, "Come back!");
  EXPECT_EQ(n.android.contentTitle, "Suds");
  EXPECT_EQ(n.android.largeIcon, "Icon.png");
  EXPECT_EQ(n.userInfo, (std::map<std::string, std::string>{{"data", "custom data"}}));
  EXPECT_EQ(n.soundName, "Notification.mp3");
  EXPECT_TRUE(n.ios.hasAction);
  EXPECT_EQ(n.ios.alertAction, "alert action");
}

TEST_F(NotificationTest, AStartAfterTheReminderTimeLogsTheLaunchAndADueReminderShowsAToast) {
  AddManager("NotificationManager", 1);
  // The reminder was due 3600 seconds after the first start and the clock moves on 7200, so it is
  // an hour overdue when the game starts again.
  now += 2 * 3600;
  NewStart();
  // Capturing begins before the services are built, since the launch line is logged while the
  // manager starts.
  engine::LogCapture log;
  world->Build([] { scenes::BuildKitServices(); });
  world->Step(kFrame);
  EXPECT_TRUE(log.Contains("Application did launch with local notification."));
  ASSERT_NE(TSK_NotificationManager::Instance(), nullptr);
  // The overdue reminder has been replaced by the new manager's own, so index 0 below is the new
  // one.
  ASSERT_EQ(Service().scheduled().size(), 1u);

  // The new reminder comes due while the game runs: received, logged and shown as a toast.
  now = Service().scheduled()[0].nextFire;
  // Only the service's clock was moved to the firing time. The world still needs some frames to
  // deliver the reminder and put up the toast.
  Run(0.1);
  EXPECT_TRUE(log.Contains("Application received local notification."));
  engine::GameObject* toast = engine::GameObject::Find("NotificationToast");
  ASSERT_NE(toast, nullptr);
  EXPECT_TRUE(toast->activeSelf());
  EXPECT_EQ(engine::GameObject::Find("NotificationToastTitle")->GetComponent<engine::Text>()->text, "Suds");
  // This test does not set the scene's messages, so the toast is compared with the notification
  // the service last showed.
  EXPECT_EQ(engine::GameObject::Find("NotificationToastBody")->GetComponent<engine::Text>()->text,
            Service().shown().back().alertBody);
  Run(5.1);
  EXPECT_FALSE(toast->activeSelf()) << "the toast goes after a few seconds";
}

TEST_F(NotificationTest, TheDevicesEventsAreLoggedAsTheyCome) {
  AddManager();
  // Created after the manager, so that lines logged during set-up stay out of the exact comparison
  // below.
  engine::LogCapture log;
  sdk::NotificationService& s = Service();
  // The error text reaches the log line but the token does not, as the first expected line shows.
  s.onDidFinishRegisterForRemoteNotification.Invoke("token", "no network");
  s.onDidLaunchWithRemoteNotification.Invoke("{}");
  s.onDidReceiveRemoteNotification.Invoke("{}");
  s.onDidReceiveLocalNotification.Invoke({});
  s.onDidLaunchWithLocalNotification.Invoke({});
  std::vector<std::string> lines;
  for (const auto& l : log.lines) lines.push_back(l.text);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "Request to register for remote notification finished. Error = no network.",
                       "Application did launch with remote notification.", "Application received remote notification.",
                       "Application received local notification.", "Application did launch with local notification."}));
}

TEST_F(NotificationTest, NoMessagesIsASetUpErrorAndSchedulesNothing) {
  engine::LogCapture log;
  AddManager("NotificationManager", 24, {});
  EXPECT_TRUE(Service().scheduled().empty());
  EXPECT_TRUE(log.Contains("Messages is empty"));
}

TEST_F(NotificationTest, ALaterManagerOfEitherKindRemovesItselfAndTheFirstStaysRegistered) {
  TSK_NotificationManager& first = AddManager();
  AddManager("LaterNotificationManager");
  EXPECT_EQ(TSK_NotificationManager::Instance(), &first);
  EXPECT_EQ(engine::GameObject::Find("LaterNotificationManager"), nullptr);
  EXPECT_EQ(Service().scheduled().size(), 1u) << "the later copy schedules nothing";

  TSK_LeaderboardManager* boards = nullptr;
  world->Build([&] { boards = &engine::GameObject::Create("Boards").AddComponent<TSK_LeaderboardManager>(); });
  // Built in a second step, so that the first manager is already registered when this one appears
  // and has to give way.
  world->Build([&] { engine::GameObject::Create("LaterBoards").AddComponent<TSK_LeaderboardManager>(); });
  world->Step(kFrame);
  EXPECT_EQ(TSK_LeaderboardManager::Instance(), boards);
  EXPECT_EQ(engine::GameObject::Find("LaterBoards"), nullptr);
}

TEST_F(NotificationTest, ExtractGIDCopiesTheLeaderboardIdentifiersInTheSettingsOrder) {
  struct Case {
    const char* file;  // nullptr: no settings file
    std::vector<std::string> ids;
  };
  // An entry without a GlobalID adds nothing, not even an empty string, and a missing file gives
  // the same empty list as a file with no leaderboards.
  const Case cases[] = {
      {R"({"Leaderboards": [{"Name": "Level", "GlobalID": "level"}, {"Name": "Plates", "GlobalID": "plates"}]})",
       {"level", "plates"}},
      {R"({"Leaderboards": []})", {}},
      {nullptr, {}},
      {R"({"Leaderboards": [{"Name": "no id"}]})", {}},
  };
  TSK_LeaderboardManager* boards = nullptr;
  world->Build([&] { boards = &engine::GameObject::Create("Boards").AddComponent<TSK_LeaderboardManager>(); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file ? c.file : "no file");
    // Each case gets its own root, so the case without a file cannot find the one written for an
    // earlier case.
    kittest::ScratchDir root;
    if (c.file) kittest::WriteFile(root.path() / "NativeServices" / "GameServicesSettings.json", c.file);
    engine::Resources::SetRoot(root.path());
    // The old entry shows that the list is replaced and not appended to. It must vanish even when
    // there is no settings file to read.
    boards->m_leaderboardGIDList = {"stale"};
    boards->ExtractGID();
    EXPECT_EQ(boards->m_leaderboardGIDList, c.ids);
  }
}
