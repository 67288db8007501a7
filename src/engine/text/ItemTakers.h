#pragma once

#include "engine/text/TesseractEngine.h"

#include <QtGlobal>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>

// What the reader threads that take the items of one piece of work side by side share
// (e.g. a page's lines): which item is next, how many are left, how many threads may still take
// them, and what failed. A thread that cannot make its engine takes none; the others read them.
class ItemTakers {
public:
    // `items` to read by up to `takers` threads.
    void expect(qsizetype items, int takers);

    // The calling thread's engine from `engineOf`; none when it cannot be made, and the
    // thread then takes no items.
    TesseractEngine* engine(const std::function<TesseractEngine&()>& engineOf);

    // Reads items with `read(item)`, each the next that no thread has taken, until none is
    // left or `stop` is set; what `read` throws is the item's failure. Then the calling
    // thread takes no more.
    void take(const std::function<void(qsizetype)>& read, const std::atomic<bool>* stop = nullptr);

    // Waits until every item is read, or no thread can read them. Throws the first failure
    // of an item, or why no thread could make its engine.
    void wait();

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    qsizetype items_ = 0;
    std::atomic<qsizetype> next_{0};
    qsizetype left_ = 0;
    int takers_ = 0;
    std::exception_ptr failure_;
    std::exception_ptr noEngine_;
};
