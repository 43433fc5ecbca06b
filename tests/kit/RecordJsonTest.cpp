// The kit's records in JSON. The files under records/ were written by an earlier build: each must
// read back and write out byte for byte, and a member of the wrong JSON type anywhere in them (a
// nested record or a list element too) must be refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "KitTestSupport.h"
#include "common/SharedTypes.h"
#include "common/TSKSettings.h"
#include "common/TessalyTypes.h"
#include "kit/SaveData.h"

using namespace PelkoInteractive;
using namespace PelkoInteractive::Shared;
using namespace PelkoInteractive::Tessaly;

namespace {

struct Record {
  const char* file;
  std::function<Json(const Json&)> readWrite;  // read as the record, then written out
};

template <class R> Json ThroughRecord(const Json& j) { return Json(j.get<R>()); }

const std::vector<Record>& Records() {
  static const std::vector<Record> records = {
      {"SavedGame.json", ThroughRecord<SaveData>},
      {"TSKSettings.json", [](const Json& j) { return TSKSettings::FromJson(j).ToJson(); }},
      {"ProjectMeta.json", ThroughRecord<ProjectMeta>},
      {"ProjectMetaWithoutAds.json", ThroughRecord<ProjectMeta>},
      {"MediationData.json", ThroughRecord<MediationData>},
      {"AdPlacementsServer.json", ThroughRecord<AdPlacementsServer>},
  };
  return records;
}

std::string Stored(const char* file) {
  return kittest::ReadFile(std::filesystem::path(SUDS_SOURCE_DIR) / "tests/kit/records" / file);
}

// Every member and list element below the root, with its JSON pointer.
void Walk(const Json& node, const Json::json_pointer& at, std::vector<std::pair<Json::json_pointer, Json>>& out) {
  if (node.is_object()) {
    for (const auto& [key, value] : node.items()) {
      out.emplace_back(at / key, value);
      Walk(value, at / key, out);
    }
  } else if (node.is_array()) {
    for (std::size_t i = 0; i < node.size(); ++i) {
      out.emplace_back(at / i, node[i]);
      Walk(node[i], at / i, out);
    }
  }
}

// Values of another JSON type than the stored one (an integer member also refuses a fraction).
std::vector<Json> WrongFor(const Json& stored) {
  if (stored.is_string()) return {987654, true, Json::array()};
  if (stored.is_boolean()) return {1, "true"};
  if (stored.is_number_integer()) return {"7", 1.5, false};
  if (stored.is_number()) return {"0.5", true};
  if (stored.is_array()) return {"list", Json::object(), 3};
  if (stored.is_object()) return {5, "record", Json::array()};
  return {};
}

TEST(RecordJson, StoredFilesReadBackAndWriteOutByteForByte) {
  for (const Record& r : Records()) {
    const std::string text = Stored(r.file);
    ASSERT_FALSE(text.empty()) << r.file;
    EXPECT_EQ(r.readWrite(Json::parse(text)).dump(4) + "\n", text) << r.file;
  }
}

TEST(RecordJson, RefusesEveryMemberOfTheWrongType) {
  int cases = 0;
  for (const Record& r : Records()) {
    const Json stored = Json::parse(Stored(r.file));
    std::vector<std::pair<Json::json_pointer, Json>> nodes;
    Walk(stored, Json::json_pointer(), nodes);
    for (const auto& [at, value] : nodes)
      for (const Json& wrong : WrongFor(value)) {
        Json changed = stored;
        changed[at] = wrong;
        EXPECT_THROW(r.readWrite(changed), JsonReadError) << r.file << " " << at.to_string() << " = " << wrong.dump();
        ++cases;
      }
  }
  EXPECT_GT(cases, 100) << "the fixtures hold the records' members";
}

TEST(RecordJson, NullIsRefusedOrReadAsEmptyMemberByMember) {
  enum class Null { Refused, ReadAs, LeftOut };
  struct Case {
    const char* file;
    const char* member;
    Null outcome;
    Json written;  // ReadAs: the member as written back
  };
  const std::vector<Case> cases = {
      {"SavedGame.json", "/PlayersData", Null::Refused, {}},
      {"SavedGame.json", "/Level", Null::Refused, {}},
      {"SavedGame.json", "/hashOfSaveData", Null::ReadAs, ""},
      {"ProjectMeta.json", "/CheckList", Null::ReadAs, Json::array()},
      {"ProjectMeta.json", "/AdCompleted/0/FileName", Null::ReadAs, Json::array()},
      {"ProjectMeta.json", "/AdCompleted", Null::LeftOut, {}},
      {"TSKSettings.json", "/Icon", Null::ReadAs, nullptr},
      {"TSKSettings.json", "/VideoAds", Null::Refused, {}},
      {"TSKSettings.json", "/AdPlacement", Null::Refused, {}},
      {"TSKSettings.json", "/StoreHosts", Null::Refused, {}},
  };
  for (const Case& c : cases) {
    const Record* r = nullptr;
    for (const Record& candidate : Records())
      if (std::string(candidate.file) == c.file) r = &candidate;
    ASSERT_NE(r, nullptr) << c.file;
    Json j = Json::parse(Stored(c.file));
    const Json::json_pointer at(c.member);
    j[at] = nullptr;
    if (c.outcome == Null::Refused) {
      EXPECT_THROW(r->readWrite(j), JsonReadError) << c.file << " " << c.member;
    } else if (c.outcome == Null::LeftOut) {
      EXPECT_FALSE(r->readWrite(j).contains(at)) << c.file << " " << c.member;
    } else {
      EXPECT_EQ(r->readWrite(j).at(at), c.written) << c.file << " " << c.member;
    }
  }
}

}  // namespace
