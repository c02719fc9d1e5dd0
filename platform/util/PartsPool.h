// Threads kept for work a caller cuts into parts that run at once and
// waits for (a large picture's rows copied, a frame's bands drawn): each
// part but the first gets a thread of its own for the whole call, so parts
// may wait for one another (a barrier between drawing steps). The threads
// are started when first needed and kept for the next call, so a frame
// does not pay for starting and ending threads, and they draw at the
// priority of the threads that use them: a kept thread serves only callers
// of its own scheduling priority (nice value), the one it was started with
// by such a caller, since an unprivileged thread cannot raise its own
// priority again once lowered.
#pragma once

#include <functional>

namespace kovren::util {

// Runs part(0) on the calling thread and part(1) ... part(parts - 1) each
// on a kept thread, all at once, and returns when every part has ended.
// The first exception a part throws is thrown again here after all parts
// have ended. parts <= 1 runs part(0) alone (nothing for parts <= 0).
void RunPartsAtOnce(int parts, const std::function<void(int)>& part);

// The threads kept so far (started and not ended), for tests and figures.
int KeptPartThreads();

}  // namespace kovren::util
