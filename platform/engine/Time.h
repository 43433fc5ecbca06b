#pragma once
// The current world's clock, for system code: scaled (game) and unscaled frame time.
#include <cstdint>

#include "platform/engine/World.h"

namespace engine::Time {
inline float deltaTime() { return World::Current().deltaTime(); }
inline float unscaledDeltaTime() { return World::Current().unscaledDeltaTime(); }
inline double time() { return World::Current().time(); }
inline double unscaledTime() { return World::Current().unscaledTime(); }
inline double realtimeSinceStartup() { return World::Current().unscaledTime(); }
inline float timeScale() { return World::Current().timeScale(); }
inline void SetTimeScale(float scale) { World::Current().SetTimeScale(scale); }
inline std::int64_t frameCount() { return World::Current().frameCount(); }
}  // namespace engine::Time
