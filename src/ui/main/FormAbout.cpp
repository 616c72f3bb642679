/*
 * Builds the About dialog as one rich-text label: the program name and build version, then one
 * list line per shipped library with its version and licence, and a Close button below.
 */
#include "ui/main/FormAbout.h"
#include "core/BuildSettings.h"
#include "lang/LangText.h"
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>
#include <QtGlobal>
#include <CLI/Version.hpp>

QList<ShippedLibrary> ShippedLibraries()
{
    // Qt's version is the one loaded at run time; CLI11's is the one compiled in.
    const QString qtVersion = QString::fromLatin1(qVersion());
    const QString lgpl = QStringLiteral("GNU LGPL version 3");
    return {
        {QStringLiteral("Qt Core, Gui, Widgets, Network"), qtVersion, lgpl},
        {QStringLiteral("Qt Serial Port"), qtVersion, lgpl},
        {QStringLiteral("CLI11 (in trel)"), QStringLiteral(CLI11_VERSION), QStringLiteral("BSD 3-Clause")},
    };
}

TfrmAbout::TfrmAbout(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmAbout"));
    // Reuses the menu item's caption, without the '&' that marks its shortcut letter.
    setWindowTitle(LangText(QStringLiteral("FormMain_Label_mitemAbout")).remove(QLatin1Char('&')));
    QString text = QStringLiteral("<h3>Trel Utility</h3><p>%1 %2</p><p>%3</p><ul>")
                       .arg(LangText(QStringLiteral("FormAbout_lblVersion")), QStringLiteral(TREL_VERSION),
                            LangText(QStringLiteral("FormAbout_lblLibraries")).toHtmlEscaped());
    // One list item per library, in the form "name version: licence".
    for (const ShippedLibrary &library : ShippedLibraries())
        text += QStringLiteral("<li>%1 %2: %3</li>").arg(library.name, library.version, library.licence);
    text += QStringLiteral("</ul>");

    auto *lblAbout = new QLabel(text, this);
    lblAbout->setObjectName(QStringLiteral("lblAbout"));
    lblAbout->setTextFormat(Qt::RichText);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role, so its rejected signal closes the dialog.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *column = new QVBoxLayout(this);
    column->addWidget(lblAbout);
    column->addWidget(buttons);
}
