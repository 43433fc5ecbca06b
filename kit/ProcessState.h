#pragma once
// Everything the game keeps for the whole process, outside any World, in every layer from the
// engine up: data folders and preferences, the SDKs in use, the project identity and settings
// records, the progress record and the save system's run state, the game manager, the house
// ads' static events.
namespace PelkoInteractive::Tessaly {

// Puts all of it back as a fresh process has it. For tests and tools that run several games in
// one process; call it with no World alive. The game itself never needs it.
void ResetProcessState();

}  // namespace PelkoInteractive::Tessaly
