#pragma once
// The download windows' tests: a virtual printer bound as the selected printer (see
// DownloadFixture), controls found by objectName, and the model and edition a test picks.
#include "core/mdlGlobal.h"
#include "integration/DownloadFixture.h"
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
