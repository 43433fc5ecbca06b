#pragma once
// The game's content: every scene and template, registered with the engine by name.
#include <string_view>

namespace scenes {

// Registers every scene, template and script verb of the game. Call once at start-up, before the
// first scene loads (calling again replaces the same entries).
void RegisterAll();

// The scene the program opens first.
std::string_view FirstScene();

// Scene content, one builder per file.
void BuildGamePlayScene();  // scenes/GamePlayScene.cpp: "GamePlay"

// The kit's verbs, templates and scenes (scenes/KitContent.cpp).
void RegisterKitContent();
// The monetisation side's templates and verbs (scenes/MonetisationContent.cpp).
void RegisterMonetisationContent();

}  // namespace scenes
