#pragma once
// The Ethernet dialog: DHCP, address, mask and gateway of the printer, read when it opens and
// written by its set button.
#include <QDialog>
#include <QList>

class QComboBox;
class QLineEdit;
class QPushButton;
struct EthernetSettings;

class TFormNet : public QDialog {
    Q_OBJECT
public:
    explicit TFormNet(QWidget *parent = nullptr);

private:
    void show(const EthernetSettings &settings);
    void applyDhcpRule();
    void btnSetClick();
    QList<QLineEdit *> addRow(const char *caption, const char *prefix, int row, class QGridLayout *layout);

    QComboBox *cmbDHCP_;
    QList<QLineEdit *> txtIP_, txtSubnet_, txtGateway_;
    QPushButton *btnSet_;
    QPushButton *btnClose_;
};
