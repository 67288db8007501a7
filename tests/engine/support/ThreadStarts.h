#pragma once

namespace testing {

// How many threads the process has started through pthread_create (std::thread, QThread,
// Qt's and OpenCV's pools) since it began. The engine tests' executable counts them by
// standing in for pthread_create.
int threadsStarted();

// Starts every reader thread (ReaderThreads), each of them at once, and waits until all of
// them are free again. They never end.
void startEveryReaderThread();

} // namespace testing
