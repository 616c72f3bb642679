#pragma once
// Registers the service windows (console, information, status, scan test) with the window
// registry (at start-up).
void RegisterServiceWindows();
