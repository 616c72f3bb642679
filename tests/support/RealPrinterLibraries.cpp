/*
 * The constructor installs port libraries for TSPL, ESC and CPCL, keeps the set they replace,
 * resets the port layer and picks adaptive timing. The destructor closes the TSPL port, resets the
 * layer and puts the kept set back.
 */
#include "support/RealPrinterLibraries.h"
#include "comm/PortPrinterLibrary.h"
#include "comm/mdlPrinterLib.h"
#include "comm/mdlPrinterLib_TSPL.h"
#include "core/Pause.h"

RealPrinterLibraries::RealPrinterLibraries()
{
    previous = InstallPrinterLibraries({std::make_shared<PortPrinterLibrary>("TSPL"),
                                        std::make_shared<PortPrinterLibrary>("ESC"),
                                        std::make_shared<PortPrinterLibrary>("CPCL")});
    PortLayerResetForTests();
    SetTimingMode(TimingMode::Adaptive);
}

RealPrinterLibraries::~RealPrinterLibraries()
{
    Tspl_PortClose();
    PortLayerResetForTests();
    InstallPrinterLibraries(previous);
}
