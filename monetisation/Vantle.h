#pragma once
// The ad-mediation controller's persistent scene component. Only its creation is here: the
// first copy registers itself and survives scene loads, and any later copy removes its own
// scene object. The mediation start-up, banners, interstitials and rewarded videos come with
// the monetisation module.
#include "platform/engine/Component.h"
#include "platform/engine/PersistentInstance.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"

namespace PelkoInteractive::Vantle {

class Vantle : public engine::Component {
 public:
  // The registered controller, or null when none lives (or it was destroyed).
  static Vantle* Instance() { return engine::PersistentInstance<Vantle>::Get(); }

  void Awake() override;

 private:
};

}  // namespace PelkoInteractive::Vantle
