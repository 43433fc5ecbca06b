// The desktop notifications: reminders kept in a file across starts, repeat times, delivery
// while the game runs, the notification a start was "launched with", and a garbled file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/sdk/DesktopNotificationService.h"

using sdk::DesktopNotificationService;
using sdk::LocalNotification;
using sdk::RepeatInterval;

namespace {

// Tests reminders against a clock that moves only when a test changes it, with a temporary folder
// as the data path. Each call to Start builds a new service that loads the reminder file, which
// stands for starting the game again. Scheduling and cancelling write that file, and Tick compares
// the clock with the stored times and raises the events. Tests therefore subscribe first, then
// move the clock, then call Tick. The last tests put unusable files in the list's place and check
// what is loaded, logged and left on disk.
class DesktopNotifications : public ::testing::Test {
 protected:
  std::filesystem::path dir;
  // Seconds since the Unix epoch, the same unit as the fire dates.
  std::int64_t now = 1'800'000'000;

  DesktopNotifications() {
    engine::Debug::SetEcho(false);
    std::string pattern = (std::filesystem::temp_directory_path() / "suds-notify-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
    engine::Application::SetPersistentDataPath(dir);
  }
  ~DesktopNotifications() override {
    engine::Application::SetPersistentDataPath({});
    std::filesystem::remove_all(dir);
  }
  // A start of the game: a fresh service reading the file, on this test's clock.
  DesktopNotificationService Start() {
    // The clock is read through the fixture at each call, so advancing now also affects services
    // that are already running.
    return DesktopNotificationService([this] { return now; });
  }
  static LocalNotification Reminder(std::int64_t at, RepeatInterval repeat, const char* body = "Wash!") {
    LocalNotification n;
    n.alertBody = body;
    n.fireDate = at;
    n.repeatInterval = repeat;
    n.android.contentTitle = "Suds";
    return n;
  }
  std::filesystem::path File() const { return dir / DesktopNotificationService::kFileName; }
};

}  // namespace

// NextFire gives the first fire time strictly later than the given moment. A day after an hourly
// start falls exactly on a fire time, so the result is 86400 + 3600 = 90000 seconds after the
// start. A one-off reminder whose time has come has no next time.
TEST_F(DesktopNotifications, NextFireTimesFollowTheRepeatInterval) {
  struct Case {
    RepeatInterval interval;
    std::int64_t after;
    std::optional<std::int64_t> next;
  };
  const std::int64_t t = 1'800'000'000;  // 2027-01-15 08:00:00 UTC
  const Case cases[] = {
      {RepeatInterval::Hour, t - 5, t},              // not yet fired: its own time
      {RepeatInterval::Hour, t, t + 3600},           // then every hour
      {RepeatInterval::Hour, t + 86400, t + 90000},  // a day later: the next whole hour after
      {RepeatInterval::Minute, t + 30, t + 60},
      {RepeatInterval::Week, t, t + 7 * 86400},
      {RepeatInterval::Month, t, t + 31 * 86400},  // January has 31 days
      {RepeatInterval::None, t, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.interval));
    EXPECT_EQ(DesktopNotificationService::NextFire(t, c.after, c.interval), c.next);
  }
}

TEST_F(DesktopNotifications, ScheduledRemindersOutliveTheProcessAndCancelEmptiesTheFile) {
  {
    // The inner block ends this service before the next one starts, so only the file can carry the
    // reminder over.
    DesktopNotificationService service = Start();
    EXPECT_EQ(service.ScheduleLocalNotification(Reminder(now + 86400, RepeatInterval::Hour)), "reminder-1");
  }
  DesktopNotificationService next = Start();
  ASSERT_EQ(next.scheduled().size(), 1u);
  EXPECT_EQ(next.scheduled()[0].notification.alertBody, "Wash!");
  EXPECT_EQ(next.scheduled()[0].notification.repeatInterval, RepeatInterval::Hour);
  // The numbering goes on from what the file holds; beginning again at 1 would give two reminders
  // the same identifier.
  EXPECT_EQ(next.ScheduleLocalNotification(Reminder(now + 10, RepeatInterval::None)), "reminder-2")
      << "identifiers stay unique across starts";
  next.CancelAllLocalNotifications();
  // A new service is read from disk, which shows that cancelling emptied the file as well as the
  // list in memory.
  EXPECT_TRUE(Start().scheduled().empty());
}

TEST_F(DesktopNotifications, ADueReminderIsShownWhileTheGameRunsAndARepeatingOneMovesOn) {
  DesktopNotificationService service = Start();
  // Both reminders fall due at the same second, and they are expected in the order they were
  // scheduled.
  service.ScheduleLocalNotification(Reminder(now + 60, RepeatInterval::Hour, "hourly"));
  service.ScheduleLocalNotification(Reminder(now + 60, RepeatInterval::None, "once"));
  std::vector<std::string> received;
  service.onDidReceiveLocalNotification.Add(this, [&](LocalNotification n) { received.push_back(n.alertBody); });
  service.Tick();
  EXPECT_TRUE(received.empty()) << "not yet";
  now += 60;
  service.Tick();
  EXPECT_EQ(received, (std::vector<std::string>{"hourly", "once"}));
  EXPECT_EQ(service.shown().size(), 2u);
  ASSERT_EQ(service.scheduled().size(), 1u);
  // The one-off reminder has left the list, while the hourly one moved on by 3600 seconds from its
  // due time.
  EXPECT_EQ(service.scheduled()[0].nextFire, now + 3600);
  // Clearing removes only what is on display. The schedule stays, so an hour later the hourly
  // reminder arrives as the third.
  service.ClearNotifications();
  EXPECT_TRUE(service.shown().empty());
  now += 3600;
  service.Tick();
  EXPECT_EQ(received.size(), 3u);
}

TEST_F(DesktopNotifications, AStartAfterTheReminderCameDueIsALaunchWithItRaisedOnce) {
  // The temporary service is gone after this statement, as if the game had been closed.
  Start().ScheduleLocalNotification(Reminder(now + 3600, RepeatInterval::Hour));
  now += 2 * 3600 + 5;
  DesktopNotificationService service = Start();
  int launches = 0, received = 0;
  // Handlers can only be added once the service exists, so the launch event has to wait for the
  // first Tick.
  service.onDidLaunchWithLocalNotification.Add(this, [&](LocalNotification) { ++launches; });
  service.onDidReceiveLocalNotification.Add(this, [&](LocalNotification) { ++received; });
  service.Tick();
  service.Tick();
  EXPECT_EQ(launches, 1);
  EXPECT_EQ(received, 0) << "what came while the game was closed is not shown again";
  // The reminder was due after 1 and 2 hours and the clock stands at 2 hours and 5 seconds. The
  // next time is therefore hour 3, counted from the original schedule and not from this start.
  EXPECT_EQ(service.scheduled()[0].nextFire, now - 5 + 3600);
}

TEST_F(DesktopNotifications, AGarbledFileStartsEmptyWithAWarningAndIsRewrittenAtTheNextChange) {
  // One text has an id of the wrong type, one is not JSON, and one parses but has a repeat value
  // that is refused. In each case the whole list starts empty.
  for (const char* text : {"{\"Data\": [{\"id\": 3}]}", "not json",
                           "{\"Data\": [{\"id\": \"r-1\", \"alertBody\": \"x\", "
                           "\"fireDate\": 5, \"repeatInterval\": 9}]}"}) {
    SCOPED_TRACE(text);
    // Opening the stream truncates the file, so the list saved in the previous pass does not carry
    // over.
    std::ofstream(File()) << text;
    engine::LogCapture log;
    DesktopNotificationService service = Start();
    EXPECT_TRUE(service.scheduled().empty());
    EXPECT_TRUE(log.Contains("is not readable"));
    service.ScheduleLocalNotification(Reminder(now + 5, RepeatInterval::Hour));
    EXPECT_EQ(Start().scheduled().size(), 1u);
  }
}

// The reminder file is read within a bound, and only when it is a regular file: a link to an
// endless device, a FIFO or a huge file starts the list empty at once, and is not replaced.
TEST_F(DesktopNotifications, AFileThatIsNoReminderListStartsEmptyAndIsLeftAsItIs) {
  const std::filesystem::path huge = dir / "huge";
  // Twice the limit, so the size alone rules the file out.
  std::ofstream(huge) << std::string(2 * DesktopNotificationService::kMaxFileBytes, ' ');
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
  // Reading /dev/zero never ends, and opening a FIFO that has no writer normally blocks, so a
  // plain read of either would hang.
  for (const std::filesystem::path& target : {std::filesystem::path("/dev/zero"), dir / "fifo", huge}) {
    SCOPED_TRACE(target.string());
    // Removing the path deletes the link and not its target, and a new link cannot be created
    // while the name is taken.
    std::filesystem::remove(File());
    std::filesystem::create_symlink(target, File());
    engine::LogCapture log;
    DesktopNotificationService service = Start();
    EXPECT_TRUE(service.scheduled().empty());
    EXPECT_TRUE(log.Contains("is not readable"));
  }
  std::filesystem::remove(File());
  ASSERT_EQ(::mkfifo(File().c_str(), 0644), 0);
  engine::LogCapture log;
  DesktopNotificationService service = Start();
  // Scheduling triggers a write, which must fail with a log line and leave the FIFO where it is.
  service.ScheduleLocalNotification(Reminder(now + 5, RepeatInterval::Hour));
  EXPECT_TRUE(log.Contains("Could not write the reminder file"));
  EXPECT_TRUE(std::filesystem::is_fifo(File()));
}
