#pragma once
// Dispatch lookups without files or a printer: capability lists from a table, group A from a
// set of models, a fixed USB identity and a scripted firmware version; counts the I/O lookups
// so a test sees which rows asked the printer.
#include "caps/BuiltinModelData.h"
#include "functions/FunctionDispatch.h"
#include <QSet>
#include <map>
#include <memory>

struct FakeLookups {
    std::map<QString, QString> lists; // capability key -> model list
    QSet<QString> updateMethodModels; // models holding "FTNNo_Dfu_UpdateMethod1"
    QString usbIdentity;
    bool firmwareNew = true;
    std::shared_ptr<int> identityReads = std::make_shared<int>(0);
    std::shared_ptr<QStringList> versionsAsked = std::make_shared<QStringList>();

    DispatchLookups make() const
    {
        DispatchLookups lookups;
        lookups.capability = [lists = lists](const QString &key) {
            const auto found = lists.find(key);
            return found == lists.end() ? QString() : found->second;
        };
        lookups.hasFtn = [models = updateMethodModels](const QString &name, const QString &model) {
            return name == QLatin1String("FTNNo_Dfu_UpdateMethod1") && models.contains(model);
        };
        lookups.hasFtnMobile = [](const QString &) { return false; };
        lookups.usbIdentity = [identity = usbIdentity, reads = identityReads] {
            ++*reads;
            return identity;
        };
        lookups.firmwareAtLeast = [isNew = firmwareNew, asked = versionsAsked](const QString &minimum) {
            asked->append(minimum);
            return isNew;
        };
        return lookups;
    }
};

inline QString NewGenerationIdentity()
{
    return AlderUsbIdPrefix() + QStringLiteral("001");
}
