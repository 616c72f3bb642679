#pragma once
// Closing a window while its transfer runs, the same in every transfer window: a printer cut
// off in the middle of firmware or a file may need it again, so the user decides.
#include <functional>

// True when the window may close. Nothing running: true at once. Otherwise the user is asked
// whether to stop the transfer; yes runs stop (which ends it between packets and closes the
// port), says that it was stopped and returns true; no returns false and the transfer goes on.
bool MayCloseDuringTransfer(bool running, const std::function<void()> &stop);
