#pragma once
// The analytics-service SDK: progression events (start, complete, fail) named by one or two
// levels, and design events named by a colon-separated identifier. One implementation is current
// for the process; the desktop one (DesktopAnalytics.h) appends the events to a file.
#include <memory>
#include <string>

namespace sdk {

enum class ProgressionStatus { Start, Complete, Fail };
const char* ProgressionStatusName(ProgressionStatus status);  // "Start", "Complete", "Fail"

class Analytics {
 public:
  virtual ~Analytics() = default;
  // Starts a session; events sent before it are dropped (and logged).
  virtual void Initialize() = 0;
  // level2 empty: a one-level path.
  virtual void AddProgressionEvent(ProgressionStatus status, const std::string& level1,
                                   const std::string& level2 = {}) = 0;
  virtual void AddDesignEvent(const std::string& eventId) = 0;
};

Analytics& AnalyticsSdk();
// Installs impl as current; null puts a fresh desktop analytics back.
void SetAnalyticsSdk(std::unique_ptr<Analytics> impl);

// The install-attribution SDK: connects the install for an API key, at start-up and on every
// resume. One implementation is current; the desktop one records the connections.
class Attribution {
 public:
  virtual ~Attribution() = default;
  // The key is a secret of the studio's account: implementations never log or trace it.
  virtual void Connect(const std::string& apiKey) = 0;
};

Attribution& AttributionSdk();
void SetAttributionSdk(std::unique_ptr<Attribution> impl);

}  // namespace sdk
