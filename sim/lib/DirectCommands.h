#pragma once
// The stored-file commands of the printers' own languages: TSPL (DOWNLOAD, ~!F, KILL, RUN),
// ZPL (~DG, ~DS, and ^XA ... ^XZ jobs that list, delete or recall files) and DPL (SOH D
// store commands, STX W directories, STX x deletes) in each of the three sets of DPL control
// characters.
#include "lib/WireParser.h"

namespace sim {

// Listings a ListFiles command asks for (its first argument).
inline constexpr char ListingTspl[] = "tspl";       // every flash file
inline constexpr char ListingZplGraphics[] = "zpl:GRF";
inline constexpr char ListingZplFonts[] = "zpl:FNT";
inline constexpr char ListingDplGraphics[] = "dpl:G";
inline constexpr char ListingDplFonts[] = "dpl:F";

struct DirectParse {
    enum State { NoMatch, NeedMore, Done } state = NoMatch;
    Command command;
    qsizetype used = 0;
};

bool canStartDirectCommand(char byte);
DirectParse parseDirectCommand(QByteArrayView input);

// The kind a TSPL file is kept as, by its extension: .BMP pictures, .BAS templates, fonts
// otherwise.
QByteArray tsplKindOf(const QByteArray &name);

} // namespace sim
