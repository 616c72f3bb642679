#pragma once
// Capability lists: which features a model has is decided by whether its name is in a named
// model list. Most lists are keys of section "ParameterSet" of the capability file beside
// the program, some extended by lists compiled into the program; a few capability names are
// answered from lists held only in the program.
#include <QString>
#include <QStringList>

// The capability file under AppFilesPath.
QString CapFile();

// A key's file value followed by its compiled-in list (no separator: both are well-formed
// lists, and a file value without its trailing comma then joins the first compiled-in name).
QString ExtendCapabilityValue(const QString &key, const QString &fileValue);
// Hooks ExtendCapabilityValue into ReadFilesIni's override step for the capability files.
// Called once at start; reads before it see the file values alone.
void InstallCapabilityExtensions();

// Every key of the capability file, then every key with a compiled-in extension that the
// file lacks (keys compared ignoring case, as the file's are).
QStringList CapabilityKeys();
// One key of the capability file, read now through ReadFilesIni (with its extension once
// installed). A missing file, section or key gives the empty list.
QString ReadCapability(const QString &key);
// Full test of the model in ReadCapability(key).
bool CapabilityHolds(const QString &key, const QString &model);

// Answer of a capability query by name: whether it holds and the list used (for logs).
struct FtnAnswer {
    bool holds = false;
    QString list;
};

// Group A: eleven capability names backed by capability-file keys ("FTNNo_X" by "FTN_X"),
// read once by LoadFtnLists when the main window is first shown. Before that, and for a
// name outside the group, the answer is false with an empty list.
void LoadFtnLists();
FtnAnswer HasFtn(const QString &name, const QString &model);
// The group's names in table order.
QStringList FtnNames();

// Group B: the capability holder (TrelVar's FtnVar). Its lists are held in the program, the
// print-text list and four reference values come from the capability file.
class TFTNVar {
public:
    // Filled once when the main window is first shown. In the Mobile_VORN edition the print-
    // text list is compiled in and the four reference values are checked against what the
    // program expects; a difference is reported in the message form (nothing is changed).
    void Fill(const QString &toolType, const QString &oemCo);
    // Full test of the model (the bound printer's base model) in the name's list; false for
    // an unknown name.
    FtnAnswer HasFtnMobile(const QString &name, const QString &model) const;

    QStringList SingleModels; // six compiled-in names
    QString MobileFamilyList; // three of them and two more
    QString Bluetooth_0_SetBTFun = QStringLiteral(",");
    QString WifiSet_0_RestoreFEsc = QStringLiteral(",");
    QString PrintTextList; // models without the print-text button
    QString IsbtnSetArabic;
    QString IsbtnDownloadImages;
    QString Quince_ParameterSetting;
    QString Redbud_ParameterSetting;
};

// The edition whose capability lists are checked against the program's own.
bool IsMobileVornEdition(const QString &toolType, const QString &oemCo);

// Switches set from compiled-in model groups at every printer selection; all off before the
// first one.
struct ModelSwitches {
    bool TwoCommandSetModel = false;
    bool PaperModeQuery = false;
    bool PaperModeFrameOk = false;
    int PaperModeReplyKind = 0; // 0, 1 or 2
    int ExtraFeedCount = 0;     // 0 or 3
    bool ReleasePaperModel = false;
};
// The switches for a row's model name (PrtDefName) and its base model (PrtBasName).
ModelSwitches ModelSwitchesFor(const QString &defName, const QString &basName);
// Sets SelectedModelSwitches; the first step of the catalogue step of every selection.
void ComputeModelSwitches(const QString &defName, const QString &basName);
extern ModelSwitches SelectedModelSwitches;
