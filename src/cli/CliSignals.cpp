#include "cli/CliSignals.h"
#include <csignal>

namespace {

std::atomic<bool> *CancelFlag = nullptr;

void CancelOnSignal(int)
{
    if (CancelFlag)
        *CancelFlag = true;
}

} // namespace

CancelOnInterrupt::CancelOnInterrupt(std::atomic<bool> &flag)
{
    CancelFlag = &flag;
    previous_ = std::signal(SIGINT, CancelOnSignal);
}

CancelOnInterrupt::~CancelOnInterrupt()
{
    std::signal(SIGINT, previous_);
    CancelFlag = nullptr;
}
