// Reading the catalogue answers, eligibility, and which links and folders the sync may touch.
#include <gtest/gtest.h>

#include "houseads/PelkoAdsData.h"

using namespace PelkoInteractive::PelkoAds;
using Kind = ProjectAnswer::Kind;

TEST(ProjectAnswer, ReadsProjectsAndTheirTextsOrSaysWhyNot) {
  // The texts come in a different order from the ids, with two for 12, one for 17 and one for 99,
  // which the ids do not name. The reader must group by project, follow the id order and drop 99,
  // giving {Pop them all, Bubbles!} and then {Stack them high}.
  const std::string ids = R"({"Data":[{"Id":12},{"Id":17}]})";
  const std::string texts =
      R"({"Data":[{"Project":17,"PromoMessage":"Stack them high"},{"Project":12,"PromoMessage":"Pop them all"},)"
      R"({"Project":12,"PromoMessage":"Bubbles!"},{"Project":99,"PromoMessage":"not promoted"}]})";
  // A missing or unreadable text line costs only the texts: the kind stays Catalogue and the
  // projects remain. An unreadable project line leaves no projects at all.
  struct Case {
    const char* what;
    std::string body;
    Kind kind;
    std::vector<std::vector<std::string>> texts;  // per project, in order; empty when none
    const char* problem;
  } cases[] = {
      {"two lines", ids + "\n" + texts, Kind::Catalogue, {{"Pop them all", "Bubbles!"}, {"Stack them high"}}, ""},
      {"the key already named Project",
       R"({"Data":[{"Project":12}]})"
       "\n" +
           texts,
       Kind::Catalogue,
       {{"Pop them all", "Bubbles!"}},
       ""},
      {"a project without texts",
       R"({"Data":[{"Id":12},{"Id":40}]})"
       "\n" +
           texts,
       Kind::Catalogue,
       {{"Pop them all", "Bubbles!"}, {}},
       ""},
      {"no second line", ids, Kind::Catalogue, {{}, {}}, "no promo text line"},
      {"an unreadable second line",
       ids + "\n{\"Data\": 5}",
       Kind::Catalogue,
       {{}, {}},
       "promo text line does not parse"},
      {"an unreadable first line", "<html>\n" + texts, Kind::Unreadable, {}, "project line does not parse"},
      {"no promo messages", "No Promo Message Synced", Kind::NoPromoMessages, {}, ""},
      {"a refusal", "Invalid Signature", Kind::ServerError, {}, ""},
      {"an id past 32 bits", R"({"Data":[{"Id":5000000000}]})", Kind::Unreadable, {}, "Project"},
  };
  for (const Case& c : cases) {
    const ProjectAnswer a = ReadProjectAnswer(c.body);
    EXPECT_EQ(a.kind, c.kind) << c.what;
    // An empty expected problem is found at position 0 of any string, so those rows pin down only
    // the kind and the texts.
    EXPECT_NE(a.problem.find(c.problem), std::string::npos) << c.what << ": " << a.problem;
    // This has to stop the test on a mismatch, since the loop below indexes both lists by the same
    // i.
    ASSERT_EQ(a.projects.size(), c.texts.size()) << c.what;
    for (std::size_t i = 0; i < c.texts.size(); ++i) EXPECT_EQ(a.projects[i].PromoMessage, c.texts[i]) << c.what;
  }
  const ProjectAnswer order = ReadProjectAnswer(ids + "\n" + texts);
  EXPECT_EQ(order.projects[0].Project, 12);
  EXPECT_EQ(order.projects[1].Project, 17);
}

TEST(Eligibility, NeedsAnIconAndAnInterstitialInAnyOrderAndSaysWhatIsMissing) {
  auto e = [](int project, int type) { return CrossPromoURL{"Game", project, type, "", ""}; };
  // Type 1 is the icon and type 2 the interstitial. Project 12 has them in reverse order and still
  // passes; 17 has 1 and 4, so it lacks the interstitial; 31 has only 3, so both names run
  // together in one warning.
  const std::vector<CrossPromoURL> entries = {e(12, 2), e(12, 1), e(17, 1), e(17, 4), e(23, 2), e(31, 3)};
  struct Case {
    int project;
    bool eligible;
    const char* warning;
  } cases[] = {
      {12, true, ""},
      {17, false, "Interstitial Ad Hasn't Been Synced"},
      {23, false, "Icon Ad Hasn't Been Synced"},
      {31, false, "Icon AdInterstitial Ad Hasn't Been Synced"},
  };
  for (const Case& c : cases) {
    std::string warning;
    EXPECT_EQ(HasIconAndInterstitial(c.project, entries, &warning), c.eligible) << c.project;
    EXPECT_EQ(warning, c.warning) << c.project;
  }
}

// The link must begin with the project's own number exactly as written, so 012/icon.png fails
// although 012 equals 12 as a number. Empty, dot and dot-dot segments fail too, as does a
// backslash.
TEST(FileLinks, OnlyPathsInsideTheirProjectFolderAreSafe) {
  struct Case {
    const char* link;
    bool safe;
  } cases[] = {
      {"12/icon.png", true},
      {"12/video/clip.mp4", true},
      {"12/my icon.png", true},
      {"/etc/passwd", false},
      {"12/../13/icon.png", false},
      {"../12/icon.png", false},
      {"13/icon.png", false},
      {"12", false},
      {"12/", false},
      {"12//icon.png", false},
      {"12/./icon.png", false},
      {"12\\..\\icon.png", false},
      {"", false},
      {"012/icon.png", false},
      {"12/..", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSafeFileLink(12, c.link), c.safe) << c.link;
}

TEST(FileLinks, FolderNamesCountOnlyWhenTheWholeNameIsADecimalInteger) {
  EXPECT_EQ(FolderNumber("17"), 17);
  EXPECT_EQ(FolderNumber("-3"), -3);
  // 99999999999 is all digits but does not fit in 32 bits, so it must yield no value rather than a
  // wrapped number.
  for (const char* name : {"", "17a", "a17", " 17", "+17", "1.5", "99999999999", "Settings"})
    EXPECT_FALSE(FolderNumber(name).has_value()) << name;
  // The slash stays a separator while the space and the ampersand inside the file name are
  // escaped.
  EXPECT_EQ(EscapePath("12/my icon&x.png"), "12/my%20icon%26x.png");
}
