// The kit's share of the game content: its script verbs, templates and scenes.
#include <stdexcept>
#include <string>

#include "platform/engine/Script.h"
#include "platform/sdk/DesktopNativeServices.h"
#include "scenes/Scenes.h"

namespace scenes {

void RegisterKitContent() {
  // answer "TEXT": presses the button with that text on the oldest open native dialogue.
  engine::Script::RegisterVerb("answer", [](std::string_view argument) -> std::function<void()> {
    std::string text = engine::Script::ParseQuoted(argument);
    if (text.empty()) throw std::invalid_argument("answer needs a button text");
    return [text] { sdk::AnswerNativeDialog(text); };
  });
}

}  // namespace scenes
