// The main thread's task queue. All timers, sensor parsing and painting run
// on the main thread; worker threads reach it only through this queue (or
// through posted window messages, which the GUI layer delivers the same way).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace kovren::util {

class Event;

namespace MainThread {

// Marks the calling thread as the main thread. By default the main thread is
// the one that ran the program's static initialisation.
void SetCurrentAsMain();
bool IsCurrent();

// Queues a task to run on the main thread, in posting order. Any thread.
void Post(std::function<void()> task);

// Runs the tasks queued so far (not those they queue in turn); returns how
// many ran. Main thread only. A task's exception is caught and reported on
// the diagnostic output; the remaining tasks still run.
size_t Drain();

// Number of tasks waiting.
size_t Pending();

// Called (on the posting thread) after every Post, so an event loop can wake
// up and call Drain. The GUI layer installs it; null removes it.
void SetWakeHandler(std::function<void()> wake);

// Auto-reset event set on every Post; waits that must keep serving the main
// thread's queue wait on it beside their own event.
Event& QueueSignal();

// Runs `task` on the main thread and returns when it has run. On the main
// thread it runs at once. Any exception of the task is rethrown to the
// caller.
void Synchronize(const std::function<void()>& task);

// Waits up to timeoutMs for `e`, draining the queue meanwhile when called on
// the main thread (so that Synchronize calls of the awaited thread can
// complete). Returns WAIT_OBJECT_0 or WAIT_TIMEOUT.
uint32_t WaitServing(Event& e, uint32_t timeoutMs);

}  // namespace MainThread
}  // namespace kovren::util
