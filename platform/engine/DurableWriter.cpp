#include "platform/engine/DurableWriter.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/engine/Files.h"
#include "platform/engine/Trace.h"
#include "platform/engine/World.h"

namespace engine::DurableWriter {

namespace {

struct Request {
  bool released = false;  // handed to the thread (the frame that asked for it has reached step 4)
  std::filesystem::path path;
  std::string data;
  std::vector<std::uint64_t> writes;  // every write this one carries (the latest data wins)
};

// A write's outcome, handed back in the order the writes were asked for.
struct Answer {
  Done done;
  bool written = false;     // the file system's part is over (ok, error say how)
  bool persisting = false;  // in the persist stage that is running
  bool ended = false, ok = false;
  std::string error;
};

class Writer {
 public:
  ~Writer() {
    // What is queued still reaches the disk when the program ends without a Flush; only the
    // outcomes are not handed back then.
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  void Queue(const std::filesystem::path& path, std::string data, Done done) {
    {
      std::lock_guard lock(mutex_);
      // A write of the same file that has not begun yet takes the newer data; one that is being
      // written ends first, so the file's order holds.
      const std::uint64_t write = firstAnswer_ + answers_.size();
      answers_.push_back({std::move(done), false, false, false, false, {}});
      Request* same = nullptr;
      for (Request& r : waiting_)
        if (r.path == path) same = &r;
      if (same) {
        same->data = std::move(data);
      } else {
        waiting_.push_back({false, path, std::move(data), {}});
        same = &waiting_.back();
      }
      same->writes.push_back(write);
      if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
    }
    unreleased_ = true;
  }

  void Deliver() {
    if (unreleased_) {
      {
        std::lock_guard lock(mutex_);
        for (Request& r : waiting_) r.released = true;
      }
      unreleased_ = false;
      wake_.notify_all();
    }
    if (!anyEnded_.load(std::memory_order_acquire)) return;
    std::vector<Answer> ready;  // a write that ended early waits for the ones asked for before it
    Persist persist;            // started for the writes just written, when there is a stage
    {
      std::lock_guard lock(mutex_);
      anyEnded_.store(false, std::memory_order_relaxed);
      if (persist_ && !persisting_) {
        for (Answer& a : answers_) {
          if (!a.written || a.ended || a.persisting) continue;
          if (a.ok)
            a.persisting = persisting_ = true;
          else
            a.ended = true;  // nothing was written to keep
        }
        if (persisting_) persist = persist_;
      }
      while (!answers_.empty() && answers_.front().ended) {
        ready.push_back(std::move(answers_.front()));
        answers_.pop_front();
        ++firstAnswer_;
      }
    }
    if (persist) persist([this](bool ok, const std::string& error) { Persisted(ok, error); });
    for (Answer& a : ready)
      if (a.done) World::Guard([&] { a.done(a.ok, a.error); }, "file write");
  }

  void SetPersist(Persist persist) {
    std::lock_guard lock(mutex_);
    persist_ = std::move(persist);
  }

  std::size_t Pending() {
    std::lock_guard lock(mutex_);
    return answers_.size();
  }

  void Flush() {
    Deliver();  // hands over what this frame asked for
    {
      std::unique_lock lock(mutex_);
      idle_.wait(lock, [&] { return waiting_.empty() && !busy_; });
    }
    Deliver();
  }

  bool background = false;
  std::atomic<std::uint64_t> writesMade_{0};

 private:
  void Loop() {
    std::unique_lock lock(mutex_);
    while (true) {
      wake_.wait(lock, [&] { return stopping_ || (!waiting_.empty() && waiting_.front().released); });
      if (waiting_.empty()) return;  // stopping, and nothing left to write
      Request r = std::move(waiting_.front());
      waiting_.pop_front();
      busy_ = true;
      lock.unlock();
      std::string error;
      const bool ok = Files::WriteAtomicUntraced(r.path, r.data, &error);
      writesMade_.fetch_add(1, std::memory_order_relaxed);
      lock.lock();
      for (const std::uint64_t write : r.writes) {
        Answer& a = answers_[write - firstAnswer_];
        a.written = true;
        a.ended = !persist_;
        a.ok = ok;
        a.error = error;
      }
      anyEnded_.store(true, std::memory_order_release);
      busy_ = false;
      idle_.notify_all();
    }
  }

  // The persist stage's end: its writes are over, and the ones written meanwhile can go next.
  void Persisted(bool ok, const std::string& error) {
    std::lock_guard lock(mutex_);
    for (Answer& a : answers_) {
      if (!a.persisting) continue;
      a.persisting = false;
      a.ended = true;
      a.ok = ok;
      if (!ok) a.error = error;
    }
    persisting_ = false;
    anyEnded_.store(true, std::memory_order_release);
  }

  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<Request> waiting_;    // not begun yet, oldest first; at most one per file
  std::deque<Answer> answers_;     // of the writes not handed back yet, oldest first
  std::uint64_t firstAnswer_ = 0;  // the number of answers_.front()
  std::atomic<bool> anyEnded_{false};
  bool busy_ = false, stopping_ = false;
  Persist persist_;
  bool persisting_ = false;
  bool unreleased_ = false;  // main thread only
  std::thread thread_;
};

Writer& TheWriter() {
  static Writer writer;
  return writer;
}

}  // namespace

std::optional<bool> Write(const std::filesystem::path& path, std::string data, Done done) {
  const Trace::Ticket line = Trace::Hold("file", {{"path", path.string()}, {"bytes", data.size()}});
  Done settle = [line, done = std::move(done)](bool ok, const std::string& error) {
    if (ok)
      Trace::Settle(line);
    else
      Trace::Drop(line);
    if (done) done(ok, error);
  };
  if (TheWriter().background) {
    TheWriter().Queue(path, std::move(data), std::move(settle));
    return std::nullopt;
  }
  std::string error;
  const bool ok = Files::WriteAtomicUntraced(path, data, &error);
  TheWriter().writesMade_.fetch_add(1, std::memory_order_relaxed);
  settle(ok, error);
  return ok;
}

void Deliver() { TheWriter().Deliver(); }

void Flush() { TheWriter().Flush(); }

std::uint64_t writesMade() { return TheWriter().writesMade_.load(std::memory_order_relaxed); }

void SetBackground(bool on) {
  if (!on) Flush();
  TheWriter().background = on;
}

bool background() { return TheWriter().background; }

void SetPersist(Persist persist) { TheWriter().SetPersist(std::move(persist)); }

std::size_t pending() { return TheWriter().Pending(); }

}  // namespace engine::DurableWriter
