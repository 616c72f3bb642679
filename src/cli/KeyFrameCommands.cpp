// The key-frame commands: getkey and setkey read and write one value by its identifier.
#include "cli/CliCommand.h"
#include "cli/CliPort.h"
#include "cli/CliReport.h"
#include "comm/mdlPrinterLib.h"
#include "protocol/KeyFrames.h"

namespace {

// The number forms of setkey: option, range, and how the value is laid out on the wire.
struct NumberForm {
    // The flag name this form registers in setkey's "value" group.
    const char *option;
    // Inclusive bounds handed to CliNumber, which checks the number before encode runs, so the
    // narrowing casts in encode only see values inside these bounds.
    long long min, max;
    QByteArray (*encode)(long long value);
};
// Each entry becomes one option of setkey's value group; --sword is the only signed form, and -1
// passes as int16_t -1.
const NumberForm kNumberForms[] = {
    {"--byte", 0, 0xFF, [](long long n) { return KeyValueByte(uint8_t(n)); }},
    {"--word", 0, 0xFFFF, [](long long n) { return KeyValueWord(uint16_t(n)); }},
    {"--sword", -32768, 32767, [](long long n) { return KeyValueSignedWord(int16_t(n)); }},
    {"--long", 0, 0xFFFFFFFFLL, [](long long n) { return KeyValueLong(uint32_t(n)); }},
};

// The arguments getkey and setkey share; zone stays 1 unless --zone is given.
struct KeyArgs {
    int id = 0;
    int zone = 1;
};

// The options bind to fields of args and are filled only when the command line is parsed, so args
// must outlive this call; callers hold it in a shared_ptr that their action also captures.
void AddKeyArguments(CLI::App &command, KeyArgs &args)
{
    command.add_option("ID", args.id, "the key identifier, 0 to 0xFFFF")->required()->transform(CliNumber(0, 0xFFFF));
    command.add_option("--zone", args.zone, "the key zone (default 1)")->transform(CliNumber(0, 0xFF));
}

CliAction GetKey(CLI::App &command)
{
    // Derives from KeyArgs so AddKeyArguments can bind the same object.
    struct Args : KeyArgs {
        int length = 0;
    };
    // Shared because the bound options fill it at parse time and the returned action reads it
    // later, after GetKey has returned.
    auto args = std::make_shared<Args>();
    AddKeyArguments(command, *args);
    command.add_option("LEN", args->length, "bytes to read, 1 to 255")
        ->required()
        ->transform(CliNumber(1, kKeyValueMaxLength));
    return [args](CliContext &ctx) {
        CliPortSession port(ctx);
        // Any status other than CliOk from opening the port becomes the command's result as it is.
        if (const int status = port.checkOpenFirst(); status != CliOk)
            return status;
        QByteArray bytes;
        // A negative count is a failed exchange, zero a reply shorter than LEN, and anything else
        // means bytes holds the value.
        const int got = GetKeyBytes(uint8_t(args->zone), uint16_t(args->id), bytes, args->length);
        if (got < 0)
            return port.ioResult(true, QStringLiteral("reading key %1 failed").arg(args->id));
        // A short reply is not the value: its bytes are not printed.
        if (got == 0)
            return CliNoReply(ctx, QStringLiteral("key %1: fewer than %2 bytes").arg(args->id).arg(args->length));
        ctx.out << HexPairs(bytes) << Qt::endl;
        return int(CliOk);
    };
}

CliAction SetKey(CLI::App &command)
{
    // value receives the encoded bytes from whichever number or --hex option fired; text, textMax
    // and lower are used only by --text.
    struct Args : KeyArgs {
        QByteArray value; // as it goes on the wire
        std::string text;
        int textMax = 0;
        bool lower = false;
    };
    auto args = std::make_shared<Args>();
    AddKeyArguments(command, *args);
    CLI::Option_group *value = command.add_option_group("value", "the value, exactly one of");
    // The lambda keeps a reference to a static table entry, so it stays valid when the option
    // fires during parsing.
    for (const NumberForm &form : kNumberForms) {
        value->add_option_function<long long>(
                 form.option, [args, &form](long long n) { args->value = form.encode(n); }, "a number")
            ->transform(CliNumber(form.min, form.max));
    }
    // CliHexBytes checks the text before this callback parses its pairs into the wire value.
    value->add_option_function<std::string>(
             "--hex", [args](const std::string &hex) { args->value = *ParseHexPairs(ArgText(hex)); },
             "bytes as hexadecimal pairs, at most 255")
        ->check(CliHexBytes());
    CLI::Option *text = value->add_option("--text", args->text, "a text of --max bytes, padded with zero bytes");
    // Exactly one of the four number forms, --hex or --text must be given.
    value->require_option(1);
    CLI::Option *max = command.add_option("--max", args->textMax, "the text's length, 1 to 255")
                           ->transform(CliNumber(1, kKeyValueMaxLength));
    CLI::Option *lower = command.add_flag("--lower", args->lower, "lower-case the text's letters A to Z");
    // --text and --max need each other, and --lower is refused without --text.
    text->needs(max);
    max->needs(text);
    lower->needs(text);
    return [args, text](CliContext &ctx) {
        // --text is encoded here rather than in a callback so that --max and --lower are known
        // whatever their order on the command line.
        if (text->count() > 0)
            args->value = KeyValueText(ArgBytes(args->text), args->textMax, args->lower);
        // Number forms are at most four bytes and --max is capped at kKeyValueMaxLength, so the
        // message names --hex.
        if (args->value.size() > kKeyValueMaxLength)
            return CliUsageFailure(ctx.err, ctx.command, QStringLiteral("--hex: more than 255 bytes"));
        return RunOnOpenPort(ctx, [&](CliPortSession &port) {
            // SetKeyBytes returning non-zero is passed as the failure flag.
            return port.ioResult(SetKeyBytes(uint8_t(args->zone), uint16_t(args->id), args->value) != 0,
                                 QStringLiteral("writing key %1 failed").arg(args->id));
        });
    };
}

// The name, summary, target, builder and usage examples; CliTarget::Port marks a command that
// talks to a printer port.
const CliRegistration getkey{{{"getkey"},
                              "read a key-frame value as hex",
                              CliTarget::Port,
                              GetKey,
                              {"trel --port NET,10.0.0.5 getkey 0x68 16"}}};
const CliRegistration setkey{{{"setkey"},
                              "write a key-frame value",
                              CliTarget::Port,
                              SetKey,
                              {"trel --port NET,10.0.0.5 setkey 0x21 --byte 8",
                               "trel --port NET,10.0.0.5 setkey 0x68 --text Printer-7 --max 16"}}};

} // namespace
