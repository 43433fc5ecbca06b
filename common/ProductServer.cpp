#include "common/ProductServer.h"

#include "common/TSKSettings.h"
#include "platform/engine/Debug.h"
#include "platform/engine/LaunchOptions.h"

namespace PelkoInteractive::Shared {

namespace {
bool g_toldBundled = false;

engine::WebRequest Unsent(std::string_view path) {
  if (!g_toldBundled) {
    g_toldBundled = true;
    engine::Debug::Log("No product server configured (--server): the game runs on its bundled settings");
  }
  return engine::WebRequest::Failed(std::string(path), std::string(ProductServer::NotConfigured));
}
}  // namespace

std::string ProductServer::BaseAddress() {
  std::string base = engine::LaunchOptions::Current().serverUrl;
  if (base.empty()) base = Tessaly::TSKSettings::Instance().ProductServerURL;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base;
}

engine::WebRequest ProductServer::Post(std::string_view path, const engine::WWWForm& form) {
  const std::string base = BaseAddress();
  if (base.empty()) return Unsent(path);
  return engine::WebRequest::Post(base + std::string(path), form);
}

engine::WebRequest ProductServer::Get(std::string_view path) {
  const std::string base = BaseAddress();
  if (base.empty()) return Unsent(path);
  return engine::WebRequest::Get(base + std::string(path));
}

engine::WebRequest ProductServer::GetFile(std::string_view path, std::filesystem::path file) {
  const std::string base = BaseAddress();
  if (base.empty()) return Unsent(path);
  return engine::WebRequest::GetFile(base + std::string(path), std::move(file));
}

void ProductServer::ResetForTests() { g_toldBundled = false; }

}  // namespace PelkoInteractive::Shared
