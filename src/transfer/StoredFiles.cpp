#include "transfer/StoredFiles.h"
#include "comm/PrinterLibWrapper.h"
#include "comm/mdlPrinterLib.h"
#include "core/Pause.h"
#include "lang/LangText.h"
#include "protocol/KeyValue.h"
#include "transfer/StoredNames.h"
#include <QLocale>
#include <functional>

namespace {

constexpr int kDirectListPauseMs = 2000; // picture directories take the printer a while
constexpr int kAutoTemplateGapMs = 100;
constexpr int32_t kDiscardCapacity = 512;
// An answer is taken as whole only when the line then stays quiet this long. Printers have
// been seen pausing longer than a read's own pause inside one answer: read up to that pause,
// a list would lose names and a figure digits, and the rest would pass for the next answer.
constexpr int kWholeAnswerQuietMs = 2 * kKvReplyPauseMs;

QByteArray Local8(const QString &text)
{
    return text.toLocal8Bit();
}

QString Drop(const QString &text, int count)
{
    return text.left(qMax<qsizetype>(0, text.size() - count));
}

QString DropLast2(const QString &answer)
{
    return Drop(answer, 2);
}

QList<StoredFile> InFlash(const QStringList &names)
{
    QList<StoredFile> files;
    for (const QString &name : names)
        files.append(StoredFile{1, name});
    return files;
}

bool SendDoArgs(const QByteArray &action, const QByteArray &key, const QString &name)
{
    return KvSendLine(BuildKvDoArgsLine(action, key, Local8(name)), PortBracket::None) == KvSendResult::Sent;
}

// The printer answers every general-way delete, whatever the kind ("OK" when it had the
// file). The answer is read here even where nothing depends on it: left on the line, it
// would be read as the next request's reply.
bool DeleteGeneral(const QByteArray &key, const QString &name)
{
    return SendDoArgs("delete", key, name) && KvAwaitDeleteAck();
}

// A raw job that the printer runs without answering; the port is closed afterwards.
bool WriteJobAndClose(const QByteArray &job)
{
    LastLibStatus = PrtLib_WriteData(reinterpret_cast<const uint8_t *>(job.constData()), int32_t(job.size()));
    PrtLib_PortClose();
    return LastLibStatus == LibOk;
}

QByteArray TsplKill(const QString &name)
{
    return "KILL E,\"" + Local8(name) + "\"";
}

QByteArray TsplRun(const QString &name)
{
    return "RUN \"" + Local8(name) + "\"\r\n";
}

QByteArray ZplDelete(const QString &name)
{
    return "^XA\r\n^IDE:" + Local8(name) + "\r\n^XZ";
}

// Runs read (one request and the reads of its answer) and gives the answer when it came
// whole: nothing when the last read failed (a closed link, a dropped printer), or when more
// bytes followed within kWholeAnswerQuietMs (they are dropped, so that the next request gets
// its own answer).
std::optional<QString> ReadWhole(const std::function<QString()> &read)
{
    const QString answer = read();
    if (LastLibStatus != LibOk)
        return std::nullopt;
    PrinterLibWrapper &port = PrtLib_Selected();
    if (!port.bytesArriveWithin(kWholeAnswerQuietMs))
        return answer;
    PrtLib_DrainWaiting();
    return std::nullopt;
}

// A non-empty answer read whole.
std::optional<QString> ReadAnswer(const std::function<QString()> &read)
{
    std::optional<QString> answer = ReadWhole(read);
    if (answer && answer->isEmpty())
        answer.reset();
    return answer;
}

// A general-way list read whole. A printer holding no file of the kind answers with nothing,
// as a silent one does; asked for its used space just after (a file store always knows it),
// the first answers and the second does not.
std::optional<QString> ReadGeneralList(const QByteArray &key, const std::function<void()> &afterList = {})
{
    const std::optional<QString> answer = ReadWhole([&] {
        const QString list = KvGetValList(key);
        if (afterList && LastLibStatus == LibOk)
            afterList();
        return list;
    });
    if (!answer || !answer->isEmpty())
        return answer;
    if (!ReadAnswer([] { return KvGetVal("use_capacity"); }))
        return std::nullopt;
    return answer;
}

QString DirectListAnswer(StoreDialect dialect, StoredKind kind, DplControlChars chars)
{
    const bool pictures = kind == StoredKind::Pictures;
    const int pause = pictures ? kDirectListPauseMs : kKvReplyPauseMs;
    switch (dialect) {
    case StoreDialect::Tspl:
        return KvLineList("~!F", pause);
    case StoreDialect::Zpl:
        return KvLineList(pictures ? "^XA\r\n^HWE:*.GRF\r\n^XZ" : "^XA\r\n^HWE:*.FNT\r\n^XZ", pause);
    case StoreDialect::Dpl:
        return KvLineList(QByteArray(1, chars.stx) + (pictures ? "WG" : "WF"), pause);
    case StoreDialect::General:
        break;
    }
    return {};
}

QStringList ParseDirectList(StoreDialect dialect, StoredKind kind, const QString &answer)
{
    const bool pictures = kind == StoredKind::Pictures;
    switch (dialect) {
    case StoreDialect::Tspl:
        // The one model outside the seven keeps "GRF" names for its pictures in TSPL too.
        if (pictures)
            return ParseTsplDirectory(answer, u".BMP"_qs) + ParseTsplDirectory(answer, u".GRF"_qs);
        return ParseTsplDirectory(answer, kind == StoredKind::Fonts ? u".ttf"_qs : u".BAS"_qs);
    case StoreDialect::Zpl:
        return ParseZplDirectory(answer, pictures ? u"GRF"_qs : u"FNT"_qs);
    case StoreDialect::Dpl:
        return ParseDplDirectory(answer, pictures ? u".BMP"_qs : u".ttf"_qs);
    case StoreDialect::General:
        break;
    }
    return {};
}

QByteArray DplPicturePrint(const StoredFile &file, const DirectPrintArea &area, DplControlChars c)
{
    const QByteArray stx(1, c.stx), cr(1, c.cr);
    return stx + "m" + cr + "\n" + stx + "KcLW" + MakeUp0(area.widthMm * 10) + ";CL" + MakeUp0(area.heightMm * 10) +
           cr + "\n" + stx + "L" + cr + "\n" + "1Y11000" + MakeUp0(area.x) + MakeUp0(area.y) +
           Local8(Drop(file.name, 4)) + cr + "\n" + "E" + cr;
}

QByteArray TsplPicturePrint(const StoredFile &file, const DirectPrintArea &area)
{
    return "SIZE " + QByteArray::number(area.widthMm) + "mm," + QByteArray::number(area.heightMm) +
           "mm\r\nDIRECTION 0\r\nCLS\r\nPUTBMP " + QByteArray::number(area.x) + "," + QByteArray::number(area.y) +
           ",\"" + Local8(file.name) + "\"\r\nPRINT 1,1\r\n";
}

} // namespace

QByteArray MakeUp0(int value)
{
    return QByteArray::number(value).rightJustified(4, '0');
}

QByteArray StoredKindKey(StoredKind kind)
{
    switch (kind) {
    case StoredKind::Pictures:
        return "bitmaps";
    case StoredKind::Templates:
        return "labels";
    case StoredKind::AutoTemplates:
        return "autoform";
    case StoredKind::Fonts:
        break;
    }
    return "fonts";
}

StoreDialect DirectStoreDialect(DirectLanguage language)
{
    switch (language) {
    case DirectLanguage::Zpl:
        return StoreDialect::Zpl;
    case DirectLanguage::Dpl:
        return StoreDialect::Dpl;
    case DirectLanguage::Tspl:
    case DirectLanguage::None:
        break;
    }
    return StoreDialect::Tspl;
}

QString StoredFile::commandName(StoreDialect dialect) const
{
    return dialect == StoreDialect::General ? StoragePrefix(storage) + name : name;
}

QList<StoredFile> ParseGeneralList(const QString &answer)
{
    QList<StoredFile> files;
    for (const QString &entry : answer.split(u',', Qt::SkipEmptyParts)) {
        if (const std::optional<StoredFile> file = ParseGeneralEntry(entry))
            files.append(*file);
    }
    return files;
}

std::optional<StoredFile> ParseGeneralEntry(const QString &entry)
{
    if (entry.size() <= 2)
        return std::nullopt;
    return StoredFile{entry.startsWith(u'R') ? 0 : 1, entry.mid(2)};
}

QStringList ParseTsplDirectory(const QString &answer, const QString &marker)
{
    QStringList names;
    for (const QString &entry : DropLast2(answer).split(u'\r'))
        if (entry.contains(marker))
            names.append(entry);
    return names;
}

QStringList ParseZplDirectory(const QString &answer, const QString &extension)
{
    const QStringList lines = answer.split(u"\r\n"_qs);
    QStringList names;
    if (lines.size() <= 4)
        return names;
    for (qsizetype i = 2; i < lines.size() - 2; ++i) {
        const QString &line = lines.at(i);
        const qsizetype colon = line.indexOf(u':');
        const qsizetype end = line.indexOf(extension, colon + 1);
        if (colon >= 0 && end >= 0)
            names.append(line.mid(colon + 1, end + extension.size() - colon - 1));
    }
    return names;
}

QStringList ParseDplDirectory(const QString &answer, const QString &suffix)
{
    const qsizetype avail = answer.indexOf(u"AVAIL"_qs);
    if (avail < 0)
        return {};
    QStringList entries = Drop(answer.left(avail), 2).split(u'\r');
    entries.removeFirst();
    QStringList names;
    for (const QString &entry : entries)
        if (!entry.isEmpty())
            names.append(entry + suffix);
    return names;
}

QString FormatThousands(const QString &number)
{
    bool ok = false;
    const qlonglong value = number.trimmed().toLongLong(&ok);
    if (!ok)
        return {};
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English);
    locale.setNumberOptions({});
    return locale.toString(value);
}

std::optional<QList<StoredFile>> StoredFiles::list(StoredKind kind) const
{
    if (dialect_ != StoreDialect::General) {
        // A directory answer always has its frame, so an empty one is no answer.
        const std::optional<QString> answer =
            ReadAnswer([&] { return DirectListAnswer(dialect_, kind, dplChars_); });
        if (!answer)
            return std::nullopt;
        return InFlash(ParseDirectList(dialect_, kind, *answer));
    }
    std::function<void()> afterList;
    if (kind == StoredKind::Templates)
        afterList = [] { KvReadReply(kDiscardCapacity); }; // the printers send the template list twice
    const std::optional<QString> answer = ReadGeneralList(StoredKindKey(kind), afterList);
    if (!answer)
        return std::nullopt;
    return ParseGeneralList(*answer);
}

bool StoredFiles::print(StoredKind kind, const StoredFile &file, const DirectPrintArea &area) const
{
    if (!NameSafeInCommand(file.name) || kind == StoredKind::Fonts)
        return false;
    const bool templates = kind != StoredKind::Pictures;
    switch (dialect_) {
    case StoreDialect::General:
        // Pictures are printed by their bare name, templates with their prefix.
        return SendDoArgs("print", StoredKindKey(kind), templates ? file.commandName(dialect_) : file.name);
    case StoreDialect::Tspl:
        return WriteJobAndClose(templates ? TsplRun(file.name) : TsplPicturePrint(file, area));
    case StoreDialect::Zpl:
        KvLine("^XA^PW600^LL480^POI^FO100,100^XGE:" + Local8(file.name) + "^FS^XZ");
        return LastLibStatus == LibOk;
    case StoreDialect::Dpl:
        KvLine(DplPicturePrint(file, area, dplChars_));
        return LastLibStatus == LibOk;
    }
    return false;
}

bool StoredFiles::remove(StoredKind kind, const StoredFile &file) const
{
    if (!NameSafeInCommand(file.name))
        return false;
    switch (dialect_) {
    case StoreDialect::General:
        return DeleteGeneral(StoredKindKey(kind), file.commandName(dialect_));
    case StoreDialect::Tspl:
        KvLine(TsplKill(file.name));
        break;
    case StoreDialect::Zpl:
        KvLine(ZplDelete(file.name));
        break;
    case StoreDialect::Dpl: {
        // Both lists add an extension the printer does not store.
        const QByteArray command = kind == StoredKind::Fonts ? "xE" : "xEG";
        KvLine(QByteArray(1, dplChars_.stx) + command + Local8(Drop(file.name, 4)) + dplChars_.cr);
        break;
    }
    }
    return LastLibStatus == LibOk;
}

bool StoredFiles::removeAll(StoredKind kind, const QList<StoredFile> &files) const
{
    if (dialect_ == StoreDialect::Zpl && kind == StoredKind::Pictures) {
        QByteArray job = "^XA\r\n";
        for (const StoredFile &file : files)
            if (NameSafeInCommand(file.name))
                job += "^IDE:" + Local8(file.name) + "\r\n";
        KvLine(job + "^XZ");
        return LastLibStatus == LibOk;
    }
    bool all = true;
    for (const StoredFile &file : files)
        all = remove(kind, file) && all;
    return all;
}

std::optional<AutoTemplates> ReadAutoTemplates(StoreDialect dialect)
{
    AutoTemplates result;
    KvReadReply(kDiscardCapacity); // what an earlier request left unread
    if (dialect == StoreDialect::Tspl) {
        const std::optional<QString> answer = ReadAnswer([] { return KvLineList("~!F", kKvReplyPauseMs); });
        if (!answer)
            return std::nullopt;
        result.names = ParseTsplDirectory(*answer, u".BAS"_qs);
        result.shown = result.names.join(u',');
        result.files = InFlash(result.names);
    } else {
        const std::optional<QString> answer = ReadGeneralList("autoform");
        if (!answer)
            return std::nullopt;
        result.names = answer->split(u',', Qt::SkipEmptyParts);
        QStringList bare;
        for (const QString &name : result.names)
            bare.append(name.mid(2));
        result.shown = bare.join(u',');
        result.files = ParseGeneralList(*answer);
    }
    if (const std::optional<QString> switchAnswer = ReadAnswer([] { return KvGetVal("autoform_switch"); }))
        result.switchOn = switchAnswer->trimmed() == u"on";
    return result;
}

namespace {

// Sends one command per name, 100 ms apart; true when every name could be sent and its
// command succeeded.
bool EachAutoTemplate(const QStringList &names, const std::function<bool(const QString &)> &send)
{
    bool all = true;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (i > 0)
            Pause(kAutoTemplateGapMs);
        all = NameSafeInCommand(names.at(i)) && send(names.at(i)) && all;
    }
    return all;
}

} // namespace

void PrintAutoTemplates(StoreDialect dialect, const QStringList &names)
{
    if (dialect != StoreDialect::Tspl) {
        EachAutoTemplate(names, [](const QString &name) { return SendDoArgs("print", "autoform", name); });
        return;
    }
    EachAutoTemplate(names, [](const QString &name) {
        const QByteArray job = TsplRun(name);
        return PrtLib_WriteData(reinterpret_cast<const uint8_t *>(job.constData()), int32_t(job.size())) == LibOk;
    });
    PrtLib_PortClose();
}

bool DeleteAutoTemplates(StoreDialect dialect, const QStringList &names)
{
    if (dialect != StoreDialect::Tspl)
        return EachAutoTemplate(names, [](const QString &name) { return DeleteGeneral("autoform", name); });
    return EachAutoTemplate(names, [](const QString &name) {
        KvLine(TsplKill(name));
        return LastLibStatus == LibOk;
    });
}

void SwitchAutoTemplates(bool on)
{
    KvSetValRaw("autoform_switch", on ? "on" : "off");
    KvDoRelease("save_param");
    Pause(1000);
    DevPrt_Release();
    KvDoRelease("reset_printer");
}

std::optional<FreeSpace> ReadFreeSpace(int storage)
{
    const bool ram = storage == 0;
    const std::optional<QString> usedAnswer = ReadAnswer([ram] { return KvGetVal(ram ? "use_capacity_ram" : "use_capacity"); });
    FreeSpace space;
    space.used = FormatThousands(usedAnswer.value_or(QString()));
    if (space.used.isEmpty())
        return std::nullopt;
    const std::optional<QString> remainingAnswer =
        ReadAnswer([ram] { return KvGetVal(ram ? "remain_capacity_ram" : "remain_capacity"); });
    space.remaining = FormatThousands(remainingAnswer.value_or(QString()));
    if (space.remaining.isEmpty())
        return std::nullopt;
    space.remainingBytes = remainingAnswer->trimmed().toLongLong();
    space.usedBytes = usedAnswer->trimmed().toLongLong();
    return space;
}

QString FreeSpaceText(const FreeSpace &space)
{
    return LangText(QStringLiteral("FormDLF_SpaceInfo"))
        .replace(u"{0}"_qs, space.remaining)
        .replace(u"{1}"_qs, space.used);
}
