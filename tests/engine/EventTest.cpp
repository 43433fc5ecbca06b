// Multicast events: duplicates kept, one subscription removed at a time, destroyed subscribers skipped.
#include <gtest/gtest.h>

#include "platform/engine/Event.h"
#include "platform/engine/World.h"

using namespace engine;

namespace {
// Each call leaves one signed number in the shared vector, so a single comparison shows who was
// called, through which method and in what order: id 2 hearing 7 gives 207 through Hear and -207
// through Other.
struct Listener {
  std::vector<int>* heard;
  int id;
  void Hear(int value) { heard->push_back(id * 100 + value); }
  void Other(int value) { heard->push_back(-(id * 100 + value)); }
};

class ListeningComponent : public Component {
 public:
  int calls = 0;
  void Hear(int) { ++calls; }
};
}  // namespace

TEST(Event, KeepsDuplicateSubscriptionsAndRemovesOnlyTheMostRecentOfAPair) {
  std::vector<int> heard;
  Listener a{&heard, 1}, b{&heard, 2};
  Event<int> e;
  e.Add(&a, &Listener::Hear);
  e.Add(&b, &Listener::Hear);
  e.Add(&a, &Listener::Hear);
  e.Add(&a, &Listener::Other);
  e.Invoke(7);
  EXPECT_EQ(heard, (std::vector<int>{107, 207, 107, -107})) << "called in subscription order, twice for a";

  heard.clear();
  // a's Hear stands first and third in the list, and the later one goes. Were the earlier one
  // taken instead, the next round would read 201, 101, -101.
  e.Remove(&a, &Listener::Hear);
  e.Invoke(1);
  EXPECT_EQ(heard, (std::vector<int>{101, 201, -101})) << "one (object, method) pair removed, the other kept";

  heard.clear();
  e.Remove(&a, &Listener::Hear);
  e.Remove(&a, &Listener::Hear);   // nothing left to remove: no effect
  e.Remove(&b, &Listener::Other);  // never added: no effect
  e.Invoke(2);
  EXPECT_EQ(heard, (std::vector<int>{202, -102}));
  EXPECT_EQ(e.Count(), 2);
}

TEST(Event, ASubscriberMayRemoveItselfOrAddOthersWhileBeingCalled) {
  std::vector<std::string> calls;
  Event<> e;
  // The two ints serve as keys by address alone; their values are never read. A lambda has no
  // object and method to match, so Remove needs such a key to find it.
  int selfKey = 0, addedKey = 0;
  e.Add(&selfKey, [&] {
    calls.push_back("self");
    e.Remove(&selfKey);
    e.Add(&addedKey, [&] { calls.push_back("added"); });
  });
  e.Add(&calls, [&] { calls.push_back("second"); });
  e.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"self", "second"})) << "the list as it stood when Invoke began";
  calls.clear();
  e.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"second", "added"}));
}

TEST(Event, SkipsAndDropsADestroyedComponentSubscriber) {
  World world;
  auto& alive = GameObject::Create("alive").AddComponent<ListeningComponent>();
  auto& doomed = GameObject::Create("doomed").AddComponent<ListeningComponent>();
  Event<int> e;
  e.Add(&doomed, &ListeningComponent::Hear);
  e.Add(&alive, &ListeningComponent::Hear);
  // Destroy only marks the object here. doomed can still be read up to world.Step, which ends the
  // frame; after that the test looks at alive and the count, not at the dead reference.
  world.Destroy(doomed.gameObject());
  e.Invoke(1);
  EXPECT_EQ(doomed.calls, 1) << "destroy takes effect at the end of the frame";
  world.Step(0.1);
  e.Invoke(2);
  EXPECT_EQ(alive.calls, 2);
  EXPECT_EQ(e.Count(), 1);
}

TEST(Event, ASubscriberRemovedByAnotherIsStillCalledInTheRoundThatBeganBeforeIt) {
  std::vector<std::string> calls;
  Event<> e;
  int firstKey = 0, victimKey = 0;
  // The first subscriber invokes the event that is calling it, so without this flag it would
  // recurse without end.
  bool nested = false;
  e.Add(&firstKey, [&] {
    calls.push_back("first");
    if (nested) return;
    nested = true;
    e.Remove(&victimKey);
    e.Invoke();  // a nested round begins after the removal: it skips the victim
  });
  e.Add(&victimKey, [&] { calls.push_back("victim"); });
  e.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "first", "victim"}))
      << "the nested round (first, no victim) runs inside the outer one, which still calls the victim";
  EXPECT_EQ(e.Count(), 1);
}
