// The trace file: each line is the object {"t", "frame", "kind", ...fields} dumped whole, whatever
// the fields hold, and listeners see the same object.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/Trace.h"
#include "platform/engine/World.h"

using namespace engine;
namespace fs = std::filesystem;

TEST(Trace, WritesEachLineAsTheWholeObjectWouldDumpAndListenersSeeThatObject) {
  // The process id keeps test runs that happen side by side from writing to the same file.
  const fs::path path = fs::temp_directory_path() / ("suds-trace-" + std::to_string(::getpid()) + ".jsonl");
  World world;
  // Moves the clock and the frame count off zero, so a header that was never filled in would show.
  for (int i = 0; i < 7; ++i) world.Step(1.0 / 60);
  struct Case {
    const char* kind;
    Trace::Fields fields;
  };
  const std::vector<Case> cases{
      {"vibrate", Trace::Fields::object()},
      {"plate", {{"cleaned", 12}, {"total", 40}, {"rating", "spot"}, {"counted", true}}},
      {"sdk", {{"sdk", "analytics"}, {"args", {{"level", 3}, {"names", {"a", "b"}}}}}},
      {"log", {{"level", "info"}, {"text", "quote \" tab \t bad \xff byte"}}},
      {"odd", {{"kind", "mine"}, {"x", 1.5}, {"frame", -1}}},  // header names in the fields win
      {"null", nullptr},
  };
  std::vector<Trace::Fields> heard;
  const int id = Trace::AddListener([&](const Trace::Fields& line) { heard.push_back(line); });
  ASSERT_TRUE(Trace::Open(path.string()));
  for (const Case& c : cases) Trace::Emit(c.kind, c.fields);
  // Closing comes before reading, so that all lines are in the file.
  Trace::Close();
  Trace::RemoveListener(id);

  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  fs::remove(path);
  // Fatal, because the loop below indexes both lists by case.
  ASSERT_EQ(lines.size(), cases.size());
  ASSERT_EQ(heard.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].kind);
    Trace::Fields whole = Trace::Fields::object();
    whole["t"] = world.unscaledTime();
    whole["frame"] = world.frameCount();
    whole["kind"] = cases[i].kind;
    // Fields that are not an object, such as null, add nothing and leave the bare header. A field
    // named like a header key overwrites its value but keeps its place in the line.
    if (cases[i].fields.is_object())
      for (auto it = cases[i].fields.begin(); it != cases[i].fields.end(); ++it) whole[it.key()] = it.value();
    // The default error handler throws on bytes that are not UTF-8. With replace, the \xff of the
    // log case becomes the replacement character.
    EXPECT_EQ(lines[i], whole.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    EXPECT_EQ(heard[i], whole);
  }
}

TEST(Trace, AHeldLineKeepsItsPlaceAndItsFrameAndHoldsBackEveryLineAfterIt) {
  const fs::path path = fs::temp_directory_path() / ("suds-trace-held-" + std::to_string(::getpid()) + ".jsonl");
  World world;
  std::vector<std::string> heard;
  const int id = Trace::AddListener([&](const Trace::Fields& line) { heard.push_back(line.dump()); });
  const auto fileLines = [&] {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  };
  ASSERT_TRUE(Trace::Open(path.string()));
  world.Step(0.5);
  Trace::Emit("a");
  // Takes its time and frame now, at 0.5 and frame 1, though it is written only after the next
  // step.
  const Trace::Ticket first = Trace::Hold("save", {{"path", "p"}});
  world.Step(0.5);
  Trace::Emit("b");
  const Trace::Ticket second = Trace::Hold("file", {{"path", "q"}});
  const Trace::Ticket third = Trace::Hold("file", {{"path", "r"}});
  Trace::Emit("c");
  EXPECT_EQ(heard.size(), 1u);
  // Settled and dropped out of order. Neither can move past the first ticket, and the dropped one
  // leaves no line at all.
  Trace::Settle(second);
  Trace::Drop(third);
  EXPECT_EQ(heard.size(), 1u) << "the first held line still holds the rest";
  // The late fields join the ones given at Hold, and settling the oldest ticket releases
  // everything queued behind it.
  Trace::Settle(first, {{"ok", true}});
  const std::vector<std::string> expected{
      R"({"t":0.5,"frame":1,"kind":"a"})", R"({"t":0.5,"frame":1,"kind":"save","path":"p","ok":true})",
      R"({"t":1.0,"frame":2,"kind":"b"})", R"({"t":1.0,"frame":2,"kind":"file","path":"q"})",
      R"({"t":1.0,"frame":2,"kind":"c"})"};
  EXPECT_EQ(heard, expected);
  // Read while the trace is still open, so released lines must already have reached the file.
  EXPECT_EQ(fileLines(), expected);
  // What is still held when the trace closes is written as it stands.
  Trace::Hold("save", {{"path", "s"}});
  // Waits behind the held line until Close writes both in order, making seven lines with the five
  // before.
  Trace::Emit("d");
  Trace::Close();
  Trace::RemoveListener(id);
  const std::vector<std::string> all = fileLines();
  fs::remove(path);
  ASSERT_EQ(all.size(), 7u);
  EXPECT_EQ(all[5], R"({"t":1.0,"frame":2,"kind":"save","path":"s"})");
  EXPECT_EQ(all[6], R"({"t":1.0,"frame":2,"kind":"d"})");
}
