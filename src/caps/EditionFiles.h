#pragma once
// The edition's configuration files: Option.ini (tool type and edition key), the protocol
// model lists of ProtocolType.ini combined with the edition's own lists, and the company
// model list; and the run's edition built from the compiled-in edition data.
#include "core/OemClass.h"
#include <QString>
#include <QStringList>
#include <memory>

// Reads "ToolType" and "OemCo" of section "Option" of Option.ini into the process-wide
// ToolType and OemCo. A missing file or key leaves OemCo empty and the tool type at the
// build default ("Label" for the label build, "Mobile" for the mobile build).
void ReadOptionIni();

// The edition for a tool type and edition key, with the compiled-in model data, the
// programmer role and the diagnostic-display marker of this run.
std::unique_ptr<TOemClass> CreateEdition(const QString &toolType, const QString &oemCo);

// The four protocol model lists: which models speak which command language.
struct ProtocolModelLists {
    QString tspl;
    QString cpcl;
    QString esc;
    QString zpl;
};
// Reads ProtocolType.ini, section "Protocol", keys "TSPL", "CPCL", "ESC", "ZPL" and
// combines each with the edition's list by the edition's mode for that language.
ProtocolModelLists ReadProtocolModelLists(const TOemClass &oem);
// Built once when the main window is first shown; empty before.
extern ProtocolModelLists ProtocolLists;
void LoadProtocolModelLists(const TOemClass &oem);

// The printer dialog's model names for the edition (CompanyPrinterList_Label.txt and/or
// the edition's own names).
QStringList CompanyModelList(const TOemClass &oem);
