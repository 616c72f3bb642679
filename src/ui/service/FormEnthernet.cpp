/*
 * Builds a grid with a DHCP ON/OFF choice and three rows of four short edits for the address, mask
 * and gateway. If ReadEthernetSettings returns a value, the edits are filled from it.
 * applyDhcpRule runs once during construction and again on each DHCP change, so the rows can be
 * edited only while DHCP is OFF. btnSetClick gathers the edits into EthernetSettings and stops at
 * the first list that BadAddressPart rejects. Otherwise it reports the outcome of
 * WriteEthernetSettings.
 */
#include "ui/service/FormEnthernet.h"

#include "comm/mdlPrinterLib.h"
#include "core/Messages.h"
#include "core/mdlGlobal.h"
#include "lang/Catalogue.h"
#include "lang/LangText.h"
#include "service/EthernetSettings.h"
#include "ui/common/LangFont.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The grid columns follow from this count. Parts sit in columns 1, 3, 5 and 7, with dots in
// columns 2, 4 and 6, so the DHCP combo spans 4*2-1 = 7 columns starting at column 1.
constexpr int PartsPerAddress = 4;

// Returns one entry per edit, in order, with an empty string for an empty edit.
QStringList texts(const QList<QLineEdit *> &edits)
{
    QStringList parts;
    for (const QLineEdit *edit : edits)
        parts << edit->text();
    return parts;
}

} // namespace

TFormNet::TFormNet(QWidget *parent)
    : QDialog(parent), cmbDHCP_(new QComboBox(this)), btnSet_(new QPushButton(LangText(QStringLiteral("_Set")), this)),
      btnClose_(new QPushButton(LangText(QStringLiteral("Lang00010023")), this))
{
    setObjectName(QStringLiteral("TFormNet"));
    setWindowTitle(LangText(QStringLiteral("FormParaSet_Willow_gpbEthernetSetting")));
    cmbDHCP_->setObjectName(QStringLiteral("cmbDHCP"));
    cmbDHCP_->addItems({QStringLiteral("ON"), QStringLiteral("OFF")});
    btnSet_->setObjectName(QStringLiteral("btnSet"));
    btnClose_->setObjectName(QStringLiteral("btnClose"));
    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(LangText(QStringLiteral("FormParaSet_Ivy_lblDHCP")), this), 0, 0);
    layout->addWidget(cmbDHCP_, 0, 1, 1, PartsPerAddress * 2 - 1);
    txtIP_ = addRow("FormParaSet_Ivy_lblIPAddress", "txtIP", 1, layout);
    txtSubnet_ = addRow("FormParaSet_Ivy_lblSubnet", "txtSubnet", 2, layout);
    txtGateway_ = addRow("FormParaSet_Ivy_lblDefautGateway", "txtGateway", 3, layout);
    // Set sits under the third part (column 5) and Close under the fourth part (column 7).
    layout->addWidget(btnSet_, 4, 5);
    layout->addWidget(btnClose_, 4, 7);
    ApplyLangFont(this);
    // This runs before the connection exists, so the initial ON item (index 0) leaves the rows
    // disabled even when no settings are read.
    applyDhcpRule();
    connect(cmbDHCP_, &QComboBox::currentIndexChanged, this, &TFormNet::applyDhcpRule);
    connect(btnSet_, &QPushButton::clicked, this, &TFormNet::btnSetClick);
    connect(btnClose_, &QPushButton::clicked, this, &QDialog::reject);
    // If the read DHCP value moves the combo to index 1, setCurrentIndex fires the connection
    // above and re-runs applyDhcpRule.
    if (const std::optional<EthernetSettings> settings = ReadEthernetSettings())
        show(*settings);
}

QList<QLineEdit *> TFormNet::addRow(const char *caption, const char *prefix, int row, QGridLayout *layout)
{
    layout->addWidget(new QLabel(LangText(QLatin1String(caption)), this), row, 0);
    QList<QLineEdit *> edits;
    for (int i = 0; i < PartsPerAddress; ++i) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i + 1));
        // Three characters fit any part from 0 to 255. The range itself is checked only in
        // btnSetClick.
        edit->setMaxLength(3);
        // The parts read as one address: a dot between each two.
        if (i > 0)
            layout->addWidget(new QLabel(QStringLiteral("."), this), row, i * 2);
        layout->addWidget(edit, row, i * 2 + 1);
        edits << edit;
    }
    return edits;
}

void TFormNet::show(const EthernetSettings &settings)
{
    cmbDHCP_->setCurrentIndex(settings.dhcp ? 0 : 1);
    const std::pair<const QList<QLineEdit *> *, const QStringList *> rows[] = {
        {&txtIP_, &settings.address}, {&txtSubnet_, &settings.mask}, {&txtGateway_, &settings.gateway}};
    for (const auto &[edits, parts] : rows) {
        for (int i = 0; i < PartsPerAddress; ++i)
            (*edits)[i]->setText(parts->value(i));
    }
}

void TFormNet::applyDhcpRule()
{
    // The check compares the shown text, not the index, so any item text other than OFF counts as
    // DHCP on.
    const bool manual = cmbDHCP_->currentText() == QLatin1String("OFF");
    for (const QList<QLineEdit *> *edits : {&txtIP_, &txtSubnet_, &txtGateway_}) {
        for (QLineEdit *edit : *edits)
            edit->setEnabled(manual);
    }
}

void TFormNet::btnSetClick()
{
    EthernetSettings settings;
    settings.dhcp = cmbDHCP_->currentText() != QLatin1String("OFF");
    settings.address = texts(txtIP_);
    settings.mask = texts(txtSubnet_);
    settings.gateway = texts(txtGateway_);
    // A part above 255 cannot be an address; the printer would take it as typed.
    for (const QStringList *parts : {&settings.address, &settings.mask, &settings.gateway}) {
        // The first rejected part stops the write, and its text fills the first placeholder of the
        // message.
        if (const std::optional<QString> bad = BadAddressPart(*parts)) {
            ShowError(FillFirstPlaceholder(LangText(QStringLiteral("FormNet_BadAddressPart")), *bad));
            return;
        }
    }
    // The result in words: the open failure has its own box already.
    switch (WriteEthernetSettings(settings)) {
    case EthernetWrite::Written:
        Messages::current().showInfo(LangText(QStringLiteral("_MSG_Title_Message")), LangText(QStringLiteral("_ParaSet_OK")));
        break;
    case EthernetWrite::WriteFailed:
        // The library's last status code follows a colon.
        ShowError(LangText(QStringLiteral("_Err_ParaSet")) + QLatin1Char(':') + QString::number(LastLibStatus));
        break;
    case EthernetWrite::OpenFailed:
        break;
    }
}
