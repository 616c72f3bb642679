// The file and font windows' stored-file buttons against a virtual printer: templates and
// auto templates (list, print, delete, delete all, the auto-template switch), and the lists
// of the direct ways, each with the exact bytes the printer gets.
#include "core/Pause.h"
#include "gui/DownloadWindowFixture.h"
#include "support/TrelProcess.h"
#include "ui/transfer/FormDLF.h"
#include "ui/transfer/FormDLFile.h"
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

using StoredFileButtons = DownloadWindowTest;

// Each edition runs list, print, delete and delete-all in one window. The confirmation texts of
// both editions are checked together at the end.
TEST_F(StoredFileButtons, TemplatesAreListedPrintedAndDeletedInBothWays)
{
    // One edition's stored templates, the rows the list should show, and the exact bytes expected
    // for listing, printing and deleting the first row.
    struct Case {
        const char *edition;
        const char *ppl;
        // Storage 1 shows as "Flash" and 0 as "RAM". In the Label edition the part up to the
        // underscore is left out of the row, so {"E_t.BAS", 1} becomes "Flash t.BAS".
        QList<std::pair<QByteArray, int>> stored; // name in the printer, storage
        QStringList rows;
        QByteArray listRequest;
        QByteArray print;  // of the first row
        QByteArray remove; // of the first row
        // The label text after the first row is deleted. In the channel case the 18 bytes of the
        // remaining u.BAS count as used (4,194,304 - 18 = 4,194,286). In the Label case the
        // remaining file is the RAM one, and used stays 0.
        QString spaceAfter;
    };
    const Case cases[] = {
        {"Label", "", {{"E_t.BAS", 1}, {"R_u.BAS", 0}}, {"Flash t.BAS", "RAM u.BAS"}, Kv("getval \"labels\""),
         Kv("do \"print\" \"labels\" \"E_t.BAS\""), Kv("do \"delete\" \"labels\" \"E_t.BAS\""),
         "free 4,194,304 used 0"},
        {"Label_Channel", "tsc", {{"t.BAS", 1}, {"u.BAS", 1}}, {"Flash t.BAS", "Flash u.BAS"}, "~!F\r\n",
         "RUN \"t.BAS\"\r\n", "KILL E,\"t.BAS\"\r\n", "free 4,194,286 used 18"},
    };
    // After a delete the window reads the free space again.
    const QByteArray space = Kv("getval \"use_capacity\"") + Kv("getval \"remain_capacity\"");
    // The window is built inside the loop, after ppl is set, so each case's window reads that
    // case's language.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.edition);
        usePrinter("Heron", c.edition);
        printer.setValue("ppl", c.ppl);
        for (const auto &[name, storage] : c.stored)
            printer.storeFile("labels", name, storage, "SIZE 40 mm,30 mm\r\n");
        TfrmDLFile window(nullptr);
        auto *list = child<QTreeWidget>(window, "lvTemplate");
        EXPECT_EQ(list->topLevelItemCount(), 0) << "read when asked";
        // Clearing before the click makes the received bytes begin with the list request itself.
        printer.clearReceived();
        child<QPushButton>(window, "btnGetAllTemp")->click();
        EXPECT_EQ(rows(list), c.rows);
        EXPECT_TRUE(printer.received().startsWith(c.listRequest)) << printer.received().toStdString();

        // Print and delete act on the current item, so the first row is selected before both.
        list->setCurrentItem(list->topLevelItem(0));
        printer.clearReceived();
        child<QPushButton>(window, "btnPrintTemp")->click();
        EXPECT_EQ(ReceivedBy(printer, int(c.print.size())), c.print);

        printer.clearReceived();
        // Accepts the confirmation that the delete asks for. Its text is checked at the end.
        messages->answer(true);
        child<QPushButton>(window, "btnDelTemp")->click();
        // The delete command goes first and the two capacity reads follow it, so the expected
        // bytes are their concatenation. The same space reads are expected in both editions.
        EXPECT_EQ(ReceivedBy(printer, int(c.remove.size() + space.size())), c.remove + space);
        EXPECT_EQ(rows(list), c.rows.mid(1));
        // Only the second stored file is left on the printer.
        EXPECT_EQ(printer.storedNames("labels"), QList<QByteArray>{c.stored.at(1).first});
        // The delete's answer was read by the delete, so the space is the printer's figure.
        EXPECT_EQ(child<QLabel>(window, "lblSpaceInfo")->text(), c.spaceAfter);

        messages->answer(true);
        child<QPushButton>(window, "btnDelAllTemp")->click();
        // The list empties at once. The printer's store is polled for up to 3000 ms before its
        // files count as gone.
        EXPECT_EQ(list->topLevelItemCount(), 0);
        EXPECT_TRUE(WaitFor([&] { return printer.storedNames("labels").isEmpty(); }, 3000));
    }
    // Two prompts per edition: the single delete names its file, and delete-all counts what was
    // left, one file.
    EXPECT_EQ(messages->texts(), (QStringList{"Delete t.BAS?", "Delete 1 files?", "Delete t.BAS?", "Delete 1 files?"}));
}

// With the Label edition, Oak100 has all eight template and auto-template buttons disabled, and
// Heron has them enabled.
TEST_F(StoredFileButtons, TemplateControlsServeOnlyTheDplModel)
{
    for (const char *model : {"Oak100", "Heron"}) {
        usePrinter(model, "Label");
        TfrmDLFile window(nullptr);
        for (const char *button : {"btnGetAllTemp", "btnPrintTemp", "btnDelTemp", "btnDelAllTemp", "btnGetAuto",
                                   "btnPrintAuto", "btnDelAuto", "btnSwitchAutoform"})
            EXPECT_EQ(child<QPushButton>(window, button)->isEnabled(), QByteArray(model) == "Heron") << model << button;
    }
}

// The full window and the reduced TfrmDLFile_Oak both list the same single row, print, and toggle
// the switch. Delete is checked only in the full one.
TEST_F(StoredFileButtons, AutoTemplatesArePrintedDeletedAndSwitched)
{
    usePrinter("Heron", "Label");
    struct Case {
        bool reduced;
        QByteArray prints;
    };
    const Case cases[] = {
        {false, Kv("do \"print\" \"autoform\" \"E_x.BAS\"") + Kv("do \"print\" \"autoform\" \"E_y.BAS\"")},
        // The reduced window sends the whole answer as one name.
        {true, Kv("do \"print\" \"autoform\" \"E_x.BAS,E_y.BAS\"")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reduced ? "reduced" : "full");
        // The files and the switch are set again for each case, since the full case deletes the
        // files and flips the switch.
        printer.storeFile("autoform", "E_x.BAS", 1, "x");
        printer.storeFile("autoform", "E_y.BAS", 1, "y");
        printer.setValue("autoform_switch", "on");
        std::unique_ptr<TfrmDLFile> window =
            c.reduced ? std::make_unique<TfrmDLFile_Oak>(nullptr) : std::make_unique<TfrmDLFile>(nullptr);
        auto *list = child<QListWidget>(*window, "lbAutoform");
        auto *switchButton = child<QPushButton>(*window, "btnSwitchAutoform");
        child<QPushButton>(*window, "btnGetAuto")->click();
        // Both stored names arrive as one comma-joined row, with the same part left out as in the
        // template list.
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(list->item(0)->text(), "x.BAS,y.BAS");
        EXPECT_EQ(switchButton->text(), "AutoOff") << "the printer's mode is on";

        printer.clearReceived();
        child<QPushButton>(*window, "btnPrintAuto")->click();
        EXPECT_EQ(ReceivedBy(printer, int(c.prints.size())), c.prints);

        // The two names go as two separate delete commands after a single confirmation.
        if (!c.reduced) {
            printer.clearReceived();
            messages->answer(true);
            child<QPushButton>(*window, "btnDelAuto")->click();
            EXPECT_EQ(printer.received(),
                      Kv("do \"delete\" \"autoform\" \"E_x.BAS\"") + Kv("do \"delete\" \"autoform\" \"E_y.BAS\""));
            EXPECT_EQ(list->count(), 0);
            EXPECT_TRUE(printer.storedNames("autoform").isEmpty());
        }

        // Starting from "on", the first click turns the mode off and the second turns it back on.
        // Each click writes the value, saves the parameters and resets the printer, in that order.
        for (const char *state : {"off", "on"}) {
            printer.clearReceived();
            // Actions are cleared too, so each pass sees only its own save and reset.
            printer.clearActions();
            switchButton->click();
            const QByteArray wire = Kv(QByteArray("setval \"autoform_switch\" \"") + state + "\"") +
                                    Kv("do \"save_param\"") + Kv("do \"reset_printer\"");
            EXPECT_EQ(ReceivedBy(printer, int(wire.size())), wire);
            EXPECT_EQ(printer.value("autoform_switch"), state);
            EXPECT_EQ(printer.actions(), (QStringList{"save_param", "reset_printer"}));
            // The button offers the opposite of the mode it has just set.
            EXPECT_EQ(switchButton->text(), QByteArray(state) == "on" ? "AutoOff" : "AutoOn");
        }
    }
    // There is a single prompt in all, since only the full case deletes.
    EXPECT_EQ(messages->texts(), QStringList{"Delete 2 files?"});
}

// On a Label_Channel Oak100, TfrmDLFile reads its picture list and TfrmDLF its font list as each
// window is built, with no click, for three languages.
TEST_F(StoredFileButtons, DirectWayListsInEachLanguage)
{
    usePrinter("Oak100", "Label_Channel");
    struct Case {
        const char *ppl;
        QByteArray picture, font; // as stored
        QString pictureRow, fontRow;
        QByteArray pictureList, fontList; // the requests
    };
    // The files stay from case to case: each language's list must leave the others' out
    // (a DPL directory lists every file of its kind, so it comes first).
    const Case cases[] = {
        {"dpl", "pic", "51f", "Flash pic.BMP", "Flash 51f.ttf", "\x02WG\r\n", "\x02WF\r\n"},
        {"tsc", "logo.BMP", "f.ttf", "Flash logo.BMP", "Flash f.ttf", "~!F\r\n", "~!F\r\n"},
        {"zpl", "LOGO.GRF", "F.FNT", "Flash LOGO.GRF", "Flash F.FNT", "^XA\r\n^HWE:*.GRF\r\n^XZ\r\n",
         "^XA\r\n^HWE:*.FNT\r\n^XZ\r\n"},
    };
    // In the dpl case the bare names "pic" and "51f" show with .BMP and .ttf added.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ppl);
        printer.setValue("ppl", c.ppl);
        printer.storeFile("bitmaps", c.picture, 1, "BM");
        printer.storeFile("fonts", c.font, 1, "TT");
        printer.clearReceived();
        {
            TfrmDLFile window(nullptr);
            EXPECT_EQ(rows(child<QTreeWidget>(window, "lvPicture")), QStringList{c.pictureRow});
            EXPECT_TRUE(printer.received().contains(c.pictureList));
        }
        printer.clearReceived();
        TfrmDLF window(nullptr);
        // Only this case's font shows, although the fonts of earlier cases stay stored.
        EXPECT_EQ(rows(child<QTreeWidget>(window, "lvFont")), QStringList{c.fontRow});
        EXPECT_TRUE(printer.received().contains(c.fontList));
    }
    // No case raises a message box.
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(u',').toStdString();
}

} // namespace
