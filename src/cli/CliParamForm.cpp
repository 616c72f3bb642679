/*
 * Binds a printer row, creates the parameter form that the dispatch chooses, and reads it from the
 * printer when asked. Finish closes the port that the prologue opened and folds the printer
 * library's recorded failures into the exit code, so an open failure surfaces there as exit 2.
 * ApplyEdits and ReportNotRead work on the form that FormOf returned.
 */
#include "cli/CliParamForm.h"
#include "cli/CliReport.h"
#include "cli/ModelCommands.h"
#include "comm/PortPrinterLibrary.h"
#include "comm/mdlPrinterLib_TSPL.h"
#include "functions/FunctionDispatch.h"
#include "params/ParamForms.h"

PrinterForm FormOf(CliContext &ctx, const PrinterRow &row, bool readIt)
{
    const SelectedModel model = BindPrinterRow(row);
    SelectedModelContext function;
    function.defName = model.defName;
    function.basName = model.basName;
    // The lambda captures ctx by reference, so protocol reports during the prologue become
    // --verbose notes on the same command.
    function.showProtocol = [&ctx](const QString &text) { CliNote(ctx, QStringLiteral("protocol: ") + text); };
    const QString windowClass = ChooseParameterWindow(model.defName, model.basName, DispatchLookups::Defaults()).windowClass;
    PrinterForm result;
    result.form = CreateParamForm(windowClass, FormContext::ForPrinter(model.defName, model.basName));
    if (!result.form) {
        result.status = CliFailureAbout(ctx, row.descriptor, CliIoFailed,
                                        QStringLiteral("%1 uses %2, which trel does not describe yet")
                                            .arg(model.defName, windowClass));
        return result;
    }
    // Without a read, the form is only prepared and the prologue never runs, so nothing is
    // exchanged with the printer here.
    if (!readIt) {
        result.form->prepare();
        return result;
    }
    if (!RunFunctionPrologue(function)) {
        // An open failure is told by Finish; otherwise the prologue refused the printer (its
        // USB identity) and said why.
        result.status = CliIoFailed;
        return result;
    }
    result.form->open();
    // A port that did not open is told by Finish (exit 2); a read that failed after it opened
    // is a failed read (exit 1).
    if (!result.form->read())
        result.status = CliIoFailed;
    return result;
}

int Finish(int status)
{
    Tspl_PortClose();
    const LibraryFailures failures = TakeLibraryFailures();
    // An open failure outranks the caller's status: status 1 with failures.open set still gives
    // CliOpenFailed. A write failure matters only when the caller succeeded.
    if (failures.open != LibOk)
        return CliOpenFailed;
    if (status != CliOk)
        return status;
    return failures.write != LibOk ? CliIoFailed : CliOk;
}

std::optional<QString> ApplyEdits(ParamForm &form, const std::vector<Edit> &edits)
{
    // The form's own refusal is asked for only after every edit was accepted.
    if (auto refusal = form.setAllFromUser(edits))
        return refusal;
    if (const QString refusal = form.refusalText(); !refusal.isEmpty())
        return refusal;
    return std::nullopt;
}

int ReportNotRead(CliContext &ctx, const PrinterRow &row, const ParamForm &form, const QString &consequence)
{
    const QStringList names = form.notReadFields();
    if (names.isEmpty())
        return CliOk;
    // The unread names are joined as "a, b (consequence)" after "not read:".
    return CliFailureAbout(ctx, row.descriptor, CliIoFailed, QStringLiteral("not read"),
                           QStringLiteral("%1 (%2)").arg(names.join(QStringLiteral(", ")), consequence));
}

