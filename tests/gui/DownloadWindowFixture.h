#pragma once
// The download windows' tests: a virtual printer bound as the selected printer (see
// DownloadFixture), controls found by objectName, and the model and edition a test picks.
#include "core/mdlGlobal.h"
#include "integration/DownloadFixture.h"
#include "ui/transfer/FormDLF.h"
#include "ui/transfer/FormDLFile.h"
#include <QTreeWidget>
#include <QWidget>

class DownloadWindowTest : public DownloadFixture {
protected:
    void TearDown() override
    {
        PrtDefName = savedModel_;
        DownloadFixture::TearDown(); // sets the edition back
    }
    // The bound printer's model and the program's edition (set back after the test).
    void usePrinter(const QString &model, const QString &edition)
    {
        PrtDefName = model;
        OemCo = edition;
    }
    // One of the four download windows by its class name.
    static std::unique_ptr<DownloadWindow> openWindow(const QString &className)
    {
        if (className == QLatin1String("TfrmDLFile"))
            return std::make_unique<TfrmDLFile>(nullptr);
        if (className == QLatin1String("TfrmDLFile_Oak"))
            return std::make_unique<TfrmDLFile_Oak>(nullptr);
        if (className == QLatin1String("TfrmDLF"))
            return std::make_unique<TfrmDLF>(nullptr);
        return std::make_unique<TfrmDLUF>(nullptr);
    }
    // The window opened and shown on a sound printer, which then shows the fault.
    std::unique_ptr<DownloadWindow> openShownThenFault(const QString &className, sim::Fault fault, int n = 0)
    {
        printer.clearFaults();
        std::unique_ptr<DownloadWindow> window = openWindow(className);
        window->show();
        printer.setFault(fault, n);
        return window;
    }
    template <typename T> T *child(QWidget &window, const char *name)
    {
        T *found = window.findChild<T *>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    // "storage name" per row.
    static QStringList rows(QTreeWidget *list)
    {
        QStringList texts;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts << list->topLevelItem(i)->text(0) + " " + list->topLevelItem(i)->text(1);
        return texts;
    }

private:
    QString savedModel_ = PrtDefName;
};
