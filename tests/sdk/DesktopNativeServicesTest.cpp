// The desktop native services: modal dialogues answered by button text, the rate event, the
// share sheet's clipboard text and result, and their trace lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/PlatformServices.h"
#include "platform/engine/Trace.h"
#include "platform/sdk/DesktopNativeServices.h"

using sdk::DesktopNativeServices;

namespace {

// Opens native dialogues and answers them by button text, as a player's press would, then checks
// the replies, the dialogues left open and the trace. A dialogue stays in the service's list until
// Answer finds its button, and only then does its callback run. TraceLines records what the engine
// traces during its own lifetime, so a test creates it before the calls it wants to count. Alerts,
// review requests and sharing all go through the same list and the same Answer call.
struct TraceLines {
  std::vector<engine::Trace::Fields> lines;
  int id;
  // The listener keeps a pointer to this object, so a copy would not receive lines of its own. The
  // vector is declared before the id and therefore exists before the first line can arrive.
  TraceLines() : id(engine::Trace::AddListener([this](const auto& l) { lines.push_back(l); })) {}
  ~TraceLines() { engine::Trace::RemoveListener(id); }
  // Lines of the same kind need not carry the same keys, so the key's presence is checked before
  // its value is read.
  int Count(const std::string& kind, const std::string& key, const std::string& value) const {
    int n = 0;
    for (const auto& l : lines)
      if (l["kind"] == kind && l.contains(key) && l[key] == value) ++n;
    return n;
  }
};

}  // namespace

TEST(DesktopNativeServices, AnswersAnAlertWithThePressedButtonsText) {
  DesktopNativeServices native;
  TraceLines trace;
  std::vector<std::string> replies;
  native.ShowAlert("Buy?", "Unlock the blue washer", {"Purchase", "Cancel"},
                   [&](const std::string& b) { replies.push_back(b); });
  ASSERT_TRUE(native.HasOpenDialog());
  EXPECT_EQ(trace.Count("sdk", "call", "ShowAlert"), 1);
  EXPECT_EQ(trace.Count("dialog", "name", "NativeAlert"), 1);

  EXPECT_TRUE(native.Answer("Purchase"));
  EXPECT_EQ(replies, std::vector<std::string>{"Purchase"});
  EXPECT_FALSE(native.HasOpenDialog());
  // The count covers the whole test: one line from showing the alert and a second from closing it.
  EXPECT_EQ(trace.Count("dialog", "name", "NativeAlert"), 2) << "shown, then hidden";
}

TEST(DesktopNativeServices, RefusesAButtonNoOpenDialogueHasAndKeepsTheDialogueOpen) {
  engine::Debug::SetEcho(false);
  engine::LogCapture log;
  DesktopNativeServices native;
  int replies = 0;
  native.ShowAlert("Share Successfull", "Thank you for sharing our game.", {"Ok"},
                   [&](const std::string&) { ++replies; });
  // A refused answer changes nothing: the dialogue stays, its callback does not run, and the log
  // names the text that was asked for.
  EXPECT_FALSE(native.Answer("ok")) << "button texts match exactly";
  EXPECT_TRUE(native.HasOpenDialog());
  EXPECT_EQ(replies, 0);
  EXPECT_TRUE(log.Contains("\"ok\""));
}

TEST(DesktopNativeServices, AnswersTheOldestDialogueThatHasTheButton) {
  DesktopNativeServices native;
  std::string first, second;
  native.ShowAlert("One", "", {"Yes", "No"}, [&](const std::string& b) { first = b; });
  native.ShowAlert("Two", "", {"Yes"}, [&](const std::string& b) { second = b; });
  // An alert may come without a callback.
  native.ShowAlert("Three", "", {}, {});
  ASSERT_EQ(native.dialogs().size(), 3u);
  EXPECT_EQ(native.dialogs()[2].buttons, std::vector<std::string>{"Ok"}) << "no buttons gets Ok";

  // Both One and Two offer Yes, and the one opened first gets it. One is then gone, so the next
  // Yes reaches Two.
  EXPECT_TRUE(native.Answer("Yes"));
  EXPECT_EQ(first, "Yes");
  EXPECT_EQ(second, "");
  EXPECT_TRUE(native.Answer("Yes"));
  EXPECT_EQ(second, "Yes");
  // Three remains, because its only button is the default Ok.
  EXPECT_EQ(native.dialogs().size(), 1u);
}

TEST(DesktopNativeServices, LetsAReplyOpenTheNextDialogue) {
  DesktopNativeServices native;
  // The reply adds to the dialogue list while Answer is still running, so Answer must not rely on
  // a position in that list across the callback, nor remove the new dialogue in place of the old
  // one.
  native.ShowAlert("First", "", {"Next"}, [&](const std::string&) { native.ShowAlert("Second", "", {"Ok"}); });
  EXPECT_TRUE(native.Answer("Next"));
  ASSERT_EQ(native.dialogs().size(), 1u);
  EXPECT_EQ(native.dialogs()[0].title, "Second");
}

TEST(DesktopNativeServices, RaisesTheRateEventOnlyWhenThePlayerChoosesToRate) {
  struct Case {
    const char* button;
    int rated;
  };
  for (const Case c : {Case{DesktopNativeServices::kRateButton, 1}, Case{DesktopNativeServices::kLaterButton, 0}}) {
    DesktopNativeServices native;
    int rated = 0;
    int token = 0;
    // The token's address only identifies the subscriber.
    native.onPlayerChoseToRate.Add(&token, [&] { ++rated; });
    native.RequestReview();
    ASSERT_TRUE(native.HasOpenDialog());
    EXPECT_EQ(native.dialogs()[0].kind, "review");
    EXPECT_TRUE(native.Answer(c.button));
    EXPECT_EQ(rated, c.rated) << c.button;
  }
}

TEST(DesktopNativeServices, CopiesTheShareTextAndLinkToTheClipboardAndReportsTheResult) {
  struct Case {
    const char* button;
    sdk::ShareResult result;
  };
  for (const Case c : {Case{DesktopNativeServices::kSharedButton, sdk::ShareResult::Shared},
                       Case{DesktopNativeServices::kCloseButton, sdk::ShareResult::Closed}}) {
    DesktopNativeServices native;
    std::string clipboard;
    // The clipboard service is global and refers to a local string, so each pass installs its own
    // and the test clears it after the loop.
    engine::SetServices({.setClipboard = [&](const std::string& text) { clipboard = text; }});
    int calls = 0;
    sdk::ShareResult got{};
    native.Share({"Suds - Google Store \nWash with me!", "https://example.org/suds", {10, 20}},
                 [&](sdk::ShareResult r) {
                   ++calls;
                   got = r;
                 });
    // The link follows the text after one newline, and the text's own space and line break are
    // kept.
    EXPECT_EQ(clipboard, "Suds - Google Store \nWash with me!\nhttps://example.org/suds");
    EXPECT_EQ(native.lastClipboardText(), clipboard);
    // Copying happens at once, but the callback waits for a button, so a caller must not expect a
    // result when Share returns.
    EXPECT_EQ(calls, 0) << "the result waits for the player";
    EXPECT_TRUE(native.Answer(c.button));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got, c.result) << c.button;
  }
  engine::SetServices({});
}

TEST(DesktopNativeServices, AnswerNativeDialogReachesTheCurrentImplementation) {
  // Setting null brings back the desktop implementation, whatever an earlier test had installed.
  sdk::SetNative(nullptr);
  ASSERT_NE(sdk::Desktop(), nullptr);
  std::string reply;
  sdk::Native().ShowAlert("Title", "Message", {"Purchase"}, [&](const std::string& b) { reply = b; });
  EXPECT_TRUE(sdk::AnswerNativeDialog("Purchase"));
  EXPECT_EQ(reply, "Purchase");
  // The first answer closed the dialogue, so the same text finds nothing the second time.
  EXPECT_FALSE(sdk::AnswerNativeDialog("Purchase"));
}
