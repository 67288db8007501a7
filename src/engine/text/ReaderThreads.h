#pragma once

#include <functional>
#include <future>
#include <vector>

// The threads that read text: a fixed set that lives as long as the process, so that
// the recognizer engines each of them makes on first use (TesseractEngine::forThisThread)
// are made once and kept warm, instead of once per short-lived pool thread. Pages, or
// parts of them, are read side by side on them; the callers still recognize one page
// after the other where they need that order.
namespace ReaderThreads {

// How many readings run at once: the machine's processor count, at most 4.
// Each thread keeps its own engines, some 150 MB with the second model: with eight of
// them a scan of 40 pages took 1.9 GB.
int count();

// Runs every job on the reader threads, at most count() at once, and returns when all
// have ended. Rethrows the first exception a job threw (by the jobs' order), after all
// have ended. Any thread but a reader thread itself (a job that waits for jobs would
// wait for ever once all threads wait).
void runAll(const std::vector<std::function<void()>>& jobs);

// Starts `job` on a reader thread and returns at once; the future is ready when the job
// has ended and holds what it threw. Waiting for it is bound by the same rule as runAll.
std::future<void> start(std::function<void()> job);

} // namespace ReaderThreads
