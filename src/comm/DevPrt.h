#pragma once
// The connection object of the bound printer (TDevNewPrt, held by TrelVar as CurPrt) and
// the printer objects it owns: one printer library behind virtual operations each.
#include "comm/PrinterLibWrapper.h"
#include "comm/PrinterLibrary.h"
#include <QByteArray>
#include <QString>
#include <memory>

// A record of one byte and two 8-bit texts that the printer objects of the maker's family
// carried; no operation reads it.
struct TDevData {
    uint8_t kind = 0;
    QByteArray first;
    QByteArray second;
};

// One printer library behind the operations the connection object uses. The families differ
// in their library and protocol code only; the TSPL one also retries a busy open.
class TDevBasePrt {
public:
    virtual ~TDevBasePrt() = default;
    TDevBasePrt(const TDevBasePrt &) = delete;
    TDevBasePrt &operator=(const TDevBasePrt &) = delete;

    QString modelName;    // base model of the bound printer
    QString libModelName; // model name after the printer-map lookup
    int32_t protocolCode() const { return protocolCode_; }
    PrinterHandle handle() const { return port_.handle(); }

    virtual void SetHandle(PrinterHandle handle);
    virtual void PortClose();
    // LibNoPrinterObject (-6) without calling the library while the handle is null.
    virtual int32_t PortOpen(const QString &descriptor);
    virtual int32_t WriteData(const uint8_t *data, int32_t count);
    virtual int32_t ReadData(uint8_t *buffer, int32_t capacity, int32_t *count);
    virtual int32_t ReadDataEOF(uint8_t *buffer, int32_t offset, int32_t capacity, uint8_t byteA, uint8_t byteB,
                                int32_t *count);
    // Drops what is waiting, within the port layer's drain budget.
    DrainResult DrainWaiting();
    // PrinterLibWrapper::awaitQuietReply on the object's handle.
    int32_t AwaitQuietReply(int firstByteMs, int quietMs);

protected:
    TDevBasePrt(int32_t protocolCode, PrinterLibrary &(*library)()) : port_(library), protocolCode_(protocolCode) {}
    // The object's own handle on its library: the same calls as the process-wide wrappers.
    PrinterLibWrapper port_;

private:
    int32_t protocolCode_;
};

class TDevBaseEscPrt : public TDevBasePrt {
public:
    TDevBaseEscPrt();
};

class TDevBaseTsplTscPrt : public TDevBasePrt {
public:
    TDevBaseTsplTscPrt();
    // A busy port (5) is closed and opened once more.
    int32_t PortOpen(const QString &descriptor) override;
};

class TDevBaseCpclPrt : public TDevBasePrt {
public:
    TDevBaseCpclPrt();
};

class TDevNewPrt {
public:
    // Port-type word to code: "USB" 1, "COM" 2, "LPT" 3, "NET" 4, anything else 0.
    static int32_t PortTypeCode(const QString &portTypeWord);

    // Replaces the printer object: ESC for 0, CPCL for 3, TSPL for anything else. A port
    // this object still holds open is closed first, so Open cannot trust a stale flag.
    void SetProtocol(int protocolCode);
    // Opens with the object's descriptor unless already open. A status other than 0 gives
    // false, with the open-failure box when showBox is set.
    bool Open(bool showBox);
    void Close();
    // Drops what is waiting when it starts, within a byte and time budget, so a printer that
    // keeps sending cannot hold it.
    void Drain();
    // Writes the key-value "do" line of the action; true when the write failed.
    bool SendDo(const QString &action);
    // SendDo between Open (with its box) and Close when bracket is set; true on failure
    // (a failed open sends nothing).
    bool DoAction(bool bracket, const QString &action);

    // Binding the selected printer, in this order: CurPortDescriptor and the port type; a
    // new process-wide TSPL printer object (model word "Jasper"; a failure shows
    // "_Err_CreatePrinter" + ":" + status and binding goes on); the printer object of
    // ProtocolType with the base model and the printer-map model names; the descriptor; the
    // handle of ProtocolType's library.
    void BindPrinter(const QString &descriptor, const QString &portTypeWord, const QString &baseModelName,
                     const QString &mapModelName);

    TDevBasePrt *basePrt() const { return base_.get(); } // null until the first bind
    int32_t portTypeCode() const { return portTypeCode_; }
    QString portTypeWord() const { return portTypeWord_; }
    QString descriptor() const { return descriptor_; }
    bool isOpen() const { return open_; }
    int32_t lastOpenStatus() const { return lastOpenStatus_; }

private:
    std::unique_ptr<TDevBasePrt> base_;
    int32_t portTypeCode_ = 1;
    QString portTypeWord_;
    bool open_ = false;
    QString descriptor_ = QStringLiteral("USB");
    int32_t lastOpenStatus_ = LibOk;
};
