// The real program keeps one reminder: every start cancels the last run's and schedules one.
#include <gtest/gtest.h>

#include "KitTestSupport.h"
#include "tests/app/RunProgram.h"

TEST(ReminderRun, TwoStartsLeaveExactlyOneReminderInTheFile) {
  kittest::ScratchDir scratch;
  const auto data = scratch.path() / "D";
  for (int start = 1; start <= 2; ++start) {
    const apptest::Outcome r =
        apptest::RunSuds({"--headless", "--frames", "30", "--data-dir", data.string()}, scratch.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto file = nlohmann::json::parse(kittest::ReadFile(data / "notifications.json"));
    ASSERT_EQ(file["Data"].size(), 1u) << "after start " << start;
    EXPECT_EQ(file["Data"][0]["repeatInterval"], 2) << "hourly";
    EXPECT_EQ(file["Data"][0]["id"], "reminder-" + std::to_string(start));
  }
}
