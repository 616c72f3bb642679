// Pictures without a printer: the 1-bit BMP a picture download makes, and the exact bytes it
// would send in each wire form, for checking a picture before it goes to a fleet.
#include "cli/CliCommand.h"
#include "cli/CliReport.h"
#include "core/FileStore.h"
#include "transfer/DirectPath.h"
#include "transfer/MonoBmp.h"
#include "transfer/MonoPicture.h"
#include "transfer/PictureWire.h"

namespace {

// Writes pictures to files without contacting a printer, under the two commands registered at the
// end. Both commands take the picture, the scale and the output path through AddPictureArgs.
// Convert writes the 1-bit BMP directly. Wire first converts to a bitmap, writing that BMP to
// CbtBmpPath and keeping the image. It then checks the width against the DPI's limit, encodes the
// bitmap in the chosen wire form and writes the bytes whole.
struct PictureArgs {
    std::string file, output;
    float scale = 1.0f;
};

// Binds to fields of the caller's args, which must outlive parsing; both actions hold them by
// shared_ptr.
void AddPictureArgs(CLI::App &command, PictureArgs &args, const std::string &outputHelp)
{
    command.add_option("FILE", args.file, "a BMP, JPEG, PNG or GIF picture (a GIF gives its first frame)")
        ->required()
        ->check(CLI::ExistingFile);
    // Any value from 0.1 to 10 is accepted, not only the five the window offers.
    command.add_option("--scale", args.scale, "magnification; the download window offers 1.0, 1.5, 2.0, 2.5 and 3.0")
        ->check(CLI::Range(0.1f, 10.0f));
    command.add_option("-o,--output", args.output, outputHelp)->required();
}

CliAction Convert(CLI::App &command)
{
    auto args = std::make_shared<PictureArgs>();
    AddPictureArgs(command, *args, "the 1-bit BMP to write");
    return [args](CliContext &) {
        return ConvertImageToMonoBmp(ArgText(args->file), ArgText(args->output), args->scale) ? CliOk : CliIoFailed;
    };
}

enum class WireForm { General, Zpl, Tspl, Dpl };

struct WireArgs : PictureArgs {
    // The name is left empty to ask for the default from the file name. controlCodes is read only
    // by the dpl form.
    std::string form, name, controlCodes = "standard";
    // The value is passed to MaxPictureWidth as text. Per the option's help, 300 allows 1248 dots
    // and any other value 864.
    int dpi = 203;
};

// Any unmatched name falls back to General; the --form check already limits the names to the four
// forms.
WireForm WireFormNamed(const std::string &name)
{
    if (name == "zpl")
        return WireForm::Zpl;
    if (name == "tspl")
        return WireForm::Tspl;
    if (name == "dpl")
        return WireForm::Dpl;
    return WireForm::General;
}

// The name the printer would store the picture under when none is given: as a direct-way
// printer of that language names it.
QByteArray DefaultStoredName(const QString &file, WireForm form)
{
    // TSPL stores under the Bmp naming, DPL under the Bare naming, and ZPL and General under the
    // Grf naming.
    const PictureNaming naming = form == WireForm::Tspl  ? PictureNaming::Bmp
                                 : form == WireForm::Dpl ? PictureNaming::Bare
                                                         : PictureNaming::Grf;
    return StoredPictureName(file, naming).toLocal8Bit();
}

QByteArray WireBytes(const WireArgs &args, const QImage &bitmap)
{
    const WireForm form = WireFormNamed(args.form);
    // The name is worked out for General too, although GeneralRaster does not take one.
    const QByteArray name = args.name.empty() ? DefaultStoredName(ArgText(args.file), form) : ArgBytes(args.name);
    switch (form) {
    case WireForm::Zpl:
        return ZplGraphic(bitmap, name);
    case WireForm::Tspl:
        return TsplBitmapFile(bitmap, name);
    case WireForm::Dpl:
        // DPL embeds the whole BMP file bytes, unlike ZPL and TSPL, which take the bitmap itself.
        return DplImage(MonoBmpFileBytes(bitmap), name, DplControlCharsFor(QString::fromStdString(args.controlCodes)));
    case WireForm::General:
        break;
    }
    return GeneralRaster(bitmap);
}

CliAction Wire(CLI::App &command)
{
    auto args = std::make_shared<WireArgs>();
    AddPictureArgs(command, *args, "the file to write the bytes to");
    command.add_option("--form", args->form, "general (the download payload before packets), zpl, tspl or dpl")
        ->required()
        ->check(CLI::IsMember({"general", "zpl", "tspl", "dpl"}));
    command.add_option("--name", args->name,
                       "the stored name (default: from the file's name, as the printer names it)");
    command.add_option("--dpi", args->dpi, "the printer's resolution; 300 allows 1248 dots, any other 864")
        ->transform(CliNumber(1, 9999));
    command.add_option("--control-codes", args->controlCodes, "DPL control characters")
        ->check(CLI::IsMember({"standard", "alternate", "alternate-2"}));
    return [args](CliContext &ctx) {
        QImage bitmap;
        // A failed conversion and a picture too wide for the DPI both exit with CliIoFailed,
        // without a message from this function.
        if (!ConvertImageToMonoBmp(ArgText(args->file), CbtBmpPath(), args->scale, &bitmap) ||
            !CheckBitmapWidth(bitmap, MaxPictureWidth(QString::number(args->dpi))))
            return int(CliIoFailed);
        QString error;
        // The error text from WriteWholeFile becomes the detail of the failure line.
        if (WriteWholeFile(ArgText(args->output), WireBytes(*args, bitmap), &error))
            return int(CliOk);
        return CliFailure(ctx, CliIoFailed, QStringLiteral("cannot write ") + ArgText(args->output), error);
    };
}

const CliSubject image{QStringLiteral("image"),
                       QStringLiteral("pictures as the printer receives them (no printer needed)")};
const CliRegistration imageConvert{
    {{"image", "convert"},
     "write the 1-bit BMP a picture download makes",
     CliTarget::None,
     Convert,
     {"trel image convert logo.png -o logo.bmp", "trel image convert logo.png --scale 1.5 -o logo.bmp"}}};
const CliRegistration imageWire{{{"image", "wire"},
                                 "write the bytes a picture download sends in one wire form",
                                 CliTarget::None,
                                 Wire,
                                 {"trel image wire logo.png --form zpl -o logo.zpl",
                                  "trel image wire logo.png --form tspl --name LOGO.BMP --dpi 300 -o logo.tspl"}}};

} // namespace
