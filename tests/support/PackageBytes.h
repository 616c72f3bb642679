#pragma once
// One part of an update package as tests build it: the 76-byte header (data size, type, name
// and version fields, a text of 32 bytes or more without terminator) and the data.
#include <QByteArray>
#include <QtEndian>

inline QByteArray PackagePartBytes(const QByteArray &name, quint32 type, const QByteArray &data,
                                   const QByteArray &version = "V1.0", qint64 declaredSize = -1)
{
    QByteArray header(76, '\0');
    qToLittleEndian(quint32(declaredSize < 0 ? data.size() : declaredSize), header.data() + 4);
    qToLittleEndian(type, header.data() + 8);
    header.replace(12, qMin<qsizetype>(name.size(), 32), name.left(32));
    header.replace(44, qMin<qsizetype>(version.size(), 32), version.left(32));
    return header + data;
}
