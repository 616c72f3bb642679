#pragma once
// What selecting a printer row does apart from widgets: the names it resolves to, the binding
// of the connection object, and which function buttons the main window shows and where.
// The visibility and slot rules are plain functions of their inputs so a table of models can
// check them without a window.
#include "session/ModelSession.h"
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// Resolves the row's model (base model, map model, catalogue step) and binds the connection
// object to the row's port: descriptor, port type, TSPL object, protocol object, handle.
// A failed printer-object creation is reported by the binding itself and binding goes on.
SelectedModel SelectPrinter(const QString &rowModel, const QString &portWord, const QString &descriptor,
                            const QString &versionKey);

// Full test of a model in a capability key of section "ParameterSet".
using CapabilityTest = std::function<bool(const QString &key, const QString &model)>;

// Everything the visibility of the function buttons depends on.
struct ButtonInputs {
    QString defName;         // the row's model (PrtDefName)
    QString basName;         // the base model (PrtBasName)
    QString descriptor;      // CurPortDescriptor after binding
    int frontLearnMode = 0;  // function object: 1 show, 2 hide, else the lists decide
    int commandTestMode = 0; // function object: 1 show, 2 hide, else the lists decide
    bool developerMode = false;
    QString noTextPrintModels; // the capability holder's list of models without text printing
    CapabilityTest capability;
};

// The inputs of the bound printer: function object flags, CurPortDescriptor, developer mode,
// the capability holder and the capability file.
ButtonInputs BoundButtonInputs(const SelectedModel &model);

// The function buttons in the order they take slots (objectNames). In developer mode
// "btnAdvancedSettings" is placed once more at the end of its turn, so for a listed model it
// appears twice and its first slot stays empty.
QStringList VisibleFunctionButtons(const ButtonInputs &inputs);

// All 21 function buttons in placement order.
const QStringList &FunctionButtonNames();

struct ButtonSlot {
    QString button;
    int row = 0;
    int column = 0; // 0 left, 1 right
};
struct ButtonSlotLayout {
    std::vector<ButtonSlot> buttons; // each shown button once, at its last placement
    int placed = 0;                  // slots taken, empty ones included
    int rows = 0;                    // ceil(placed / 2)
};
// Two columns filled left to right, row by row.
ButtonSlotLayout ButtonSlots(const QStringList &placements);
// Top-left corner of slot n on the function page.
QPoint SlotPosition(int slot, QSize buttonSize);

// The system-options tab is hidden for some models.
bool ShowSysParaTab(const QString &basName);
// Firmware button: shown except on serial ports, where only some models update.
bool ShowFirmwareButton(const QString &defName, const QString &descriptor);
// Batch update button: only network printers of its models.
bool ShowBatchUpdateButton(const QString &defName, const QString &descriptor);
