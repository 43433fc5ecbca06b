#pragma once
// Where the studio's product server is, and requests to it. Every path hangs off one base
// address: the program's --server, else the kit settings' "ProductServerURL"; neither (the
// default) means no server. Then nothing is sent: each request is done at once with a network
// error "no product server configured", and the first such request logs one line that the game
// runs on its bundled settings. Main thread only.
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/engine/WebRequest.h"

namespace PelkoInteractive::Shared {

class ProductServer {
 public:
  static constexpr std::string_view NotConfigured = "no product server configured";

  // The base address without a trailing '/', or "" when none is configured.
  static std::string BaseAddress();
  // A form POST to the base address followed by path ("/tsk/fetchproject.php"); not yet sent.
  static engine::WebRequest Post(std::string_view path, const engine::WWWForm& form);
  // A GET of the base address followed by path; not yet sent.
  static engine::WebRequest Get(std::string_view path);
  // A GET of the base address followed by path into file (replaced only on success); not yet sent.
  static engine::WebRequest GetFile(std::string_view path, std::filesystem::path file);

  // Forgets that the bundled-settings line was logged (tests).
  static void ResetForTests();
};

}  // namespace PelkoInteractive::Shared
