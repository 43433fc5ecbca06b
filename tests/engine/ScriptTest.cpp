// Scripted input: the line format, the verb table and delivery by game time.
#include <gtest/gtest.h>

#include "platform/engine/Application.h"
#include "platform/engine/Input.h"
#include "platform/engine/Script.h"
#include "platform/engine/UI.h"
#include "platform/engine/World.h"

using namespace engine;

namespace {
struct MalformedLine {
  const char* text;
  int line;
  const char* reason;  // a fragment the message must hold
};
}  // namespace

TEST(Script, NamesTheFileAndLineOfEveryKindOfMalformedLine) {
  // Verbs must be registered before parsing, because the parser itself rejects unknown verbs and
  // wrong arguments.
  Script::RegisterBuiltInVerbs();
  // Some entries look valid at first sight: "nan" is accepted by common number parsers, and the
  // last two sizes are well formed but have values that are refused.
  const std::vector<MalformedLine> cases = {
      {"jump", 1, "'jump' is not a time"},
      {"0.5", 1, "a verb must follow"},
      {"\n# note\n1 fly", 3, "unknown verb 'fly'"},
      {"-1 press", 1, "'-1' is not a time"},
      {"1s press", 1, "'1s' is not a time"},
      {"nan press", 1, "is not a time"},
      {"1 press hard", 1, "press takes no argument"},
      {"0 press\n1 release x", 2, "release takes no argument"},
      {"2 resize 1280", 1, "resize takes WIDTHxHEIGHT"},
      {"2 resize 1280x0", 1, "resize takes WIDTHxHEIGHT"},
      {"2 resize", 1, "resize takes WIDTHxHEIGHT"},
      {"2 resize 4000x1", 1, "resize takes WIDTHxHEIGHT"},
      {"2 resize 3840x30", 1, "resize takes WIDTHxHEIGHT"},
  };
  for (const auto& c : cases) {
    try {
      ScriptPlayer::Parse(c.text, "moves.txt");
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const ScriptError& e) {
      const std::string msg = e.what();
      // A search backwards from position 0 can match at the very start alone, which makes this a
      // prefix test.
      EXPECT_EQ(msg.rfind("moves.txt:" + std::to_string(c.line) + ": ", 0), 0u) << msg;
      EXPECT_NE(msg.find(c.reason), std::string::npos) << msg;
    }
  }
}

TEST(Script, SkipsBlankAndCommentLinesAndSortsByTimeKeepingFileOrderForTies) {
  Script::RegisterBuiltInVerbs();
  // The release comes first in the file but last in time. The two commands at 1 s are a tie and
  // must stay as press, then resize. One line ends in \r\n, which must not become part of the
  // verb.
  const auto player =
      ScriptPlayer::Parse("# start\n\n  2 release\r\n1 press\n  # indented note\n1 resize 320x480\n", "s.txt");
  ASSERT_EQ(player.commands().size(), 3u);
  EXPECT_EQ(player.commands()[0].verb, "press");
  EXPECT_EQ(player.commands()[0].line, 4);
  EXPECT_EQ(player.commands()[1].verb, "resize");
  EXPECT_EQ(player.commands()[1].argument, "320x480");
  EXPECT_EQ(player.commands()[2].verb, "release");
  EXPECT_DOUBLE_EQ(player.commands()[2].at, 2.0);
}

TEST(Script, DeliversEachCommandBeforeTheFirstFrameThatStartsAtOrAfterItsTime) {
  Script::RegisterBuiltInVerbs();
  auto times = std::make_shared<std::vector<double>>();  // the verb outlives this test
  // The outer function receives the argument text and returns the action to run at delivery. Both
  // capture the shared pointer by value, which keeps the vector alive as long as the verb is
  // registered.
  Script::RegisterVerb(
      "mark", [times](std::string_view) { return [times] { times->push_back(World::Current().unscaledTime()); }; });
  const std::vector<double>& seen = *times;
  World world;
  auto player = ScriptPlayer::Parse("0 mark\n1 mark\n0.51 mark\n", "s.txt");
  for (int i = 0; i < 90; ++i) {
    // Delivery comes before the step, so a command sees the clock at the start of the frame it
    // precedes.
    player.DeliverDue(world);
    world.Step(1.0 / 60);
  }
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_DOUBLE_EQ(seen[0], 0.0);
  // 0.51 * 60 = 30.6, so the first frame start not before that time is number 31. The file lists
  // this command after the one at 1 s, yet it runs earlier.
  EXPECT_NEAR(seen[1], 31.0 / 60, 1e-9) << "0.51 s falls between frames: the next frame start takes it";
  // Adding 1/60 sixty times may end a hair below 1. An exact comparison could then hold the
  // command back to 61/60.
  EXPECT_NEAR(seen[2], 1.0, 1e-9) << "a sum of sixtieths must not miss the exact second";
  EXPECT_TRUE(player.finished());
}

TEST(Script, PressAndReleaseQueuePointerEventsAtTheScreenCentreAndResizeSetsTheScreen) {
  Script::RegisterBuiltInVerbs();
  Screen::SetSize(720, 1280);
  World world;
  auto player = ScriptPlayer::Parse("0 press\n0 resize 1280x720\n0 release\n", "s.txt");
  // The queue is static and may still hold events from elsewhere, which would upset the count
  // below.
  Input::Queue().clear();
  player.DeliverDue(world);
  ASSERT_EQ(Input::Queue().size(), 2u);
  EXPECT_EQ(Input::Queue()[0].type, PointerEvent::Type::Down);
  // The position is worked out at delivery from the current size: half of 720 x 1280 here, half of
  // 1280 x 720 for the release after the resize.
  EXPECT_EQ(Input::Queue()[0].position, Vector2(360, 640));
  EXPECT_EQ(Input::Queue()[1].type, PointerEvent::Type::Up);
  EXPECT_EQ(Input::Queue()[1].position, Vector2(640, 360)) << "the release comes after the resize";
  // The events are just queued. No step has processed them yet, so the button state is unchanged.
  EXPECT_FALSE(Input::GetMouseButton());
  EXPECT_EQ(Screen::width(), 1280);
  EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
  Input::Queue().clear();
  Screen::SetSize(720, 1280);
}

TEST(Script, ReadsQuotedArgumentsWithEscapes) {
  EXPECT_EQ(Script::ParseQuoted("\"Purchase\""), "Purchase");
  EXPECT_EQ(Script::ParseQuoted("  \"Say \\\"yes\\\" \\\\ no\"  "), "Say \"yes\" \\ no");
  EXPECT_EQ(Script::ParseQuoted("\"\""), "");
  // In order: no quotes, no closing quote, an unescaped quote in the middle, a final quote that is
  // escaped and so does not close, and an escape other than \" or \\.
  for (const char* bad : {"Purchase", "\"open", "\"a\"b\"", "\"tail\\\"", "\"bad \\n\""})
    EXPECT_THROW(Script::ParseQuoted(bad), std::invalid_argument) << bad;
}

TEST(Script, ClickPressesTheActiveButtonOfThatObjectNameQuotedWhenItHasSpaces) {
  Script::RegisterBuiltInVerbs();
  World world;
  GameObject::Create("Canvas").AddComponent<Canvas>();
  Transform& canvas = GameObject::Find("Canvas")->transform();
  int plain = 0, spaced = 0;
  RectTransform::Create("PlayButton", &canvas).gameObject().AddComponent<Button>().onClick.AddListener([&] {
    ++plain;
  });
  RectTransform::Create("Main Menu", &canvas).gameObject().AddComponent<Button>().onClick.AddListener([&] {
    ++spaced;
  });
  auto player = ScriptPlayer::Parse("0 click PlayButton\n0 click \"Main Menu\"\n1 click PlayButton\n", "s.txt");
  // Both clicks due at time 0 arrive in this single delivery, before the world has taken a step.
  player.DeliverDue(world);
  EXPECT_EQ(plain, 1);
  EXPECT_EQ(spaced, 1);
  // Here the step comes first, so the last delivery sees the clock after 60 steps, at one second.
  // With the order swapped it would see 59/60 and miss the click.
  for (int i = 0; i < 60; ++i) {
    world.Step(1.0 / 60);
    player.DeliverDue(world);
  }
  EXPECT_EQ(plain, 2) << "the one-second click comes once the clock reaches it";

  // These fail at parsing, before a button is looked up: no name, two words without quotes, an
  // empty name and an unclosed quote.
  for (const char* bad : {"0 click", "0 click Main Menu", "0 click \"\"", "0 click \"open"}) {
    EXPECT_THROW(ScriptPlayer::Parse(bad, "s.txt"), ScriptError) << bad;
  }
}
