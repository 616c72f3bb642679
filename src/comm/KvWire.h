#pragma once
// The key-value line format shared by the connection object and the key-value protocol
// module: every line starts with the same seven-byte escape prefix and ends with CR LF;
// names travel between double quotes.
#include <QByteArray>

// ESC, FS, "&", space, "V1", space.
inline QByteArray KvPrefix()
{
    return QByteArray("\x1B\x1C\x26\x20\x56\x31\x20", 7);
}

inline QByteArray KvLineEnd()
{
    return QByteArray("\r\n", 2);
}

inline QByteArray KvQuote(const QByteArray &name)
{
    return '"' + name + '"';
}

// The whole "getval" line for a key given without quotes, e.g. "eth_ip" gives
// prefix, getval "eth_ip", CR LF (24 bytes).
inline QByteArray BuildKvGetValLine(const QByteArray &key)
{
    return KvPrefix() + QByteArray("getval ") + KvQuote(key) + KvLineEnd();
}

// The whole "do" line for an action given without quotes, e.g. "dfu" gives
// prefix, do "dfu", CR LF (17 bytes).
inline QByteArray BuildKvDoLine(const QByteArray &action)
{
    return KvPrefix() + QByteArray("do ") + KvQuote(action) + KvLineEnd();
}
