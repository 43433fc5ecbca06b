#pragma once
// Durable file rewrites (Files::WriteAtomic) kept off the frame. In the background mode (the game
// turns it on) a write is queued for one writer thread and Write returns at once; the outcome is
// handed back on the main thread by Deliver (frame step 4) or Flush, in the order the writes were
// asked for. Writes of one file reach the disk in that order; when a file has several writes
// waiting, only the latest data is written and each of them gets that write's outcome. Without
// the background mode (tools, tests) Write writes before it returns, as WriteAtomic does.
//
// The trace line "file" of a write is held in its place until the data is on the disk (Trace::Hold),
// so a trace says a file is written only once it is, and keeps the same order whatever the disk's
// speed. Callers that trace their own outcome hold their lines the same way.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace engine::DurableWriter {

// Runs on the main thread once the write has ended; error says why when ok is false.
using Done = std::function<void(bool ok, const std::string& error)>;

// The outcome when the write was made before returning (done has run then too); nullopt when it
// is queued.
std::optional<bool> Write(const std::filesystem::path& path, std::string data, Done done = {});

// Hands the writes asked for since the last call to the thread, and runs the outcomes of the
// writes that have ended (main thread, frame step 4; free when there is nothing to do). A file's
// writes asked for before it in one frame make one write: its latest data.
void Deliver();
// Waits for every queued write to end and runs the outcomes (quitting, tests). With a persist
// stage the files are written when it returns, and the outcomes still being persisted come with
// a later Deliver.
void Flush();

// A last stage after the file system, where a written file is not yet kept: a page's files live
// in memory until they are copied to the browser's storage. Deliver starts it on the main thread
// for the writes that have reached the file system; it calls done on the main thread (at once or
// later) and only then are those writes' outcomes handed back, its failure failing them. One
// runs at a time: writes that reach the file system meanwhile wait for the next. Empty (the
// desktop): a write's outcome is the file system's. Set before the first write.
using Persist = std::function<void(std::function<void(bool ok, const std::string& error)> done)>;
void SetPersist(Persist persist);

// Writes asked for whose outcomes have not been handed back yet.
std::size_t pending();

// On: writes go to the writer thread. Turning it off flushes first.
void SetBackground(bool on);
bool background();

// The rewrites made so far, at once or by the thread (benchmarks, tests).
std::uint64_t writesMade();

}  // namespace engine::DurableWriter
