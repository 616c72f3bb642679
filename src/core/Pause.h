#pragma once
// All waits of the program. On the GUI thread a pause keeps the event loop running so
// windows keep painting; elsewhere it sleeps. Tests may install a faster clock.
#include <chrono>
#include <functional>

enum class TimingMode { Adaptive, Strict };

// Process-wide timing mode (Option.ini [Timing] Mode=Strict selects Strict).
TimingMode CurrentTimingMode();
void SetTimingMode(TimingMode mode);

// Waits ms milliseconds (scaled by the installed clock factor).
void Pause(int ms);

// Waits until done() is true or ms milliseconds have passed, checking every step ms.
// Returns done() at the end.
bool WaitFor(const std::function<bool()> &done, int ms, int stepMs = 2);

// Monotonic milliseconds since an arbitrary start.
long long NowMs();

// Tests: every pause and wait lasts ms * factor (1.0 = real time).
void SetPauseScale(double factor);
