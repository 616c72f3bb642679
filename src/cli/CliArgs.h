#pragma once
// Parsing of the `trel` command line into one request. Pure: no I/O, so the usage rules
// are tested without a printer.
#include <QString>
#include <QStringList>
#include <optional>

struct CliRequest {
    QString port;            // --port DESC
    std::optional<int> printer; // --printer N: row N of the printer list instead of --port
    QString printerList;     // --printer-list PATH (default: the utility's PrinterList.txt)
    QString model;           // --model M: the printer's model with --port (caps, run)
    bool strictTiming = false;
    bool yes = false;        // --yes answers questions with OK
    QString command;         // getval, setval, do, send-hex, probe, getkey, setkey, block, caps, ports,
                             // printers, run
    QStringList args;        // the command's positional arguments
    bool raw = false;        // setval --raw
    int readCount = 0;       // send-hex --read N
    int zone = 1;            // getkey/setkey --zone Z
    QString valueKind;       // setkey: byte, word, sword, long, text, hex
    QString value;           // setkey value text
    int textMax = -1;        // setkey --max M
    bool lower = false;      // setkey --lower
    std::optional<QString> edition;  // caps --edition KEY
    std::optional<QString> toolType; // caps --tool-type Label|Mobile
};

// Commands that talk to no printer and need neither --port nor --printer.
bool CommandNeedsPort(const QString &command);

struct CliParse {
    std::optional<CliRequest> request;
    QString error;           // set when request is empty
};

CliParse ParseCli(const QStringList &arguments);   // arguments without the program name
QString CliUsage();

// Number parsing shared by the commands: decimal or 0x-prefixed hexadecimal.
std::optional<long long> ParseCliNumber(const QString &text);
