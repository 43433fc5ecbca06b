#pragma once
// The state the engine keeps for the whole process, outside any World: the data folders, the
// loaded preferences, the screen size, the launch options and the backend's services.
namespace engine {

// Puts that state back as a fresh process has it. For tests and tools that run several games in
// one process; call it with no World alive. The game itself never needs it.
void ResetProcessState();

}  // namespace engine
