#pragma once
// A launch trace for finding where the time to the first frame goes. Off unless the environment
// variable MIRVAK_STARTUP_TRACE is set: then each mark() writes one line to standard error,
//   mirvak-trace <milliseconds since the process started> <label>
// When the variable holds a real-time clock reading, it is the launcher's own start time in nanoseconds of the
// real-time clock (`date +%s%N`) and the figures count from it; otherwise they count from the
// kernel's start time of the process, which is only as fine as the kernel's tick (10 ms).
//
// Any thread; a mark costs one load when the trace is off.

namespace mirvak::StartupTrace {

bool isOn();
void mark(const char *label);

} // namespace mirvak::StartupTrace
