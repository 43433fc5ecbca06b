#pragma once
// Shared test scaffolding for the kit: a scratch folder per test, and the process-wide state
// (ResetProcessState) fresh before and after each test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/SharedUtils.h"
#include "common/TSKSettings.h"
#include "kit/ProcessState.h"
#include "kit/SaveData.h"
#include "kit/TSK_SaveSystem.h"
#include "monetisation/VTSettings.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Resources.h"

namespace kittest {

// A fresh folder under the system's temporary folder, removed with its contents at the end.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "suds-kit-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every kit test starts from the defaults with its own persistent data folder and data folder.
class KitTest : public ::testing::Test {
 protected:
  ScratchDir scratch;
  std::filesystem::path persistent = scratch.path() / "persistent";
  std::filesystem::path data = scratch.path() / "game" / "data";
  std::filesystem::path resourcesRoot = engine::Resources::Root();

  KitTest() {
    engine::Debug::SetEcho(false);
    PelkoInteractive::Tessaly::ResetProcessState();
    std::filesystem::create_directories(persistent);
    std::filesystem::create_directories(data);
    engine::Application::SetPersistentDataPath(persistent);
    engine::Application::SetDataPath(data);
  }
  // Runs after the fixtures built on this one have let their worlds go.
  ~KitTest() override {
    engine::Resources::SetRoot(resourcesRoot);
    PelkoInteractive::Tessaly::ResetProcessState();
  }
};

}  // namespace kittest
