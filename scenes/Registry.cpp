// Which scenes and templates the game has. Content lives in one file per scene; this file only
// names them.
#include "platform/engine/SceneManager.h"
#include "platform/engine/Script.h"
#include "platform/sdk/DesktopNativeServices.h"
#include "scenes/Scenes.h"

namespace scenes {

std::string_view FirstScene() { return "SplashScreen"; }

namespace {
// answer "TEXT": presses the button of that text on the oldest open native dialogue.
void RegisterScriptVerbs() {
  engine::Script::RegisterVerb("answer", [](std::string_view argument) -> std::function<void()> {
    std::string text = engine::Script::ParseQuoted(argument);
    return [text] { sdk::AnswerNativeDialog(text); };
  });
}
}  // namespace

void RegisterAll() {
  RegisterScriptVerbs();
  engine::SceneManager::Register("GamePlay", BuildGamePlayScene);
  RegisterKitContent();
  RegisterMonetisationContent();
}

}  // namespace scenes
