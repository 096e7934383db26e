/*
 * Runs a worker's steps on the interface thread and makes the worker wait for them. Call queues a
 * shared Task, calls the wake-up hook, then waits until the task is done. RunPending takes tasks
 * in order and marks each one started under the same mutex. That is why a caller that still sees
 * started as false can remove its task knowing it will never run.
 */
#include "core/InterfaceCalls.h"

#include <algorithm>
#include <chrono>

namespace nvx {

bool InterfaceCalls::Call(std::function<void()> step, const std::function<bool()>& cancelled)
{
    // Queuing here would wait forever, since only this thread runs RunPending.
    if (std::this_thread::get_id() == owner_) {
        step();
        return true;
    }
    auto task = std::make_shared<Task>();
    task->step = std::move(step);
    std::function<void()> wakeUp;
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(task);
        wakeUp = wakeUp_;
    }
    // Called after the lock is released, so a hook that calls back into this object does not block
    // on mutex_.
    if (wakeUp)
        wakeUp();
    std::unique_lock lock(mutex_);
    while (!task->done) {
        if (!task->started && cancelled && cancelled()) {
            tasks_.erase(std::remove(tasks_.begin(), tasks_.end(), task), tasks_.end());
            return false;
        }
        // A timed wait, because cancelled() has to be polled: nothing signals a stop request.
        finished_.wait_for(lock, std::chrono::milliseconds(10));
    }
    return true;
}

void InterfaceCalls::RunPending()
{
    for (;;) {
        std::shared_ptr<Task> task;
        std::function<void()> settle;
        {
            std::lock_guard lock(mutex_);
            if (tasks_.empty())
                return;
            task = tasks_.front();
            tasks_.pop_front();
            task->started = true;
            settle = settle_;
        }
        try {
            // Taken after the step: whatever the worker queued before handing it over is there.
            if (settle)
                settle();
            task->step();
        } catch (...) {
            // The caller only waits for the step; an interface failure must not strand it.
        }
        {
            std::lock_guard lock(mutex_);
            // Set under the lock so the waiting Call cannot test done and then miss the notify.
            task->done = true;
        }
        finished_.notify_all();
    }
}

void InterfaceCalls::SetWakeUp(std::function<void()> wakeUp)
{
    std::lock_guard lock(mutex_);
    wakeUp_ = std::move(wakeUp);
}

void InterfaceCalls::SetSettling(std::function<void()> settle)
{
    std::lock_guard lock(mutex_);
    settle_ = std::move(settle);
}

}  // namespace nvx
