#pragma once
// A key-value parameter form against a virtual printer: the shipped configuration and
// English texts, the model's trel-sim profile on a loopback port, the printer bound and its
// port opened as the dispatch leaves it, and helpers that spell the lines a printer must get.
#include "comm/DevPrt.h"
#include "comm/mdlPrinterLib.h"
#include "comm/mdlPrinterLib_TSPL.h"
#include "core/mdlGlobal.h"
#include "lib/SimPrinter.h"
#include "paths/TestPaths.h"
#include "params/FormContext.h"
#include "support/RealPrinterLibraries.h"
#include "support/RecordingMessages.h"
#include "support/ShippedModelData.h"
#include "support/TrelProcess.h"
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

inline QByteArray GetLines(std::initializer_list<const char *> keys)
{
    QByteArray bytes;
    for (const char *key : keys)
        bytes += GetLine(key);
    return bytes;
}

class KvFormFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedLang_ = {LangIniFile, LangID};
        LangIniFile = QStringLiteral("UtilityForLabelLanguage.ini");
        LangID = QStringLiteral("1033");
    }
    void TearDown() override
    {
        Tspl_PortClose();
        LangIniFile = savedLang_.first;
        LangID = savedLang_.second;
    }

    // Starts the model's virtual printer with some values changed, binds it and opens its
    // port the way the parameter button's prologue leaves it.
    void start(const QString &model, const std::map<QString, QString> &values = {})
    {
        const auto profile = sim::Profile::fromFile(TrelSourceDir() + QStringLiteral("/sim/profiles/") + model + ".ini");
        ASSERT_TRUE(profile) << model.toStdString();
        printer = std::make_unique<sim::SimPrinter>(*profile);
        for (const auto &[key, value] : values)
            printer->setValue(key, value);
        ASSERT_TRUE(printer->listenTcp(QStringLiteral("127.0.0.1"), 0));
        connection.BindPrinter(QStringLiteral("NET,127.0.0.1:%1").arg(printer->port()), QStringLiteral("NET"), model,
                               model);
        ASSERT_EQ(Tspl_PortOpen(CurPortDescriptor), 0);
    }

    FormContext context(const QString &model) const
    {
        FormContext c = FormContext::ForPrinter(model, model);
        c.supported = [this](std::u16string_view code) { return supportedCodes.contains(QString::fromUtf16(code.data(), qsizetype(code.size()))); };
        return c;
    }

    // The form as the dispatch leaves it once its window shows: created and opened, nothing read.
    template <class Form>
    std::unique_ptr<Form> openForm(const QString &model)
    {
        auto form = std::make_unique<Form>(context(model));
        form->open();
        return form;
    }

    // What the printer received once `expected` bytes are there (or two seconds passed).
    QByteArray received(qsizetype expected) const
    {
        QElapsedTimer timer;
        timer.start();
        while (printer->received().size() < expected && timer.elapsed() < 2000)
            QThread::msleep(5);
        return printer->received();
    }

    // What the printer received once it ends with tail (or two seconds passed).
    QByteArray receivedThrough(const QByteArray &tail) const
    {
        QElapsedTimer timer;
        timer.start();
        while (!printer->received().endsWith(tail) && timer.elapsed() < 2000)
            QThread::msleep(5);
        return printer->received();
    }

    ShippedModelData data;
    RealPrinterLibraries libraries;
    MessagesRecorder messages;
    std::unique_ptr<sim::SimPrinter> printer;
    TDevNewPrt connection;
    QStringList supportedCodes;

private:
    std::pair<QString, QString> savedLang_;
};
