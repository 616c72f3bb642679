/*
 * Maps window class names to the forms that describe them. A fixed table of the described forms is
 * searched first, and any other class is passed on to CreateBlockForm. DescribedFormClasses lists
 * the table's classes in table order, followed by BlockFormClasses, so listing and creation follow
 * the same two sources in the same order.
 */
#include "params/ParamForms.h"
#include "params/BlockForms.h"
#include "params/FormParaSet_Alder.h"
#include "params/FormParaSet_Beech.h"
#include "params/FormParaSet_Hazel.h"
#include "params/FormParaSet_Oak.h"
#include <functional>
#include <vector>

namespace {

struct FormEntry {
    QString className;
    std::function<std::unique_ptr<ParamForm>(FormContext)> create;
};

template <typename Form> std::unique_ptr<ParamForm> Make(FormContext context)
{
    return std::make_unique<Form>(std::move(context));
}

const std::vector<FormEntry> &Forms()
{
    // Built once, on the first call, as a function-local static; an entry added here is seen by
    // both CreateParamForm and DescribedFormClasses.
    static const std::vector<FormEntry> forms{
        {QStringLiteral("T_frmParaSet_Oak"), Make<OakForm>},
        {QStringLiteral("T_frmParaSet_Beech"), Make<BeechForm>},
        {QStringLiteral("T_frmParaSet_Alder"), Make<AlderForm>},
        {QStringLiteral("T_frmParaSet_Hazel"), Make<HazelForm>},
    };
    return forms;
}

} // namespace

std::unique_ptr<ParamForm> CreateParamForm(const QString &className, FormContext context)
{
    for (const FormEntry &entry : Forms()) {
        if (entry.className == className)
            return entry.create(std::move(context));
    }
    // A class not in the table goes to the block forms.
    return CreateBlockForm(className, std::move(context));
}

QStringList DescribedFormClasses()
{
    QStringList classes;
    for (const FormEntry &entry : Forms())
        classes << entry.className;
    return classes + BlockFormClasses();
}
