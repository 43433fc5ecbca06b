#pragma once
// Native services on the desktop: every prompt is an in-game modal dialogue that waits for one
// of its buttons. The window shows the oldest open dialogue (scenes/ draws it from dialogs());
// headless, each dialogue is a trace line and a script answers it ("answer \"Rate\"").
// The share sheet copies its text to the clipboard through the backend's PlatformServices.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdk/NativeServices.h"

namespace sdk {

class DesktopNativeServices final : public NativeServices {
 public:
  // Texts of the desktop dialogues (the buttons are what a script answers).
  static constexpr const char* kRateButton = "Rate";
  static constexpr const char* kLaterButton = "Not now";
  static constexpr const char* kSharedButton = "Done";
  static constexpr const char* kCloseButton = "Close";

  struct Dialog {
    std::uint64_t id = 0;
    std::string kind;  // "review", "share" or "alert"
    std::string title;
    std::string message;
    std::vector<std::string> buttons;
  };

  void RequestReview() override;
  void Share(const ShareSheet& sheet, std::function<void(ShareResult)> done) override;
  void ShowAlert(const std::string& title, const std::string& message, std::vector<std::string> buttons,
                 std::function<void(const std::string&)> onButton = {}) override;

  // Open dialogues, oldest first (the oldest is the one on screen).
  std::vector<Dialog> dialogs() const;
  bool HasOpenDialog() const { return !open_.empty(); }
  // Presses the button with exactly this text on the oldest open dialogue that has one.
  // Returns false (and logs a warning) when no open dialogue has such a button.
  bool Answer(std::string_view buttonText);

  // The text the last share put on the clipboard.
  const std::string& lastClipboardText() const { return clipboardText_; }

  // Raised whenever a dialogue opens or closes (the on-screen view rebuilds itself).
  engine::Event<> changed;

 private:
  struct Open {
    Dialog dialog;
    std::function<void(const std::string&)> onButton;
  };
  std::deque<Open> open_;
  std::uint64_t nextId_ = 1;
  std::string clipboardText_;

  void Push(Dialog dialog, std::function<void(const std::string&)> onButton);
};

// The current implementation when it is the desktop one, else null.
DesktopNativeServices* Desktop();
// Answers the oldest open native dialogue by button text (the script verb `answer "TEXT"`).
bool AnswerNativeDialog(std::string_view buttonText);

}  // namespace sdk
