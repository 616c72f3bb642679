#pragma once
// What can be attached on this machine: the serial and parallel ports the printer-list dialog
// offers, and the identities of the attached USB devices that model resolution matches.
// Both are plain synchronous queries of the system.
#include <QList>
#include <QString>
#include <QStringList>

// One port as the system reports it. The name is the port-list entry: the port name with a
// trailing ":" ("ttyUSB0:", "LPT1:").
struct SystemPort {
    enum class Kind { Serial, Parallel };
    QString name;
    QString description;
    Kind kind = Kind::Serial;
};

// The parallel ports of a device folder: every lpN there as "LPT<N+1>:" (LPTn is
// /dev/lp(n-1)), in ascending N.
QList<SystemPort> ParallelPortsIn(const QString &deviceFolder);
// Every port of the machine in the system's order: the serial ports QSerialPortInfo reports,
// then the parallel ports of /dev.
QList<SystemPort> SystemPorts();

// The entries of one kind of port: "COM" the serial ports, "LPT" the parallel ports, "TCPIP"
// the ports whose description contains "TCP/IP"; any other kind gives nothing. When the system
// reports no port at all, the plain box "no ports present !" is shown and the list is empty.
QStringList ListPorts(const QString &kind, const QList<SystemPort> &ports = SystemPorts());

// "VID_vvvv&PID_pppp" of every USB device under <TREL_SYSFS_ROOT>/sys/bus/usb/devices, in
// the order of the device names; folders without both identifiers (interfaces) are skipped.
QStringList ListUsbIdentities();
