#pragma once
// Ctrl+C during a long transfer: the transfer's cancel flag is set, the worker stops before
// its next packet and the command ends with its port closed.
#include "core/Pause.h"

// Sets flag on SIGINT for the life of the object (one at a time).
class CancelOnInterrupt {
public:
    explicit CancelOnInterrupt(CancelFlag &flag);
    ~CancelOnInterrupt();
    CancelOnInterrupt(const CancelOnInterrupt &) = delete;
    CancelOnInterrupt &operator=(const CancelOnInterrupt &) = delete;

private:
    void (*previous_)(int) = nullptr;
};
