#pragma once

#include <functional>
#include <future>

// The threads that read text: a fixed set that lives as long as the application object,
// so that the recognizer engines each of them makes on first use
// (TesseractEngine::forThisThread) are made once and kept warm, instead of once per
// short-lived pool thread. Pages are read side by side on them; the callers still
// recognize one page after the other where they need that order.
namespace ReaderThreads {

// How many readings run at once: the machine's processor count, at most 4.
// Each thread keeps its own engines, some 150 MB with the second model: with eight of
// them a scan of 40 pages took 1.9 GB.
int count();

// Starts `job` on a reader thread and returns at once: on the one that became free last
// (likeliest to have its engines made), else on a new one, else when one is free. The
// future is ready when the job has ended, its thread already free again, and holds what it
// threw. Not to be waited for on a reader thread itself (a job that waits for jobs would
// wait for ever once all threads wait).
std::future<void> start(std::function<void()> job);

} // namespace ReaderThreads
