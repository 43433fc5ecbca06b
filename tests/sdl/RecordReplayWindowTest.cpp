// A session played with real window events (SDL events on the offscreen driver, at wall-clock
// frame times) and recorded, then replayed headless by the real program.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "ProgramRun.h"
#include "platform/engine/Application.h"
#include "platform/engine/Backend.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/Debug.h"
#include "platform/engine/LaunchOptions.h"
#include "platform/engine/Random.h"
#include "platform/engine/Recording.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Script.h"
#include "platform/engine/Trace.h"
#include "platform/engine/World.h"
#include "scenes/Scenes.h"
#include "tests/app/RunProgram.h"

using namespace engine;

namespace {

// A player's hand: window events at moments of game time, aimed at widgets where it clicks.
class Hand : public Component {
 public:
  enum class Act { Click, MouseDown, MouseUp, SpaceDown, SpaceUp, Escape };
  // Steps have to be listed in rising order of at: Update stops at the first one that is not yet
  // due, so an earlier time placed after a later one would be played late.
  struct Step {
    double at;
    Act act;
    const char* widget = nullptr;  // Click: the object whose middle is clicked
  };
  std::vector<Step> steps;
  std::vector<std::string> missed;  // widgets that were not on screen

  // Plays what has come due since the last frame, in order, even if one slow frame passes several
  // steps. The index moves on before Do runs, so a step whose widget is missing is noted once and
  // not tried again.
  void Update() override {
    while (next_ < steps.size() && world().unscaledTime() >= steps[next_].at) Do(steps[next_++]);
  }

 private:
  std::size_t next_ = 0;

  static void Mouse(Uint32 type, Vector2 at) {
    SDL_Event e{};
    e.type = type;
    // Engine points count y up from the bottom and SDL's window events count it down from the top.
    // In the 640 high window y 256 becomes 639 - 256 = 383.
    const int x = static_cast<int>(at.x), y = Screen::height() - 1 - static_cast<int>(at.y);
    // SDL_Event is a union, so the position must go into the member that belongs to the event's
    // type.
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    SDL_PushEvent(&e);
  }
  static void Key(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
  }

  void Do(const Step& s) {
    const Vector2 centre{Screen::width() * 0.5f, Screen::height() * 0.4f};
    switch (s.act) {
      case Act::Click: {
        GameObject* o = GameObject::Find(s.widget);
        RectTransform* r = o ? o->GetComponent<RectTransform>() : nullptr;
        // A miss is only noted here, and the test checks the list once the run is over.
        if (!r || !o->activeInHierarchy()) {
          missed.push_back(s.widget);
          return;
        }
        const Vector2 at = r->screenRect().center();
        Mouse(SDL_MOUSEMOTION, at);
        Mouse(SDL_MOUSEBUTTONDOWN, at);
        Mouse(SDL_MOUSEBUTTONUP, at);
        break;
      }
      case Act::MouseDown:
        Mouse(SDL_MOUSEMOTION, centre);
        Mouse(SDL_MOUSEBUTTONDOWN, centre);
        break;
      // The release lands at (210, 216), 30 right of and 40 below the press, with no motion event
      // sent between them.
      case Act::MouseUp: Mouse(SDL_MOUSEBUTTONUP, centre + Vector2{30, -40}); break;
      case Act::SpaceDown: Key(SDL_KEYDOWN, SDLK_SPACE); break;
      case Act::SpaceUp: Key(SDL_KEYUP, SDLK_SPACE); break;
      case Act::Escape: Key(SDL_KEYDOWN, SDLK_ESCAPE); break;
    }
  }
};

}  // namespace

TEST(RecordReplayWindow, ASessionPlayedInTheWindowReplaysHeadlessWithTheSameLinesAndSaveFile) {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  Debug::SetEcho(false);
  const auto dir = TestFolder("record-window");
  const auto data = dir / "played", recording = dir / "session.rec", trace = dir / "played.jsonl";
  std::filesystem::create_directories(data);

  // What the program does before its first frame, with --seed 5 --seconds 11.5 --record.
  LaunchOptions options;
  options.seed = 5;
  options.seconds = 11.5;
  options.screenWidth = 360;
  options.screenHeight = 640;
  Application::SetPersistentDataPath(data);
  Screen::SetSize(options.screenWidth, options.screenHeight);
  Random::InitState(*options.seed);
  Script::RegisterBuiltInVerbs();
  scenes::RegisterAll();
  LaunchOptions::SetCurrent(options);
  ASSERT_TRUE(Trace::Open(trace.string()));
  std::string error;
  ASSERT_TRUE(Recording::StartRecording(recording, options, &error)) << error;
  std::vector<std::string> missed;
  {
    World world;
    auto backend = CreateWindowBackend(options);
    ASSERT_NE(backend, nullptr) << "no GL window on the offscreen driver";
    world.scenes().LoadSceneNow(world, scenes::FirstScene());
    GameObject& handObject = GameObject::Create("Hand");
    // Without this a scene change would take the hand along, and the remaining steps would not be
    // played.
    world.DontDestroyOnLoad(handObject);
    Hand& hand = handObject.AddComponent<Hand>();
    using A = Hand::Act;
    // The space bar is held from 6.5 to 8.0 and the mouse from 7.5 to 8.5, so for half a second
    // both are down. The last release at 11.0 leaves half a second before the run ends at 11.5.
    hand.steps = {{4.6, A::Click, "PlayButton"},
                  {6.5, A::SpaceDown},
                  {7.5, A::MouseDown},
                  {8.0, A::SpaceUp},
                  {8.5, A::MouseUp},
                  {9.0, A::Escape},
                  {9.6, A::Click, "BackToGameButton"},
                  {10.0, A::MouseDown},
                  {11.0, A::MouseUp}};
    ScriptPlayer none;
    EXPECT_EQ(backend->Run(world, options, none), 0);
    missed = hand.missed;
  }
  Recording::StopRecording();
  Trace::Close();
  // The message is built only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(missed.empty()) << "not on screen when clicked: " << missed.front();

  const std::string text = apptest::ReadAll(recording);
  EXPECT_NE(text.find("attended yes"), std::string::npos);
  EXPECT_NE(text.find(" pointer down "), std::string::npos) << "the mouse's presses, where they were";
  EXPECT_NE(text.find(" key\n"), std::string::npos) << "the space bar's press, marked as a key's";
  EXPECT_NE(text.find(" back\n"), std::string::npos) << "the Escape key";
  const auto remark = text.find(" click PlayButton\n");
  ASSERT_NE(remark, std::string::npos) << "the widget a press clicked, for the reader";
  // The left side is where the remark's line starts and the right side the last # before the
  // remark; they are equal only if the line begins with it.
  EXPECT_EQ(text.rfind('\n', remark) + 1, text.rfind("# ", remark)) << "as a comment, which a replay skips";
  const auto played = apptest::KeyTraceLines(trace, data);
  // Two runs in which nothing happened would also match each other, so the played trace must first
  // hold these three marks of real play.
  for (const char* kind : {"\"level_start\"", "\"plate\"", "\"PauseDialogue\",\"shown\":true"})
    EXPECT_NE(std::find_if(played.begin(), played.end(),
                           [&](const std::string& l) { return l.find(kind) != std::string::npos; }),
              played.end())
        << kind << " missing: the hand did not play";

  const auto replayData = dir / "replayed", replayTrace = dir / "replayed.jsonl";
  // The replay gets its own data folder and no seed, length or window size on the command line, so
  // a match below rests on what the recording holds.
  const ProgramResult r = RunProgram("--headless --replay '" + recording.string() + "' --data-dir '" +
                                     replayData.string() + "' --trace '" + replayTrace.string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(apptest::KeyTraceLines(replayTrace, replayData), played);
  EXPECT_EQ(apptest::ReadAll(replayData / "SavedGame.json"), apptest::ReadAll(data / "SavedGame.json"));
  std::filesystem::remove_all(dir);
}
