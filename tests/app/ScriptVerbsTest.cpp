// The game's own script verbs, registered with its scenes.
#include <gtest/gtest.h>

#include "platform/engine/Debug.h"
#include "platform/engine/Script.h"
#include "platform/engine/World.h"
#include "platform/sdk/DesktopNativeServices.h"
#include "scenes/Scenes.h"

using namespace engine;

// The alert's callback writes the pressed button's text into reply, so an empty reply means that
// nothing has answered the dialogue yet.
TEST(ScriptVerbs, AnswerPressesTheQuotedButtonOfTheOpenNativeDialogue) {
  Debug::SetEcho(false);
  scenes::RegisterAll();
  sdk::SetNative(nullptr);
  World world;
  std::string reply;
  sdk::Native().ShowAlert("Store", "Buy it?", {"Cancel", "Purchase now"}, [&](const std::string& b) { reply = b; });
  auto player = ScriptPlayer::Parse("0.5 answer \"Purchase now\"\n", "s.txt");
  player.DeliverDue(world);
  EXPECT_TRUE(reply.empty()) << "not before its time";
  // Each pass delivers before it steps, so the 31st delivery is the first to come after thirty
  // steps of 1/60 s, which is the 0.5 s the script line asks for.
  for (int i = 0; i < 31; ++i) {
    player.DeliverDue(world);
    world.Step(1.0 / 60);
  }
  EXPECT_EQ(reply, "Purchase now");
  EXPECT_THROW(ScriptPlayer::Parse("1 answer Purchase", "s.txt"), ScriptError) << "the text must be quoted";
}
