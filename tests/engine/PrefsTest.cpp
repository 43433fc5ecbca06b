// The preferences store guards its file as the save file is guarded: a damaged file is kept
// beside it before the first rewrite, an unreadable or oversized one is never saved over.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"

namespace fs = std::filesystem;

namespace {

// Reads raw bytes, so damaged text can be compared exactly. A file that cannot be opened gives an
// empty string.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The process id in the folder's name keeps test programs running side by side apart. The data
// path is set before any preference is read, so the tests work on this folder.
struct Prefs : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("suds-prefs-" + std::to_string(::getpid()));
  fs::path file = dir / "prefs.json";
  engine::LogCapture log;
  Prefs() {
    fs::remove_all(dir);
    fs::create_directories(dir);
    engine::Application::SetPersistentDataPath(dir);
    engine::Debug::SetEcho(false);
  }
  ~Prefs() override {
    // The store outlives the fixture, so it is made to forget this test's values before the next
    // one.
    engine::PlayerPrefs::Reload();
    engine::Debug::SetEcho(true);
    fs::remove_all(dir);
  }
  std::vector<fs::path> Copies() const {
    std::vector<fs::path> copies;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().starts_with("prefs.reset-")) copies.push_back(e.path());
    return copies;
  }
};

}  // namespace

TEST_F(Prefs, ADamagedFileIsKeptBesideItBeforeTheFirstRewrite) {
  // The three texts fail differently: no JSON at all, valid JSON that is not an object, and bytes
  // that are not valid UTF-8.
  for (const std::string damaged : {"{not json at all", "[1, 2]", "\xff\xfe garbage"}) {
    // Clears the previous round's copy, so the count of one below belongs to this text alone.
    for (const auto& c : Copies()) fs::remove(c);
    std::ofstream(file) << damaged;
    engine::PlayerPrefs::Reload();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("ConsentGiven", -1), -1) << damaged;
    engine::PlayerPrefs::SetInt("ConsentGiven", 1);
    const auto copies = Copies();
    ASSERT_EQ(copies.size(), 1u) << damaged;
    EXPECT_EQ(Read(copies[0]), damaged);
    EXPECT_NE(Read(file).find("\"ConsentGiven\": 1"), std::string::npos) << damaged;
  }
  EXPECT_TRUE(log.Contains("is damaged"));
}

TEST_F(Prefs, AFileThatCannotBeReadIsNeverSavedOver) {
  struct Case {
    const char* what;
    std::function<void()> make;
  };
  const Case cases[] = {
      {"a folder in its place", [&] { fs::create_directories(file); }},
      {"too large", [&] { std::ofstream(file) << "{\"Washer\": 3" << std::string(70 * 1024, ' ') << "}"; }},
  };
  for (const Case& c : cases) {
    // Handles both leftovers, since the round before may have put a folder here.
    fs::remove_all(file);
    c.make();
    const bool folder = fs::is_directory(file);
    const std::string before = folder ? "" : Read(file);
    engine::PlayerPrefs::Reload();
    engine::PlayerPrefs::SetInt("ConsentGiven", 0);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("ConsentGiven", -1), 0) << "kept for this run: " << c.what;
    EXPECT_EQ(fs::is_directory(file), folder) << c.what;
    if (!folder) {
      EXPECT_EQ(Read(file), before) << c.what;
    }
    EXPECT_TRUE(Copies().empty()) << c.what;
  }
  EXPECT_TRUE(log.Contains("is left as it is and this run's choices are not saved"));
}
