/*
 * Splits an update package into parts by reading each 76-byte header and jumping over the data
 * size it states. Parsing stops at the first problem but keeps the parts already read.
 * progressSteps sizes a progress count from those parts. The text functions only map problems and
 * the printer's status bytes to strings or language keys.
 */
#include "transfer/UpdatePackage.h"
#include "lang/LangText.h"
#include <QtEndian>
#include <array>

namespace {

// Byte offsets inside a header. The name takes bytes 12 to 43 and the version 44 to 75, so 44 + 32
// ends exactly at the 76-byte header size.
constexpr int kSizeField = 4;
constexpr int kTypeField = 8;
constexpr int kNameField = 12;
constexpr int kVersionField = 44;
constexpr int kTextFieldSize = 32;

QString HeaderText(QByteArrayView field)
{
    qsizetype end = 0;
    // Stops at a space, a control byte or any byte of value 32 or less. Bytes above 127 count as
    // text and are read as Latin-1.
    while (end < field.size() && quint8(field[end]) > 32)
        ++end;
    return QString::fromLatin1(field.first(end));
}

} // namespace

int PackageLayout::progressSteps() const
{
    qint64 steps = 0;
    for (const PackagePart &part : parts)
        steps += 1 + (qint64(part.dataSize) + kPackageBlockSize - 1) / kPackageBlockSize;
    // Capped so a very large total does not wrap when narrowed to int.
    return int(qMin<qint64>(steps, std::numeric_limits<int>::max()));
}

PackageLayout ParseUpdatePackage(QByteArrayView package)
{
    PackageLayout layout;
    if (package.isEmpty()) {
        layout.problem = PackageProblem::Empty;
        return layout;
    }
    qint64 at = 0;
    while (at < package.size()) {
        // For example, 10 stray bytes after the last part end parsing with TruncatedHeader.
        if (package.size() - at < kPackageHeaderSize) {
            layout.problem = PackageProblem::TruncatedHeader;
            return layout;
        }
        const QByteArrayView header = package.sliced(at, kPackageHeaderSize);
        PackagePart part;
        part.headerOffset = at;
        part.dataSize = qFromLittleEndian<quint32>(header.data() + kSizeField);
        part.type = qFromLittleEndian<quint32>(header.data() + kTypeField);
        part.name = HeaderText(header.sliced(kNameField, kTextFieldSize));
        part.version = HeaderText(header.sliced(kVersionField, kTextFieldSize));
        // Compares against the bytes after this header in 64 bits, so a part ending exactly at the
        // package's end is not past it.
        const bool pastEnd = qint64(part.dataSize) > package.size() - at - kPackageHeaderSize;
        at += kPackageHeaderSize + part.dataSize;
        // The part is stored before the check, so a PartPastEnd layout keeps the cut part as its
        // last entry.
        layout.parts.push_back(std::move(part));
        if (pastEnd) {
            layout.problem = PackageProblem::PartPastEnd;
            return layout;
        }
    }
    // Reached only when the last part's data ends exactly at the package's last byte.
    return layout;
}

QString PackageProblemText(PackageProblem problem)
{
    switch (problem) {
    case PackageProblem::None:
        return {};
    case PackageProblem::Empty:
        return QStringLiteral("the package is empty");
    case PackageProblem::TruncatedHeader:
        return QStringLiteral("the package ends inside a part header");
    case PackageProblem::PartPastEnd:
        return QStringLiteral("a part's data size runs past the end of the package");
    }
    return {};
}

QString DamagedPackageText(PackageProblem problem)
{
    // Any problem other than Empty and TruncatedHeader picks the past-end reason.
    const char *reason = problem == PackageProblem::Empty             ? "FormGDL_PkgEmpty"
                         : problem == PackageProblem::TruncatedHeader ? "FormGDL_PkgCutHeader"
                                                                      : "FormGDL_PkgPastEnd";
    return LangText(QStringLiteral("FormGDL_ErrPackage"))
        .replace(QStringLiteral("{0}"), LangText(QString::fromLatin1(reason)));
}

QString PackageStatusKey(int status)
{
    static const std::array<const char *, 6> keys{"FormGDL_err_Type",    "FormGDL_err_Head",
                                                  "FormGDL_err_Crc",     "FormGDL_err_Storage ",
                                                  "FormGDL_err_StorageCheck", "FormGDL_err_Name"};
    // Status 1 maps to the first key. Status 0, negative values and values above 6 fall back to
    // the general I/O key.
    if (status >= 1 && status <= int(keys.size()))
        return QString::fromLatin1(keys[status - 1]);
    return QStringLiteral("FormGDL_ErrIO");
}
