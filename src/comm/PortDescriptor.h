#pragma once
// Port descriptors: the text that says where a printer is reached, as stored in the printer
// list and passed unchanged to the printer library, and what our library makes of it.
#include <QString>
#include <cstdint>

// A descriptor that names a serial port: contains "COM" or ",BAUDRATE_".
bool IsSerialDescriptor(const QString &descriptor);
// The descriptor of the USB port: "USB".
bool IsUsbDescriptor(const QString &descriptor);

enum class PortKind { Network, Serial, Parallel, Usb };

struct PortTarget {
    PortKind kind = PortKind::Usb;
    QString host;         // Network: dotted IPv4 address
    uint16_t tcpPort = 0; // Network
    QString devicePath;   // Serial, Parallel, Usb
    int baud = 0;         // Serial
};

// LibOk with the target filled, or LibBadDescriptor (LibNoDevice for "USB" when no USB
// printer device exists).
int32_t ParsePortDescriptor(const QString &descriptor, PortTarget *target);
// The device a printer's port holds while in use: printers on one serial, parallel or USB
// device must not be used at once. Empty for a network printer; the descriptor itself when it
// does not parse.
QString ExclusiveDevice(const QString &descriptor);

// The device a "USB" descriptor opens: TREL_USB_DEVICE when set, else the lowest-numbered
// /dev/usb/lp*; empty when there is none.
QString UsbDevicePath();

// The printer-list dialog's side. Port lists carry a trailing colon ("COM10:"); only the
// first ":" is removed: "COM10:" at 9600 gives "COM10,BAUDRATE_9600".
QString PortNameOfEntry(const QString &portListEntry);
QString SerialDescriptor(const QString &portListEntry, int baud);
// A stored serial or parallel descriptor's port-list entry: its first ","-item plus ":".
QString PortEntryOfDescriptor(const QString &descriptor);
// A stored serial descriptor's baud text: what follows the first "_" of its second item.
QString BaudOfDescriptor(const QString &descriptor);
