/*
 * Keeps the scheduled reminders in memory and mirrors them to a JSON file. The constructor loads
 * the file and takes what fell due in the meantime; after that Tick delivers, going through the
 * same TakeDue step, which advances or drops each due reminder. TakeDue changes memory only, so
 * its callers save afterwards. Reminders already shown live in a separate list that is not written
 * to the file.
 */
#include "platform/sdk/DesktopNotificationService.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Files.h"
#include "platform/engine/Trace.h"

namespace sdk {

namespace {

using Json = nlohmann::ordered_json;

std::filesystem::path FilePath() {
  return engine::Application::persistentDataPath() / DesktopNotificationService::kFileName;
}

void TraceEvent(const char* event, engine::Trace::Fields fields = engine::Trace::Fields::object()) {
  fields["event"] = event;
  engine::Trace::Emit("notification", fields);
}

// The ios and android parts are flattened into one object. FromJson reads the same keys, so a key
// renamed here must be renamed there too. The interval is stored as its number, which makes the
// enum's values part of the file format.
Json ToJson(const DesktopNotificationService::Scheduled& s) {
  const LocalNotification& n = s.notification;
  return {{"id", s.id},
          {"alertBody", n.alertBody},
          {"fireDate", n.fireDate},
          {"nextFire", s.nextFire},
          {"repeatInterval", static_cast<int>(n.repeatInterval)},
          {"userInfo", n.userInfo},
          {"soundName", n.soundName},
          {"hasAction", n.ios.hasAction},
          {"alertAction", n.ios.alertAction},
          {"contentTitle", n.android.contentTitle},
          {"tickerText", n.android.tickerText},
          {"largeIcon", n.android.largeIcon}};
}

// One entry of the file; throws on a member of the wrong type or an unknown interval.
DesktopNotificationService::Scheduled FromJson(const Json& j) {
  // Members read with at() are required and throw when absent; those read with value() fall back
  // to a default.
  DesktopNotificationService::Scheduled s;
  LocalNotification& n = s.notification;
  s.id = j.at("id").get<std::string>();
  n.alertBody = j.at("alertBody").get<std::string>();
  n.fireDate = j.at("fireDate").get<std::int64_t>();
  // An entry without a next time is taken as not yet fired, so its first date applies.
  s.nextFire = j.value("nextFire", n.fireDate);
  const int interval = j.at("repeatInterval").get<int>();
  // Checked before the cast because NextFire has no case for other values: its step would stay 0
  // and be divided by.
  if (interval < 0 || interval > 6) throw std::out_of_range("repeatInterval");
  n.repeatInterval = static_cast<RepeatInterval>(interval);
  n.userInfo = j.value("userInfo", std::map<std::string, std::string>{});
  n.soundName = j.value("soundName", "");
  n.ios.hasAction = j.value("hasAction", false);
  n.ios.alertAction = j.value("alertAction", "");
  n.android.contentTitle = j.value("contentTitle", "");
  n.android.tickerText = j.value("tickerText", "");
  n.android.largeIcon = j.value("largeIcon", "");
  return s;
}

}  // namespace

DesktopNotificationService::DesktopNotificationService(std::function<std::int64_t()> clock) : clock_(std::move(clock)) {
  Load();
  // What came due while the game was closed: the latest of it is what the game "launched with".
  std::vector<LocalNotification> missed = TakeDue(Now());
  // One missed reminder is kept for the first Tick. The others have also been advanced or dropped
  // by TakeDue, so the new state is saved.
  if (!missed.empty()) {
    launchedWith_ = missed.back();
    Save();
  }
}

std::int64_t DesktopNotificationService::Now() const {
  if (clock_) return clock_();
  return engine::Application::wallClock();
}

void DesktopNotificationService::Load() {
  const engine::Files::ReadResult read = engine::Files::Read(FilePath(), kMaxFileBytes);
  if (read.status == engine::Files::ReadResult::Status::Missing) return;  // nothing scheduled yet
  try {
    // A failed read takes the same path as a parse error: one warning and an empty list.
    if (!read.ok()) throw std::runtime_error(read.error);
    const Json j = Json::parse(read.text);
    for (const Json& entry : j.at("Data")) scheduled_.push_back(FromJson(entry));
  } catch (const std::exception& e) {
    // Entries read before the bad one are dropped as well, so the list is loaded whole or not at
    // all.
    scheduled_.clear();
    engine::Debug::LogWarning("The reminder file " + FilePath().string() + " is not readable (" + e.what() +
                              "); it starts empty and is rewritten at the next change");
  }
  // Identifiers ("reminder-N") stay unique across runs.
  for (const Scheduled& s : scheduled_) {
    // "reminder-7" yields 7 and raises nextId_ to at least 8. An identifier without a dash or
    // without a number after it is left out of the count.
    const std::size_t dash = s.id.rfind('-');
    if (dash == std::string::npos) continue;
    try {
      nextId_ = std::max<std::uint64_t>(nextId_, std::stoull(s.id.substr(dash + 1)) + 1);
    } catch (const std::exception&) {
    }
  }
}

// Writes the whole list each time. A failed write only warns; the list in memory stays in force
// and the next change tries again.
void DesktopNotificationService::Save() const {
  Json list = Json::array();
  for (const Scheduled& s : scheduled_) list.push_back(ToJson(s));
  std::string error;
  const Json file{{"Data", list}};
  if (!engine::Files::WriteAtomic(FilePath(), file.dump(2) + "\n", &error))
    engine::Debug::LogWarning("Could not write the reminder file " + FilePath().string() + ": " + error);
}

// The result is strictly later than after, so a reminder that has just fired cannot come due again
// at the same moment.
std::optional<std::int64_t> DesktopNotificationService::NextFire(std::int64_t first, std::int64_t after,
                                                                 RepeatInterval interval) {
  std::int64_t step = 0;
  switch (interval) {
    case RepeatInterval::None: return std::nullopt;
    case RepeatInterval::Minute: step = 60; break;
    case RepeatInterval::Hour: step = 3600; break;
    case RepeatInterval::Day: step = 86400; break;
    case RepeatInterval::Week: step = 7 * 86400; break;
    case RepeatInterval::Month:
    case RepeatInterval::Year: {
      // Calendar steps on the UTC calendar (months differ in length).
      const std::time_t base = static_cast<std::time_t>(first);
      std::tm b{};
      gmtime_r(&base, &b);
      // Each candidate is counted from the first date, not from the previous candidate, so a short
      // month does not shift the later ones. Monthly from 15 January, asked on 20 February: k = 0
      // and 1 are past, k = 2 gives 15 March.
      for (int k = 0; k < 100000; ++k) {
        // A fresh copy each round, because timegm normalises the structure it is given, carrying
        // months past December into the year.
        std::tm s = b;
        if (interval == RepeatInterval::Month)
          s.tm_mon += k;
        else
          s.tm_year += k;
        const std::int64_t next = timegm(&s);
        if (next > after) return next;
      }
      return std::nullopt;
    }
  }
  if (after < first) return first;
  // Whole steps already passed, plus one. With first 1000, after 1130 and a step of 60: 130 / 60
  // is 2, so the result is 1000 + 3 * 60 = 1180.
  return first + ((after - first) / step + 1) * step;
}

// A repeating reminder that missed several times is returned once, since its next time is computed
// from now and not from the missed one.
std::vector<LocalNotification> DesktopNotificationService::TakeDue(std::int64_t now) {
  std::vector<LocalNotification> due;
  for (auto it = scheduled_.begin(); it != scheduled_.end();) {
    if (it->nextFire > now) {
      ++it;
      continue;
    }
    due.push_back(it->notification);
    // Counted from fireDate, so a late delivery does not shift the rhythm of the repeats.
    if (auto next = NextFire(it->notification.fireDate, now, it->notification.repeatInterval)) {
      it->nextFire = *next;
      ++it;
    } else {
      it = scheduled_.erase(it);
    }
  }
  return due;
}

void DesktopNotificationService::Tick() {
  // Raised here and not in the constructor, because nobody can subscribe before the object exists.
  // It is cleared before the call, so it is raised once.
  if (launchedWith_) {
    const LocalNotification n = std::move(*launchedWith_);
    launchedWith_.reset();
    TraceEvent("launch", {{"body", n.alertBody}});
    onDidLaunchWithLocalNotification.Invoke(n);
  }
  if (scheduled_.empty()) return;
  const std::vector<LocalNotification> due = TakeDue(Now());
  if (due.empty()) return;
  // Saved before the handlers run, so they find list and file already moved on. The loop below
  // walks its own copy, which lets a handler schedule or cancel freely.
  Save();
  for (const LocalNotification& n : due) {
    shown_.push_back(n);
    TraceEvent("shown", {{"title", n.android.contentTitle}, {"body", n.alertBody}});
    changed.Invoke();
    onDidReceiveLocalNotification.Invoke(n);
  }
}

// Affects only what is still scheduled; notifications already shown stay until ClearNotifications.
void DesktopNotificationService::CancelAllLocalNotifications() {
  TraceEvent("cancel_all", {{"count", scheduled_.size()}});
  scheduled_.clear();
  Save();
}

void DesktopNotificationService::ClearNotifications() {
  TraceEvent("clear", {{"count", shown_.size()}});
  // The call is traced even when nothing is shown, but the view is not asked to rebuild.
  if (shown_.empty()) return;
  shown_.clear();
  changed.Invoke();
}

void DesktopNotificationService::RegisterNotificationTypes(std::int32_t kinds) {
  kinds_ = kinds;
  TraceEvent("register", {{"kinds", kinds}});
}

std::string DesktopNotificationService::ScheduleLocalNotification(const LocalNotification& notification) {
  // The next time starts as the fire date, so a reminder dated in the past is delivered at the
  // next Tick.
  Scheduled s{"reminder-" + std::to_string(nextId_++), notification, notification.fireDate};
  scheduled_.push_back(s);
  Save();
  TraceEvent("scheduled", {{"id", s.id},
                           {"fire_in", notification.fireDate - Now()},  // wall-clock times stay out of the trace
                           {"repeat", static_cast<int>(notification.repeatInterval)},
                           {"body", notification.alertBody}});
  return s.id;
}

}  // namespace sdk
