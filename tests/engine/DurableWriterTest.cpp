// Durable rewrites on the writer thread: a file's writes never go backwards, every outcome comes
// back on the calling thread, and the trace reads the same as when each write is made at once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "platform/engine/DurableWriter.h"
#include "platform/engine/Files.h"
#include "platform/engine/Trace.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
// The writer and the trace are reached through static calls and outlive each test, so the fixture
// registers itself on the way in and has to undo every setting on the way out.
struct DurableWrites : ::testing::Test {
  fs::path dir;
  std::vector<std::string> heard;  // "kind path" of each trace line, as listeners see them
  int listener = Trace::AddListener([this](const Trace::Fields& line) {
    // A line without a path keeps the space after its kind, so Trace::Emit("before") is heard as
    // "before ". The ok part is added only to lines that carry that field.
    heard.push_back(line.value("kind", "") + " " + line.value("path", "") +
                    (line.contains("ok") ? std::string(line["ok"] ? " ok" : " failed") : ""));
  });
  DurableWrites() {
    std::string pattern = (fs::temp_directory_path() / "suds-writer-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
  }
  // Persist stages started and not ended yet (the tests that set one end them).
  std::vector<std::function<void(bool, const std::string&)>> stages;
  ~DurableWrites() override {
    for (auto& done : stages)
      if (done) done(false, "the test ended");
    // The persist function and the listener both capture this fixture, so both are taken away
    // before its members are destroyed.
    DurableWriter::SetPersist({});
    DurableWriter::Deliver();
    DurableWriter::SetBackground(false);
    Trace::RemoveListener(listener);
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // A missing file reads as -1, below every number the tests write, so a check that values never
  // fall also holds before the first write lands.
  int Number(const fs::path& file) {
    const auto text = Files::ReadText(file);
    return text ? std::stoi(*text) : -1;
  }
};
}  // namespace

TEST_F(DurableWrites, QueuedWritesOfAFileNeverGoBackAndEachOutcomeComesBackInOrder) {
  DurableWriter::SetBackground(true);
  const fs::path a = dir / "a.json", b = dir / "b.json";
  std::vector<int> outcomes;
  int seenA = -1;
  // Two of every three writes go to a.json and the third to b.json, so the last values are 298
  // (298 % 3 is 1) for a and 299 (299 % 3 is 2) for b.
  for (int i = 0; i < 300; ++i) {
    const fs::path& file = i % 3 == 2 ? b : a;
    const std::size_t answered = outcomes.size();
    const auto written = DurableWriter::Write(
        file, std::to_string(i), [&outcomes, i](bool ok, const std::string&) { outcomes.push_back(ok ? i : -1); });
    // A queued write has no result to return yet; it arrives later through the callback.
    EXPECT_FALSE(written.has_value());
    EXPECT_EQ(outcomes.size(), answered) << "outcomes come back at a frame's end, never inside Write";
    if (i % 10 == 9) DurableWriter::Deliver();  // a frame's end
    // The writer thread may replace the file at any moment, so each read has to find a whole
    // number that is no older than the last one seen.
    const int now = Number(a);
    ASSERT_GE(now, seenA) << "a.json went back to older data";
    seenA = now;
  }
  DurableWriter::Flush();
  EXPECT_EQ(Number(a), 298);
  EXPECT_EQ(Number(b), 299);
  // Every write is answered, ok, in the order asked (the latest data carried the ones before it).
  std::vector<int> all(300);
  // A failed write would have recorded -1, so equality with 0 to 299 proves order, success and
  // exactly one answer for each write.
  std::iota(all.begin(), all.end(), 0);
  EXPECT_EQ(outcomes, all);
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << "left " << e.path();
}

TEST_F(DurableWrites, AFramesWritesOfOneFileMakeOneWriteOfTheLatestData) {
  DurableWriter::SetBackground(true);
  // The counter runs on across tests, so only the difference counts.
  const std::uint64_t before = DurableWriter::writesMade();
  for (const char* data : {"1", "2", "3"}) DurableWriter::Write(dir / "f.json", data);
  DurableWriter::Write(dir / "g.json", "7");
  // This joins the earlier f.json writes although g.json was queued in between: five calls end as
  // two writes, one for each file.
  DurableWriter::Write(dir / "f.json", "4");
  DurableWriter::Flush();
  EXPECT_EQ(DurableWriter::writesMade() - before, 2u);
  EXPECT_EQ(Number(dir / "f.json"), 4);
  EXPECT_EQ(Number(dir / "g.json"), 7);
}

TEST_F(DurableWrites, TheTraceAndTheOutcomesReadTheSameQueuedOrAtOnce) {
  // A folder that cannot exist (under a regular file): that write fails, even as root.
  const fs::path blocker = dir / "blocker";
  ASSERT_TRUE(Files::WriteAtomic(blocker, "a file, not a folder"));
  std::vector<std::vector<std::string>> traces;
  // The round that writes at once comes first, so traces[0] is the reference that the queued round
  // is compared with.
  for (const bool queued : {false, true}) {
    SCOPED_TRACE(queued ? "queued" : "at once");
    DurableWriter::SetBackground(queued);
    heard.clear();
    std::vector<std::string> errors;
    const auto keepError = [&errors](bool ok, const std::string& error) { errors.push_back(ok ? "" : error); };
    Trace::Emit("before");
    DurableWriter::Write(dir / "p.json", "1", keepError);
    Trace::Emit("between");
    DurableWriter::Write(blocker / "q.json", "2", keepError);
    DurableWriter::Write(dir / "p.json", "3", keepError);
    Trace::Emit("after");
    if (queued) {
      // "between" and "after" were emitted too, but they are held behind the pending writes.
      // Letting them through would change the order of the trace.
      EXPECT_EQ(heard, std::vector<std::string>{"before "}) << "no line passes a write still on its way";
      DurableWriter::Flush();
    }
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0], "");
    EXPECT_NE(errors[1].find("q.json"), std::string::npos) << errors[1];
    EXPECT_EQ(errors[2], "");
    EXPECT_EQ(Number(dir / "p.json"), 3);
    traces.push_back(heard);
  }
  const std::string p = (dir / "p.json").string();
  // The failed write leaves no "file" line.
  EXPECT_EQ(traces[0], (std::vector<std::string>{"before ", "file " + p, "between ", "file " + p, "after "}));
  EXPECT_EQ(traces[1], traces[0]);
}

TEST_F(DurableWrites, APersistStageHoldsTheOutcomesUntilItEndsAndItsFailureFailsThem) {
  // The stage is only stored here, not ended, so the test decides when the storage step finishes
  // and with what result.
  DurableWriter::SetPersist([this](auto done) { stages.push_back(std::move(done)); });
  DurableWriter::SetBackground(true);
  std::vector<std::string> outcomes;
  // The name is captured by value because the returned callback runs long after keep has returned.
  const auto keep = [&outcomes](std::string name) {
    return [&outcomes, name](bool ok, const std::string& error) {
      outcomes.push_back(name + (ok ? " ok" : " failed: " + error));
    };
  };
  DurableWriter::Write(dir / "a.json", "1", keep("a"));
  DurableWriter::Flush();
  EXPECT_EQ(Number(dir / "a.json"), 1) << "the file system has it";
  EXPECT_TRUE(outcomes.empty()) << "but it is not kept yet";
  EXPECT_TRUE(heard.empty());
  ASSERT_EQ(stages.size(), 1u);
  // Written while that stage runs: it waits for the next.
  DurableWriter::Write(dir / "b.json", "2", keep("b"));
  DurableWriter::Flush();
  EXPECT_EQ(stages.size(), 1u);
  // Both writes still count as pending: a waits for the open stage to end, b for a stage that has
  // not started.
  EXPECT_EQ(DurableWriter::pending(), 2u);

  // Moved out before the call, because a new stage is pushed onto the same vector and could
  // relocate a callback that is still running.
  auto first = std::move(stages[0]);
  first(true, "");
  DurableWriter::Deliver();
  EXPECT_EQ(outcomes, std::vector<std::string>{"a ok"});
  ASSERT_EQ(stages.size(), 2u);
  auto second = std::move(stages[1]);
  // Emptied so that the destructor does not end the second stage again.
  stages.clear();
  second(false, "the storage is full");
  DurableWriter::Deliver();
  EXPECT_EQ(outcomes, (std::vector<std::string>{"a ok", "b failed: the storage is full"}));
  EXPECT_EQ(heard, std::vector<std::string>{"file " + (dir / "a.json").string()}) << "no line for the failed one";
  EXPECT_EQ(DurableWriter::pending(), 0u);
}
