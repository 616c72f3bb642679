#pragma once
// Our real printer library beneath the port layer for the life of the object (tests that talk
// to a virtual printer over loopback or a pseudo-terminal), with a clean port layer before and
// after and adaptive timing.
#include "comm/PrinterLibrary.h"

struct RealPrinterLibraries {
    RealPrinterLibraries();
    ~RealPrinterLibraries();
    RealPrinterLibraries(const RealPrinterLibraries &) = delete;
    RealPrinterLibraries &operator=(const RealPrinterLibraries &) = delete;

    PrinterLibraries previous;
};
