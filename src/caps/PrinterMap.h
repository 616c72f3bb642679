#pragma once
// Name resolution of a printer row: the base model the program treats it as (PrtBasName),
// the library model name the printer library knows it by (the printer map), and the
// tool-version manager the printer-list dialog keeps for a model.
#include "caps/UsbIdentity.h"
#include "core/OemClass.h"
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// One tool-version entry with its description.
struct TObj_Ult_PrtVerOfToolA {
    QString Key;
    QString Name;
    QString Description;
};

// An ordered list of tool-version entries that owns them.
class TObj_Ult_PrtVerOfToolMg {
public:
    void Clear() { records_.clear(); }
    void Add(TObj_Ult_PrtVerOfToolA record) { records_.push_back(std::move(record)); }
    const std::vector<TObj_Ult_PrtVerOfToolA> &Records() const { return records_; }

private:
    std::vector<TObj_Ult_PrtVerOfToolA> records_;
};

// The command library's name transforms (TransformModelName, TransformMapModelName). The
// library lives above caps; it installs them when loaded. An empty member behaves as the
// absent library: no replacement name, and the map name unchanged.
struct CommandLibraryTransforms {
    // The replacement name when the library answers true, nullopt otherwise.
    std::function<std::optional<QString>(const QString &name)> transformModelName = {};
    std::function<QString(const QString &name)> transformMapModelName = {};
};
void SetCommandLibraryTransforms(CommandLibraryTransforms transforms);

struct BaseModelResolution {
    QString baseName;        // PrtBasName
    QString identityShown;   // the identity the USB check found, empty when none
    QString displayIdentity; // the function object's two identities joined by ",", or empty
};

// Resolves a printer row (its model name PrtDefName and tool-version key): selects the
// model's function object and assigns its switches, applies the command library's name
// transform (unless the row is in the keep list), then the first of: the tool-version name,
// a typed temporary identity (blank: skipped), the USB identity check. Without any, the name
// reached so far; rows of the keep-own-name model keep the row's name.
BaseModelResolution ResolveBaseModel(const QString &modelName, const QString &versionKey,
                                     const QString &temporaryIdentity, const UsbIdentityLister &listUsbIdentities);
// The base model ResolveBaseModel gives, worked out on a function object of its own: the
// current function object and its switches stay as they are.
QString BaseModelOf(const QString &modelName, const UsbIdentityLister &listUsbIdentities);

// The library model name used when nothing maps a model (label tool type).
inline const QString DefaultLibraryModel = QStringLiteral("Jasper");

// The printer map file under AppFilesPath.
QString PrinterMapFile();

// The library model name of a model, by the edition's MapMode: 0 the printer map file only,
// 1 the edition's map only, 2 the file first, then the edition's map (an edition that does
// not map the model then gives the model's own name). Unmapped names then try the built-in
// "Pine" group and TASetFtnA.MapName; the command library's map transform is applied last.
// For the label tool type an empty result gives defaultName.
QString MapModel(const QString &model, const QString &defaultName, const TOemClass &edition);

// Creates a TSPL printer object for a library model name and destroys it again; the library
// status of the create (0 = success).
using TsplCreateCheck = std::function<int32_t(const QString &libraryModel)>;

struct PrinterMapCheck {
    bool ok = true;
    QString text; // "TSPL ERR(CRT ERR)" when the create failed
};
// When a "Map" value of the printer map file is "Sumac", checks that the printer library can
// create that model (through the command library's map transform).
PrinterMapCheck CheckPrinterMap(const TsplCreateCheck &createTsplPrinter);
