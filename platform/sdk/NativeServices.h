#pragma once
// Native services the kit asks of the device: the store's review prompt, the share sheet and
// alert dialogues. One implementation is current for the process; the desktop one
// (DesktopNativeServices.h) is installed until a backend or a test sets another.
// Everything here runs on the main thread; replies arrive in a later frame, never inside the call.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/MathUtil.h"

namespace sdk {

// How the player left the share sheet. Closed: dismissed without sharing.
enum class ShareResult { Shared, Closed };

struct ShareSheet {
  std::string text;
  std::string link;
  engine::Vector2 anchor{0};  // popover anchor in screen pixels (tablets)
};

class NativeServices {
 public:
  virtual ~NativeServices() = default;

  // Asks the platform to show its review prompt now.
  virtual void RequestReview() = 0;
  // Raised when the player chooses to rate in the review prompt. Subscribers stay subscribed.
  engine::Event<> onPlayerChoseToRate;

  // Shows the share sheet; done is called once, with the result, when the player leaves it.
  virtual void Share(const ShareSheet& sheet, std::function<void(ShareResult)> done) = 0;

  // An alert with one or several buttons (at least one; an empty list gets "Ok"). onButton is
  // called once with the text of the pressed button.
  virtual void ShowAlert(const std::string& title, const std::string& message, std::vector<std::string> buttons,
                         std::function<void(const std::string&)> onButton = {}) = 0;
};

// The current implementation (the desktop one unless replaced).
NativeServices& Native();
// Installs impl as current; null puts a fresh desktop implementation back.
void SetNative(std::unique_ptr<NativeServices> impl);

}  // namespace sdk
