#pragma once
// Work that must not hold up a frame (decoding pictures): it runs on one background thread, and
// its completion runs on the main thread in frame step 4 of a later frame, in submission order.
//
// Lockstep (the default; headless runs and fixed-step windows keep it): the hand-over waits for
// all work submitted before the frame began, so a run with the same inputs repeats exactly. A
// real-time window turns it off, and a frame then hands over only what has finished.
#include <functional>
#include <memory>
#include <utility>

namespace engine::BackgroundWork {

void Submit(std::function<void()> work, std::function<void()> done);

// work() runs on the background thread; done(result) on the main thread later.
template <class R, class W, class D> void Run(W work, D done) {
  auto result = std::make_shared<R>();
  Submit([result, work = std::move(work)]() mutable { *result = work(); },
         [result, done = std::move(done)]() mutable { done(std::move(*result)); });
}

// Runs the completions of finished work (World::Step, step 4).
void DeliverFinished();
void SetLockstep(bool on);
bool lockstep();
// Waits until every submitted piece has run and been handed over (tests, shutdown).
void Drain();

}  // namespace engine::BackgroundWork
