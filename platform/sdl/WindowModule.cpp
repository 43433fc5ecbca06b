// The window module's entry (window.so): the program loads it when it opens a window, so a
// headless run never maps SDL, OpenGL or the font renderer.
#include "platform/engine/Backend.h"

extern "C" __attribute__((visibility("default"))) const engine::WindowModule suds_module;
const engine::WindowModule suds_module{SUDS_VERSION, engine::CreateWindowBackend};
