// The permission pages: the record of all permission bits, the panel exchange
// of the read and write buttons, the "Да"/"Нет" buttons, the key page's tabs
// and, in the configurator edition, the locks the permissions put on the
// settings grids.
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <gtest/gtest.h>
#include <algorithm>
#include <vector>

#include "texts/untMainTexts.h"
#include "app/untMain.h"
#include "dialogs/untProgress.h"
#include "dialogs/untSuccess.h"
#include "grid/Tmultigrid.h"
#include "link/untConnection.h"
#include "model/untBus.h"
#include "model/untKey.h"
#include "model/untZulen.h"
#include "platform/SpeedButton.h"
#include "platform/Tag.h"
#include "platform/VaComm.h"
#include "support/FakePanel.h"
#include "support/UiRecorder.h"
#include "FormsFixture.h"

namespace {

// Builds with a nonzero ZULEN_TEST_CONFIGURATOR run the configurator edition's expectations, and
// the skips below pick their cases from it.
constexpr bool Configurator = ZULEN_TEST_CONFIGURATOR != 0;

// Thirty bytes give 240 bits, one per permission cell. By the bit layout tested below, the last
// byte BE leaves bits 233 and 239 clear; those are column 6 of the special-keys grid at rows 3 and
// 4, the two disabled cells.
const QString StartRecord = QString(QStringLiteral("FF")).repeated(29) + QStringLiteral("BE");

// A record with exactly the given bits set.
QString RecordWithBits(const std::vector<int> &bits)
{
    // Bits are numbered from the most significant bit of byte 0. For example, bit 83 lands in byte
    // 10 with mask 0x80 >> 3 = 0x10, and duplicate bit numbers just set the same bit again.
    QByteArray bytes(30, '\0');
    for (int b : bits)
        bytes[b / 8] = static_cast<char>(static_cast<unsigned char>(bytes[b / 8]) | (0x80 >> (b % 8)));
    // Uppercase hex, so it compares equal to the text that PackPermissions returns.
    return QString::fromLatin1(bytes.toHex().toUpper());
}

QByteArray RecordBytes(const QString &record)
{
    // Used only on the fixture's own well-formed hex, so no invalid-character handling is needed.
    return QByteArray::fromHex(record.toLatin1());
}

class Permissions : public FormsFixture
{
protected:
    // A single shared recorder, so tests that read its Messages or ModalDialogs after earlier
    // clicks reset it first.
    UiRecorder &Ui() { return UiRecorder::Instance(); }

    // Grid tags 0..3 are the loop, main key, logic key and special key grids, in the bit order
    // that EachCellHasItsBit checks.
    TMultiGrid *Grid(int tag) { return W().PermissionGrids[static_cast<std::size_t>(tag)]; }

    // Every permission cell's Tag, grid by grid.
    std::vector<int> Tags()
    {
        // Column 0 is skipped, so this collects exactly the cells that the pack and unpack loops
        // in these tests visit.
        std::vector<int> tags;
        for (int g = 0; g < 4; ++g)
            for (int r = 0; r < Grid(g)->RowCount(); ++r)
                for (int c = 1; c < Grid(g)->ColCount(); ++c)
                    tags.push_back(Grid(g)->Cells(c, r)->Tag());
        return tags;
    }

    // Looked up by object name, so a renamed button yields nullptr rather than a different button.
    platform::TSpeedButton *Button(int number)
    {
        return W().findChild<platform::TSpeedButton *>(QStringLiteral("SpeedButton%1").arg(number));
    }

    // The link opened on the fake panel, which holds the given record.
    void Connect(const QString &record = StartRecord)
    {
        // A fatal assertion here only leaves the helper, and the calling test carries on after a
        // failed setup.
        ASSERT_TRUE(Panel.IsValid());
        // The panel's permissions table is sized to the 30-byte record before that record is
        // stored in it.
        Panel.SetRecordSize(tcPermissions, 30);
        Panel.SetRecord(tcPermissions, 0, RecordBytes(record));
        W().Connection->Open(Panel.PortName(), 38400);
        ASSERT_TRUE(W().Connection->IsOpen);
    }

    // The state that every permission exchange must leave behind, whether it succeeded, failed or
    // was cancelled.
    void ExpectEnded()
    {
        EXPECT_FALSE(W().VaCapture->Active());
        EXPECT_FALSE(frmProgress->isVisible());
        EXPECT_FALSE(W().Loading);
    }

    FakePanel Panel;
};

TEST_F(Permissions, StartStatePacksToTheKnownRecordAndBack)
{
    EXPECT_EQ(W().PackPermissions(), StartRecord);

    // An all-zero record turns every cell to tag 0 and the text "Нет".
    ASSERT_TRUE(W().UnpackPermissions(QString(QStringLiteral("00")).repeated(30)));
    for (int g = 0; g < 4; ++g)
        for (int r = 0; r < Grid(g)->RowCount(); ++r)
            for (int c = 1; c < Grid(g)->ColCount(); ++c) {
                EXPECT_EQ(Grid(g)->Cells(c, r)->Tag(), 0);
                EXPECT_EQ(Grid(g)->Cells(c, r)->Text(), QStringLiteral("Нет"));
            }

    // Returning to the start record must restore the same text, including the disabled special-key
    // cells, which stay "Нет".
    ASSERT_TRUE(W().UnpackPermissions(StartRecord));
    EXPECT_EQ(W().PackPermissions(), StartRecord);
    EXPECT_EQ(Grid(0)->Cells(7, 11)->Text(), QStringLiteral("Да"));
    for (int row : {3, 4}) {
        EXPECT_FALSE(Grid(3)->Cells(6, row)->Enabled());
        EXPECT_EQ(Grid(3)->Cells(6, row)->Text(), QStringLiteral("Нет"));
    }

    // All ones: the disabled cells keep their "Нет", and pack as 0.
    ASSERT_TRUE(W().UnpackPermissions(QString(QStringLiteral("ff")).repeated(30)));
    EXPECT_EQ(Grid(3)->Cells(6, 3)->Tag(), 0);
    EXPECT_EQ(W().PackPermissions(), StartRecord);
}

TEST_F(Permissions, EachCellHasItsBit)
{
    struct Case { int grid, col, row, bit; };
    // The cases are consistent with this layout: the loop grid takes 7 bits per row over 12 rows
    // (bits 0..83), and the key grids take 6 bits per row starting at 84, 138 and 210. For
    // example, cell 3,5 of grid 2 is 138 + 5*6 + 2 = 170, and the last bit is 210 + 4*6 + 5 = 239.
    const Case cases[] = {
        {0, 1, 0, 0},   {0, 7, 0, 6},    {0, 1, 1, 7},    {0, 7, 11, 83},
        {1, 1, 0, 84},  {1, 6, 8, 137},  {2, 1, 0, 138},  {2, 3, 5, 170},
        {2, 6, 11, 209}, {3, 1, 0, 210}, {3, 6, 2, 227},  {3, 5, 4, 238},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "grid " << c.grid << " cell " << c.col << "," << c.row);
        // A single bit set must light exactly one cell across all four grids, and packing must
        // give back the same record.
        const QString record = RecordWithBits({c.bit});
        ASSERT_TRUE(W().UnpackPermissions(record));
        for (int g = 0; g < 4; ++g)
            for (int r = 0; r < Grid(g)->RowCount(); ++r)
                for (int col = 1; col < Grid(g)->ColCount(); ++col)
                    EXPECT_EQ(Grid(g)->Cells(col, r)->Tag(), g == c.grid && r == c.row && col == c.col ? 1 : 0);
        EXPECT_EQ(W().PackPermissions(), record);
    }
}

TEST_F(Permissions, MalformedRecordsChangeNothing)
{
    // A mixed pattern rather than the start state, so a rejected record that reset or partly
    // applied the grids would show up as a change.
    const QString pattern = RecordWithBits({0, 5, 100, 200});
    ASSERT_TRUE(W().UnpackPermissions(pattern));
    const std::vector<int> before = Tags();
    // Every case is either not 60 characters long or contains something other than hex digits. The
    // space and "-1" cases keep the length at 60, so length alone cannot be what rejects them.
    const QString cases[] = {
        QString(),
        StartRecord.left(58),
        StartRecord + QStringLiteral("F"),
        StartRecord + QStringLiteral("FF"),
        StartRecord.left(59) + QStringLiteral("G"),
        QStringLiteral(" ") + StartRecord.left(59),
        StartRecord.left(30) + QStringLiteral("-1") + StartRecord.left(28),
    };
    for (const QString &text : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(W().UnpackPermissions(text));
        EXPECT_EQ(Tags(), before);
    }
}

TEST_F(Permissions, YesNoButtonsSetTheirColumnOfTheGridShown)
{
    // Loop page: "Нет" of column 4 (SpeedButton9), then "Да" (SpeedButton8).
    platform::SetTag(W().lblPermissions, 0);
    ASSERT_NE(Button(9), nullptr);
    EXPECT_EQ(Button(9)->text(), QStringLiteral("Нет"));
    Button(9)->click();
    for (int r = 0; r < 12; ++r) {
        EXPECT_EQ(Grid(0)->Cells(4, r)->Tag(), 0);
        EXPECT_EQ(Grid(0)->Cells(4, r)->Text(), QStringLiteral("Нет"));
        // Only column 4 changes; its neighbour keeps the start value of 1.
        EXPECT_EQ(Grid(0)->Cells(3, r)->Tag(), 1);
    }
    Button(8)->click();
    // Setting the column back to "Да" restores the whole start record, so no other bit was
    // touched.
    EXPECT_EQ(W().PackPermissions(), StartRecord);

    // Key page, special keys' tab: column 6 leaves the disabled rows alone.
    W().tabctrKeysPermission->setCurrentIndex(2);
    // Changing the key tab moves the label's tag to that tab's grid number; here tab 2 becomes
    // grid 3.
    EXPECT_EQ(platform::Tag(W().lblPermissions), 3);
    Button(27)->click();
    // A "Нет" column clears the disabled rows too, since they already pack as 0.
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(Grid(3)->Cells(6, r)->Tag(), 0);
    Button(26)->click();
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(Grid(3)->Cells(6, r)->Text(), QStringLiteral("Да"));
    // "Да" skips the disabled rows 3 and 4, so they keep "Нет".
    for (int r = 3; r < 5; ++r)
        EXPECT_EQ(Grid(3)->Cells(6, r)->Text(), QStringLiteral("Нет"));
    EXPECT_EQ(Grid(1)->Cells(6, 0)->Tag(), 1) << "other grids untouched";

    // Main keys' tab, "Нет" of column 1 (SpeedButton17).
    W().tabctrKeysPermission->setCurrentIndex(0);
    Button(17)->click();
    for (int r = 0; r < 9; ++r)
        EXPECT_EQ(Grid(1)->Cells(1, r)->Tag(), 0);
    // The main-keys button clears only grid 1; the logic keys' grid 2 keeps its start value.
    EXPECT_EQ(Grid(2)->Cells(1, 0)->Tag(), 1);
}

TEST_F(Permissions, KeyTabsShowOneGridWithTheButtonsBelowIt)
{
    // Tab index i maps to grid tag i + 1. Tab 0 comes last, so going back to the starting tab
    // after the others is also checked.
    struct Case { int index; TMultiGrid *TfrmMain::*grid; int tag; };
    const Case cases[] = {
        {1, &TfrmMain::mgdLogicKeysPermission, 2},
        {2, &TfrmMain::mgdSpecialKeysPermission, 3},
        {0, &TfrmMain::mgdMainKeysPermission, 1},
    };
    // From the start.
    EXPECT_EQ(W().pnlKeysPermission->y(), W().mgdMainKeysPermission->y() + W().mgdMainKeysPermission->height() + 2);
    for (const Case &c : cases) {
        W().tabctrKeysPermission->setCurrentIndex(c.index);
        TMultiGrid *shown = W().*c.grid;
        for (TMultiGrid *g : {W().mgdMainKeysPermission, W().mgdLogicKeysPermission, W().mgdSpecialKeysPermission})
            EXPECT_EQ(g->isVisibleTo(W().tabshtKeysPermission), g == shown);
        EXPECT_EQ(platform::Tag(W().tabctrKeysPermission), c.tag);
        EXPECT_EQ(platform::Tag(W().lblPermissions), c.tag);
        // The button panel follows the shown grid and sits 2 pixels below its bottom edge.
        EXPECT_EQ(W().pnlKeysPermission->y(), shown->y() + shown->height() + 2);
    }
}

TEST_F(Permissions, ChoosingAnItemEditsThePermissionInTheDeveloperEdition)
{
    TMultiGrid *grid = Grid(2);
    W().pclMain->setCurrentWidget(W().tabshtKeysPermission);
    W().tabctrKeysPermission->setCurrentIndex(1);
    grid->SetCol(3);
    grid->SetRow(4);
    // Cell 3,4 of grid 2 is bit 138 + 4*6 + 2 = 164, which is set in the start record. The first
    // menu item clears it only in the developer edition; the configurator leaves the cell and the
    // record unchanged.
    grid->DropDownMouseDown();
    QMenu *menu = grid->PopupMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 2);
    menu->actions()[0]->trigger();
    menu->hide();
    EXPECT_EQ(grid->Cells(3, 4)->Tag(), Configurator ? 1 : 0);
    EXPECT_EQ(W().PackPermissions() == StartRecord, Configurator);
}

TEST_F(Permissions, ReadButtonFillsTheGridsFromThePanel)
{
    const QString record = RecordWithBits({1, 2, 90, 215});
    Connect(record);
    W().spdbtnReadPermissions->click();
    if (Configurator) {
        // In the configurator edition the read button sends nothing and the grids keep the start
        // record.
        EXPECT_TRUE(Panel.Frames.isEmpty());
        EXPECT_EQ(W().PackPermissions(), StartRecord);
        return;
    }
    // Exactly one read frame is sent, and its reply replaces the grids with the panel's record.
    EXPECT_EQ(Panel.FrameBodies(), QStringList{QStringLiteral("0000080001")});
    EXPECT_EQ(frmProgress->Mode, pmRead);
    EXPECT_EQ(W().PackPermissions(), record);
    EXPECT_TRUE(Ui().Messages.isEmpty());
    // A successful read opens no modal dialog, unlike a successful write.
    EXPECT_TRUE(Ui().ModalDialogs.isEmpty()) << "no success window";
    ExpectEnded();
}

TEST_F(Permissions, FailedReadsNamePermissionsAndChangeNothing)
{
    if (Configurator)
        GTEST_SKIP() << "the configurator edition has no permission read button";
    Connect();
    // The reply header followed by only 29 bytes of data, one byte short of the record.
    const QString record = QStringLiteral("0000080001") + StartRecord.left(58);
    struct Case { const char *name; FakePanel::TFault fault; QStringList messages; };
    const std::vector<Case> cases = {
        {"short record", FakePanel::TFault::Reply(record), {QStringLiteral("Ошибка чтения: Разрешения.")}},
        {"long record", FakePanel::TFault::Reply(QStringLiteral("0000080001") + StartRecord.left(58) + QStringLiteral("0000")),
         {QStringLiteral("Ошибка чтения: Разрешения.")}},
        {"error reply", FakePanel::TFault::Error(QStringLiteral("00E0")),
         {QStringLiteral("Ошибка чтения."), QStringLiteral("Ошибка чтения: Разрешения.")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Ui().Reset();
        Panel.Faults = {c.fault};
        // The stale table is set on purpose, so the test can show that every failure records
        // permissions as the last table.
        W().Connection->LastTable = tcKeyText;   // an earlier failure elsewhere
        W().spdbtnReadPermissions->click();
        EXPECT_EQ(Ui().Messages, c.messages);
        EXPECT_EQ(W().Connection->LastTable, tcPermissions);
        // A rejected reply leaves the start record in place.
        EXPECT_EQ(W().PackPermissions(), StartRecord);
        ExpectEnded();
    }
}

TEST_F(Permissions, WriteButtonWritesReadsBackAndReportsSuccess)
{
    Connect(QString(QStringLiteral("00")).repeated(30));
    W().tabctrKeysPermission->setCurrentIndex(1);
    // Starting from all zeros, this leaves a record that differs from the start one, so the
    // read-back check compares against a real change.
    Button(21)->click();   // "Нет" of column 3 of the logic keys
    const QString record = W().PackPermissions();
    // Frames from opening the link and earlier clicks are cleared, so only the write's own frames
    // are compared.
    Panel.Frames.clear();
    W().spdbtnWritePermissions->click();
    if (Configurator) {
        EXPECT_TRUE(Panel.Frames.isEmpty());
        // The configurator edition neither sends frames nor changes the panel's stored record.
        EXPECT_EQ(Panel.Record(tcPermissions, 0), QByteArray(30, '\0'));
        return;
    }
    // The write frame carries the packed record, and one read frame follows to read the record
    // back.
    EXPECT_EQ(Panel.FrameBodies(), (QStringList{QStringLiteral("0001080001") + record, QStringLiteral("0000080001")}));
    EXPECT_EQ(Panel.Record(tcPermissions, 0), RecordBytes(record));
    EXPECT_TRUE(Ui().Messages.isEmpty());
    EXPECT_EQ(Ui().ModalDialogs.size(), 1);
    EXPECT_EQ(frmSuccess->Mode, smWrite);
    EXPECT_TRUE(W().Connection->Done);
    ExpectEnded();
}

TEST_F(Permissions, WriteIsTriedOnceAndAFailedReadBackIsReported)
{
    if (Configurator)
        GTEST_SKIP() << "the configurator edition writes no permissions";
    Connect();
    // The write goes through, but the read-back returns all zeros instead of the start record.
    Panel.Faults = {FakePanel::TFault{},
                    FakePanel::TFault::Reply(QStringLiteral("0000080001") + QString(QStringLiteral("00")).repeated(30))};
    W().spdbtnWritePermissions->click();
    // Two frames mean the mismatch is reported without a second write.
    EXPECT_EQ(Panel.Frames.size(), 2);
    EXPECT_EQ(Ui().Messages, QStringList{QStringLiteral("Ошибка записи: Разрешения.")});
    EXPECT_TRUE(Ui().ModalDialogs.isEmpty());
    EXPECT_FALSE(W().Connection->Done);
    ExpectEnded();
}

TEST_F(Permissions, CancelDuringTheWriteEndsWithoutMessage)
{
    if (Configurator)
        GTEST_SKIP() << "the configurator edition writes no permissions";
    Connect();
    // The read-back gets no reply, so the exchange is still waiting when the cancel arrives.
    Panel.Faults = {FakePanel::TFault{}, FakePanel::TFault::Silent()};
    // The click is queued so it runs from the event loop while the read-back waits, not inside the
    // frame handler.
    Panel.OnFrame = [](const QString &text) {
        if (text.startsWith(QStringLiteral("0000")))
            QMetaObject::invokeMethod(frmProgress->btnCancel, "click", Qt::QueuedConnection);
    };
    W().spdbtnWritePermissions->click();
    EXPECT_TRUE(Ui().Messages.isEmpty());
    EXPECT_TRUE(Ui().ModalDialogs.isEmpty());
    EXPECT_EQ(Panel.Frames.size(), 2);
    ExpectEnded();
}

// The configurator edition's locks follow the permissions.
TEST_F(Permissions, ConfiguratorLocksFollowTheRecord)
{
    if (!Configurator)
        GTEST_SKIP() << "the developer edition locks nothing";
    TMultiGrid *settings = W().mgdBusesSettings;
    // Start: everything editable, every loop offered every type.
    for (int r = 0; r < 12; ++r) {
        for (int c = 1; c <= 7; ++c)
            EXPECT_FALSE(settings->Cells(c, r)->ReadOnly());
        EXPECT_EQ(settings->Cells(4, r)->Items()->size(), 3);
    }
    // Loop 2 a logic loop.
    W().Zulen->GetBus(1)->SetType(btLogic);
    ASSERT_EQ(W().Zulen->GetBus(1)->Type, btLogic);

    // Everything permitted except: loops 1 and 2 columns 4 and 6; main key 03
    // columns 3 and 6; special key "Свет" column 6.
    std::vector<int> bits;
    for (int b = 0; b < 240; ++b)
        bits.push_back(b);
    auto forbid = [&](int b) { bits.erase(std::remove(bits.begin(), bits.end(), b), bits.end()); };
    // Bit 7*row + (col - 1) of the loop grid: here loop 1 columns 4 and 6 (bits 3 and 5), then
    // loop 2 (bits 10 and 12).
    forbid(0 * 7 + 3);
    forbid(0 * 7 + 5);
    forbid(1 * 7 + 3);
    forbid(1 * 7 + 5);
    // Row 0 of the main key grid, columns 3 and 6; then row 0 of the special key grid, column 6.
    forbid(84 + 2);
    forbid(84 + 5);
    forbid(210 + 5);
    ASSERT_TRUE(W().UnpackPermissions(RecordWithBits(bits)));

    // Forbidding column 4 narrows the type choices rather than locking the type cell: loop 1 loses
    // one type, and the logic loop keeps only its own.
    EXPECT_EQ(*settings->Cells(4, 0)->Items(), (QStringList{QStringLiteral("ПОЖ1"), QStringLiteral("ПОЖ2")}));
    EXPECT_EQ(*settings->Cells(4, 1)->Items(), QStringList{QStringLiteral("ЛОГ")});
    EXPECT_EQ(settings->Cells(4, 2)->Items()->size(), 3);
    for (int r : {0, 1}) {
        EXPECT_FALSE(settings->Cells(4, r)->ReadOnly()) << "the type cell stays editable";
        EXPECT_TRUE(settings->Cells(6, r)->ReadOnly());
        EXPECT_FALSE(settings->Cells(5, r)->ReadOnly());
    }
    EXPECT_FALSE(settings->Cells(6, 2)->ReadOnly());

    TMultiGrid *keys = W().mgdMainKeys;
    for (int c = 1; c <= 7; ++c)
        EXPECT_EQ(keys->Cells(c, 0)->ReadOnly(), c == 3 || c == 4) << "column " << c;
    EXPECT_TRUE(W().mgdMKFormulas->Cells(0, 0)->ReadOnly());
    // Only the keys whose column 6 was forbidden get a formula lock; the neighbouring keys stay
    // free.
    EXPECT_TRUE(W().Zulen->GetKey(kiMainFirst)->FormulaLocked);
    EXPECT_FALSE(W().Zulen->GetKey(kiMainFirst + 1)->FormulaLocked);
    EXPECT_TRUE(W().mgdSKFormulas->Cells(0, 0)->ReadOnly());
    EXPECT_TRUE(W().Zulen->GetKey(kiLight)->FormulaLocked);
    EXPECT_FALSE(W().Zulen->GetKey(kiFault)->FormulaLocked);

    // Permitted again: the locks go.
    ASSERT_TRUE(W().UnpackPermissions(StartRecord));
    EXPECT_EQ(settings->Cells(4, 0)->Items()->size(), 3);
    EXPECT_FALSE(settings->Cells(6, 1)->ReadOnly());
    EXPECT_FALSE(keys->Cells(3, 0)->ReadOnly());
    EXPECT_FALSE(W().mgdMKFormulas->Cells(0, 0)->ReadOnly());
    EXPECT_FALSE(W().Zulen->GetKey(kiMainFirst)->FormulaLocked);
    EXPECT_FALSE(W().Zulen->GetKey(kiLight)->FormulaLocked);
}

TEST_F(Permissions, DeveloperEditionLocksNothing)
{
    if (Configurator)
        GTEST_SKIP();
    // An all-zero record forbids everything, yet in this edition no setting locks and every loop
    // keeps all three types.
    ASSERT_TRUE(W().UnpackPermissions(QString(QStringLiteral("00")).repeated(30)));
    for (int r = 0; r < 12; ++r) {
        for (int c = 1; c <= 7; ++c)
            EXPECT_FALSE(W().mgdBusesSettings->Cells(c, r)->ReadOnly());
        EXPECT_EQ(W().mgdBusesSettings->Cells(4, r)->Items()->size(), 3);
    }
    EXPECT_FALSE(W().mgdMainKeys->Cells(3, 0)->ReadOnly());
    EXPECT_FALSE(W().Zulen->GetKey(kiMainFirst)->FormulaLocked);
}

} // namespace
