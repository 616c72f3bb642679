#include "cli/CliSignals.h"
#include <csignal>

namespace {

CancelFlag *InterruptedFlag = nullptr;

// Raising a flag is safe in a signal handler, and it wakes the transfer's waits at once.
void CancelOnSignal(int)
{
    if (InterruptedFlag)
        InterruptedFlag->raise();
}

} // namespace

CancelOnInterrupt::CancelOnInterrupt(CancelFlag &flag)
{
    InterruptedFlag = &flag;
    previous_ = std::signal(SIGINT, CancelOnSignal);
}

CancelOnInterrupt::~CancelOnInterrupt()
{
    std::signal(SIGINT, previous_);
    InterruptedFlag = nullptr;
}
