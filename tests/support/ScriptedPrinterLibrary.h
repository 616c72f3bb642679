#pragma once
// A printer library that records every call and answers from a script, installed beneath
// the port layer's wrappers so the layer's own rules (COM hold, busy retry, dispatch,
// brackets) can be checked call by call.
#include "comm/PrinterLibrary.h"
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <deque>
#include <memory>

class ScriptedPrinterLibrary : public PrinterLibrary {
public:
    explicit ScriptedPrinterLibrary(QString name) : name_(std::move(name)) {}

    // Calls in order, e.g. "PortOpen(COM3,BAUDRATE_9600)", "WriteData(1B 1B 08)",
    // "ReadData(512)", "PortClose", "PrinterCreator(Jasper)", "PrinterDestroy".
    QStringList calls;
    QByteArray written;                 // all bytes written, concatenated
    std::deque<int32_t> openStatuses;   // next PortOpen results (0 when empty)
    std::deque<QByteArray> replies;     // each ReadData/ReadDataEOF takes the next chunk (nothing when empty)
    std::deque<QByteArray> answers;     // as a printer answers: each write puts the next one into replies
    int32_t writeStatus = LibOk;
    int32_t readStatus = LibOk;
    int32_t createStatus = LibOk;
    QByteArray serialNumber;            // TSPL_GetSN
    QByteArray vidPid;                  // GetVidPid

    int32_t PrinterCreator(PrinterHandle *handle, const char16_t *model) override;
    int32_t PrinterDestroy(PrinterHandle *handle) override;
    int32_t PortOpen(PrinterHandle handle, const char16_t *descriptor) override;
    int32_t PortClose(PrinterHandle handle) override;
    int32_t WriteData(PrinterHandle handle, const uint8_t *data, int32_t count) override;
    int32_t ReadData(PrinterHandle handle, uint8_t *buffer, int32_t capacity, int32_t *count) override;
    int32_t ReadDataEOF(PrinterHandle handle, uint8_t *buffer, int32_t offset, int32_t capacity, uint8_t byteA,
                        uint8_t byteB, int32_t *count) override;
    int32_t TSPL_GetSN(PrinterHandle handle, uint8_t *buffer32) override;
    int32_t GetVidPid(uint8_t *buffer64) override;
    int32_t WaitReadable(PrinterHandle handle, int32_t minBytes, int32_t timeoutMs, int32_t *available,
                         const CancelFlag *cancel = nullptr) override;
    int32_t WaitQuietReply(PrinterHandle handle, int32_t firstByteMs, int32_t quietMs, int32_t *available) override;

    // Counts calls whose text starts with prefix.
    int count(const QString &prefix) const;

private:
    int32_t take(uint8_t *buffer, int32_t capacity, int32_t *count);
    QString name_;
    int objects_ = 0;
};

// Installs three scripted libraries for the lifetime of the object and restores the
// previous ones afterwards.
struct ScriptedLibraries {
    ScriptedLibraries();
    ~ScriptedLibraries();
    std::shared_ptr<ScriptedPrinterLibrary> tspl, esc, cpcl;
    PrinterLibraries previous;
};
