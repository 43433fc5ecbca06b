/*
 * Runs submitted jobs one at a time on a single background thread and runs their completions on
 * whichever thread calls DeliverFinished or Drain. One mutex guards the queue, and a job stays
 * queued while it runs, leaving only once it is finished and at the front. Work and completions
 * both run with the mutex released, so either may submit more.
 */
#include "platform/engine/BackgroundWork.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/engine/World.h"

namespace engine::BackgroundWork {

namespace {

struct Job {
  std::function<void()> work;
  std::function<void()> done;
  bool finished = false;
};

class Worker {
 public:
  // The job being run is finished before the join returns; jobs still queued are dropped and their
  // completions are not called.
  ~Worker() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  void Submit(std::function<void()> work, std::function<void()> done) {
    {
      std::lock_guard lock(mutex_);
      // A job without work counts as finished at once. Loop skips such jobs, so otherwise it would
      // block the queue and a waiting Deliver would never return. The test must come before work
      // is moved from.
      const bool nothingToDo = !work;
      jobs_.push_back(std::make_shared<Job>(Job{std::move(work), std::move(done), nothingToDo}));
      // Started by the first Submit, under the lock so that two callers cannot both start it.
      if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
    }
    wake_.notify_all();
  }

  // Completions in submission order: a piece that finished early waits for the ones before it.
  void Deliver(bool waitForAll) {
    std::vector<std::shared_ptr<Job>> ready;  // not a deque: an empty vector allocates nothing
    {
      std::unique_lock lock(mutex_);
      if (waitForAll) finishedSignal_.wait(lock, [&] { return pendingWork_ == 0 && queuedWork() == 0; });
      while (!jobs_.empty() && jobs_.front()->finished) {
        ready.push_back(std::move(jobs_.front()));
        jobs_.pop_front();
      }
    }
    // Work submitted by one of these completions is left for a later call.
    for (auto& job : ready) World::Guard(job->done, "background work");
  }

  // Not guarded by mutex_; the background thread does not read it.
  bool lockstep = true;

 private:
  std::mutex mutex_;
  std::condition_variable wake_, finishedSignal_;
  std::deque<std::shared_ptr<Job>> jobs_;  // submitted, not yet handed over
  int pendingWork_ = 0;                    // being run right now
  bool stopping_ = false;
  std::thread thread_;

  std::size_t queuedWork() const {
    std::size_t n = 0;
    for (const auto& j : jobs_) n += !j->finished;
    return n;
  }

  void Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
      std::shared_ptr<Job> next;
      wake_.wait(lock, [&] {
        if (stopping_) return true;
        for (const auto& j : jobs_)
          if (!j->finished && j->work) return true;
        return false;
      });
      if (stopping_) return;
      for (const auto& j : jobs_)
        if (!j->finished && j->work) {
          next = j;
          break;
        }
      auto work = std::move(next->work);
      next->work = nullptr;
      ++pendingWork_;
      lock.unlock();
      try {
        work();
      } catch (...) {
        // The completion sees the result as the work left it; work reports its own failures.
      }
      lock.lock();
      --pendingWork_;
      // Set under the lock, so a waiting Deliver cannot miss the change between its check and its
      // sleep.
      next->finished = true;
      finishedSignal_.notify_all();
    }
  }
};

Worker& TheWorker() {
  static Worker worker;
  return worker;
}

}  // namespace

void Submit(std::function<void()> work, std::function<void()> done) {
  TheWorker().Submit(std::move(work), std::move(done));
}
void DeliverFinished() { TheWorker().Deliver(TheWorker().lockstep); }
void SetLockstep(bool on) { TheWorker().lockstep = on; }
bool lockstep() { return TheWorker().lockstep; }
void Drain() { TheWorker().Deliver(true); }

}  // namespace engine::BackgroundWork
