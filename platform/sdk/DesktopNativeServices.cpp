/*
 * Turns review, share and alert requests into dialogues held in one queue. Each request builds a
 * Dialog and passes it to Push, which numbers it, traces it, queues it with its reply callback and
 * raises changed. Nothing blocks: the reply runs only when Answer finds a matching button, takes
 * the dialogue off the queue and calls the stored callback.
 */
#include "platform/sdk/DesktopNativeServices.h"

#include <algorithm>

#include "platform/engine/Debug.h"
#include "platform/engine/PlatformServices.h"
#include "platform/engine/Trace.h"
#include "platform/sdk/SdkTrace.h"

namespace sdk {

namespace {
// Any kind other than "review" and "share" is traced as an alert. Push and Answer both use this
// name, so the shown and closed lines of one dialogue match.
const char* DialogName(const std::string& kind) {
  if (kind == "review") return "NativeReview";
  if (kind == "share") return "NativeShare";
  return "NativeAlert";
}

}  // namespace

// Answer closes a dialogue only by matching a button text, so one without buttons could never be
// closed; hence the "Ok".
void DesktopNativeServices::Push(Dialog dialog, std::function<void(const std::string&)> onButton) {
  dialog.id = nextId_++;
  if (dialog.buttons.empty()) dialog.buttons.push_back("Ok");
  // Traced before the queueing below, which moves the dialogue's strings away.
  engine::Trace::Emit(
      "dialog",
      {{"name", DialogName(dialog.kind)}, {"shown", true}, {"title", dialog.title}, {"buttons", dialog.buttons}});
  open_.push_back({std::move(dialog), std::move(onButton)});
  // Raised after the dialogue is queued, so a listener that calls dialogs() already finds it.
  changed.Invoke();
}

void DesktopNativeServices::RequestReview() {
  TraceCall("native", "RequestReview", engine::Trace::Fields::object());
  Dialog d;
  d.kind = "review";
  d.title = "Enjoying the game?";
  d.message = "A rating in the store helps us a lot. Would you rate it now?";
  d.buttons = {kRateButton, kLaterButton};
  // "Not now" closes the dialogue without raising anything.
  Push(std::move(d), [this](const std::string& button) {
    if (button == kRateButton) onPlayerChoseToRate.Invoke();
  });
}

void DesktopNativeServices::Share(const ShareSheet& sheet, std::function<void(ShareResult)> done) {
  TraceCall("native", "Share", {{"text", sheet.text}, {"link", sheet.link}});
  // Text "Hi" with link "L" gives "Hi", a line break and "L"; without a link the text stands
  // alone, with no trailing break.
  clipboardText_ = sheet.link.empty() ? sheet.text : sheet.text + "\n" + sheet.link;
  // The backend may leave this function unset; the text is still kept for lastClipboardText() and
  // shown in the dialogue.
  if (const auto& setClipboard = engine::Services().setClipboard) setClipboard(clipboardText_);
  Dialog d;
  d.kind = "share";
  d.title = "Share";
  d.message = "The message and the link are on your clipboard:\n\n" + clipboardText_;
  d.buttons = {kSharedButton, kCloseButton};
  Push(std::move(d), [done = std::move(done)](const std::string& button) {
    if (done) done(button == kSharedButton ? ShareResult::Shared : ShareResult::Closed);
  });
}

void DesktopNativeServices::ShowAlert(const std::string& title, const std::string& message,
                                      std::vector<std::string> buttons,
                                      std::function<void(const std::string&)> onButton) {
  TraceCall("native", "ShowAlert", {{"title", title}, {"message", message}, {"buttons", buttons}});
  Dialog d;
  d.kind = "alert";
  d.title = title;
  d.message = message;
  d.buttons = std::move(buttons);
  Push(std::move(d), std::move(onButton));
}

std::vector<DesktopNativeServices::Dialog> DesktopNativeServices::dialogs() const {
  std::vector<Dialog> out;
  out.reserve(open_.size());
  for (const auto& o : open_) out.push_back(o.dialog);
  return out;
}

// The search skips dialogues without the button, so the one answered need not be the front one:
// with a review prompt ahead of a share sheet, "Close" answers the share sheet.
bool DesktopNativeServices::Answer(std::string_view buttonText) {
  for (auto it = open_.begin(); it != open_.end(); ++it) {
    const auto& b = it->dialog.buttons;
    if (std::find(b.begin(), b.end(), buttonText) == b.end()) continue;
    // Closed before the reply runs, so that the reply may open another dialogue.
    Open done = std::move(*it);
    open_.erase(it);
    const std::string pressed(buttonText);
    TraceCall("native", "Answer", {{"title", done.dialog.title}, {"button", pressed}});
    engine::Trace::Emit("dialog", {{"name", DialogName(done.dialog.kind)}, {"shown", false}});
    // Listeners see the queue without this dialogue before the reply runs; a reply that opens
    // another raises changed again through Push.
    changed.Invoke();
    if (done.onButton) done.onButton(pressed);
    return true;
  }
  engine::Debug::LogWarning("No open native dialogue has a button \"" + std::string(buttonText) + "\"");
  return false;
}

bool AnswerNativeDialog(std::string_view buttonText) {
  DesktopNativeServices* d = Desktop();
  if (!d) {
    engine::Debug::LogWarning("Native dialogues are answered by the device, not by a script");
    return false;
  }
  return d->Answer(buttonText);
}

}  // namespace sdk
