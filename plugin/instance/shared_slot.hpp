#pragma once
// A shared pointer that one thread replaces while others take copies of it. Each load hands out
// its own reference, so a replacement never frees an object a reader still uses. A short lock
// instead of std::atomic<std::shared_ptr>, whose lock bit the thread checker cannot see.

#include <memory>
#include <mutex>

template <class T>
class SharedSlot {
public:
    std::shared_ptr<T> load() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return value_;
    }
    void store(std::shared_ptr<T> value) {
        std::lock_guard<std::mutex> lock(mutex_);
        value_.swap(value);
        // The previous object is released here, outside the lock, when `value` goes.
    }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<T> value_;
};
