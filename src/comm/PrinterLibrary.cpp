/*
 * Keeps the three library instances behind one mutex. The accessors return whichever instance is
 * installed at that moment. InstallPrinterLibraries swaps a new set in under the same lock and
 * returns the old set.
 */
#include "comm/PrinterLibrary.h"
#include "comm/PortPrinterLibrary.h"
#include <mutex>

namespace {

std::mutex installMutex;

PrinterLibraries &Installed()
{
    // The default set is built on first use: one PortPrinterLibrary per family, differing only in
    // name.
    static PrinterLibraries libraries{std::make_shared<PortPrinterLibrary>(QStringLiteral("TSPL")),
                                      std::make_shared<PortPrinterLibrary>(QStringLiteral("ESC")),
                                      std::make_shared<PortPrinterLibrary>(QStringLiteral("CPCL"))};
    return libraries;
}

PrinterLibrary &Current(std::shared_ptr<PrinterLibrary> PrinterLibraries::*which)
{
    const std::lock_guard<std::mutex> lock(installMutex);
    // The reference outlives the lock. A replaced instance stays alive only while something, such
    // as the set returned by the install, still holds it.
    return *(Installed().*which);
}

} // namespace

PrinterLibrary &TsplLibrary()
{
    return Current(&PrinterLibraries::tspl);
}

PrinterLibrary &EscLibrary()
{
    return Current(&PrinterLibraries::esc);
}

PrinterLibrary &CpclLibrary()
{
    return Current(&PrinterLibraries::cpcl);
}

PrinterLibraries InstallPrinterLibraries(PrinterLibraries libs)
{
    const std::lock_guard<std::mutex> lock(installMutex);
    std::swap(Installed(), libs);
    return libs;
}
