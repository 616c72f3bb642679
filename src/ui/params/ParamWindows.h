#pragma once
// Registers the parameter windows with the window registry (at start-up).
void RegisterParameterWindows();
