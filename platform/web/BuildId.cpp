// A page loads no modules: the build id that the desktop program checks them against is only
// named here so that the engine links.
#include "platform/engine/Modules.h"

namespace engine::Modules {
const char kBuildId[] = "web";
}  // namespace engine::Modules
