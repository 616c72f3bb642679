#pragma once
// Update packages: a sequence of parts, each a 76-byte header (data size, type, name and
// version) followed by the part's data. The printer answers every header with a status byte
// and the whole package with one more.
#include <QByteArrayView>
#include <QString>
#include <vector>

inline constexpr int kPackageHeaderSize = 76;
inline constexpr int kPackageBlockSize = 1024;

struct PackagePart {
    qint64 headerOffset = 0;
    quint32 dataSize = 0;
    quint32 type = 0;
    QString name;
    QString version;
};

enum class PackageProblem {
    None,
    Empty,           // no byte at all
    TruncatedHeader, // the bytes after the last part are fewer than a header
    PartPastEnd,     // a part's data size runs past the end of the file
};

struct PackageLayout {
    std::vector<PackagePart> parts; // in file order; with PartPastEnd the last one is cut
    PackageProblem problem = PackageProblem::None;
    bool valid() const { return problem == PackageProblem::None; }
    // One step per part header and one per started KB of part data.
    int progressSteps() const;
};

// Walks the package from its first byte. Texts of a header end at the first byte of value
// 32 or less (or at the field's end when there is none).
PackageLayout ParseUpdatePackage(QByteArrayView package);
// What is wrong with a package, for people ("" when nothing is).
QString PackageProblemText(PackageProblem problem);
// The windows' message for a package that is not one: the file is at fault and nothing was
// sent (language texts).
QString DamagedPackageText(PackageProblem problem);

// The language key of a package status byte the printer refused with (1 to 6); values
// outside the table give the key of a general I/O failure.
QString PackageStatusKey(int status);
