// Reading and writing the settings page shown and all formulas through the
// pages' speed buttons against the fake panel.
#include <QLabel>
#include <algorithm>

#include "app/untMainExchange.h"
#include "formulas/untFGridsData.h"
#include "platform/Tag.h"
#include "tables/untDGridsData.h"
#include "ExchangeFixture.h"

namespace {

class PageExchange : public ExchangeFixture
{
public:
    TMultiGrid *GridOf(int tag) { return W().GridsData.Table(3 + tag)->Grid; }

    // The frames after the permission read that opens every page exchange.
    QStringList AfterPermissions() const
    {
        QStringList bodies = Bodies();
        const int at = bodies.indexOf(QStringLiteral("0000080001"));
        return at < 0 ? QStringList() : bodies.mid(at + 1);
    }
    static bool HasTable(const QStringList &bodies, int code, bool write)
    {
        return std::any_of(bodies.begin(), bodies.end(),
                           [&](const QString &b) { return TableOf(b) == code && TConnection::IsWriteFrame(b) == write; });
    }
    static bool HasCommand(const QStringList &bodies, const QString &command)
    {
        return bodies.contains(QStringLiteral("0001060101") + command);
    }
};

TEST_F(PageExchange, ReadingEachPageReadsItsOwnTables)
{
    FillPanel(Panel, true);
    // The page's first table and what arrives in its grid.
    struct Case
    {
        int tag;
        int table;
        std::function<bool(TfrmMain &)> arrived;
    };
    const std::vector<Case> cases = {
        {0, 0x22, [](TfrmMain &w) { return w.mgdBusesSettings->Cells(3, 0)->Tag() == 21; }},
        {1, 0x15, [](TfrmMain &w) { return w.mgdBusesLevels->Cells(1, 0)->Tag() == 40; }},
        {2, 0x33, [](TfrmMain &w) { return w.mgdMainKeys->Cells(1, 0)->Tag() == 3; }},
        {3, 0x33, [](TfrmMain &w) { return w.mgdLogicKeys->Cells(1, 0)->Tag() == 15; }},
        {4, 0x33, [](TfrmMain &w) { return w.mgdSpecialKeys->Cells(1, 4)->Tag() == 14; }},
        {5, 0x61, [](TfrmMain &w) { return w.mgdRM6Settings->Cells(1, 0)->Text() == QStringLiteral("5551234"); }},
        {6, 0x64, [](TfrmMain &w) { return w.mgdRM6Events->Cells(1, 0)->Tag() == 0x1001; }},
        {7, 0x41, [](TfrmMain &w) { return w.mgdTimeDate->Cells(1, 0)->Text().startsWith(QStringLiteral("12")); }},
        {8, 0x73, [](TfrmMain &w) { return w.mgdLogFilter->Cells(1, 0)->Tag() == 0; }},
        {9, 0x05, [](TfrmMain &w) { return w.mgdAccess->Cells(1, 0)->Text() == QStringLiteral("9001"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        Ui().Reset();
        Panel.Frames.clear();
        ShowPage(c.tag);
        W().spdbtnReadTable->click();
        EXPECT_TRUE(Ui().Messages.isEmpty()) << Shown();
        EXPECT_TRUE(Ui().ModalDialogs.isEmpty()) << "no success window after a read";
        const QStringList after = AfterPermissions();
        ASSERT_FALSE(after.isEmpty());
        // The communicator pages ask whether it is fitted first.
        const int first = c.tag == 5 || c.tag == 6 ? 1 + after.lastIndexOf(QStringLiteral("0000070101")) : 0;
        EXPECT_EQ(TableOf(after.value(first)), c.table);
        EXPECT_FALSE(std::any_of(after.begin(), after.end(), TConnection::IsWriteFrame));
        // Only the loop settings page brings the formulas along.
        EXPECT_EQ(HasTable(after, 0x37, false), c.tag == 0);
        EXPECT_TRUE(c.arrived(W()));
        ExpectEnded();
    }
}

TEST_F(PageExchange, ReadingTheLoopSettingsClearsTheFormulaEditsAnotherPageDoesNot)
{
    W().GridsData.Formula(1)->Modified[0] = true;
    ShowPage(1);
    W().spdbtnReadTable->click();
    EXPECT_FALSE(W().NoFormulaRowModified());
    EXPECT_FALSE(W().mgdBusesSettings->Cells(4, 0)->Enabled()) << "loop types stay locked";
    EXPECT_TRUE(W().WriteLocked);

    ShowPage(0);
    W().spdbtnReadTable->click();
    EXPECT_TRUE(Ui().Messages.isEmpty()) << Shown();
    EXPECT_TRUE(W().NoFormulaRowModified());
    for (int r = 0; r < 12; ++r)
        EXPECT_TRUE(W().mgdBusesSettings->Cells(4, r)->Enabled());
    EXPECT_FALSE(W().WriteLocked);
    ExpectEnded();
}

TEST_F(PageExchange, CommunicatorPageWithoutTheCommunicator)
{
    for (int tag : {5, 6}) {
        SCOPED_TRACE(tag);
        for (QAbstractButton *button : {static_cast<QAbstractButton *>(W().spdbtnReadTable),
                                        static_cast<QAbstractButton *>(W().spdbtnWriteTable)}) {
            Ui().Reset();
            Panel.Frames.clear();
            ShowPage(tag);
            button->click();
            EXPECT_EQ(Ui().Messages, QStringList{QStringLiteral("Телефонный коммуникатор РМ-6 не установлен.")});
            EXPECT_TRUE(Ui().ModalDialogs.isEmpty());
            EXPECT_FALSE(HasTable(Bodies(), tag == 5 ? 0x61 : 0x64, false));
            ExpectEnded();
        }
    }
}

TEST_F(PageExchange, WritingEachPage)
{
    FillPanel(Panel, true);
    DisconnectKey(4);
    for (int tag = 0; tag < 10; ++tag) {
        SCOPED_TRACE(tag);
        // The configurator edition shows the levels read-only: no writing.
        if (Configurator && tag == 1)
            continue;
        Ui().Reset();
        Panel.Frames.clear();
        frmSuccess->Mode = smRead;
        ShowPage(tag);
        W().spdbtnWriteTable->click();

        EXPECT_TRUE(Ui().Messages.isEmpty()) << Shown();
        EXPECT_EQ(Ui().ModalDialogs.size(), 1) << "the success window";
        EXPECT_EQ(frmSuccess->Mode, smWrite);
        const QStringList after = AfterPermissions();
        const bool switchKeys = tag <= 4;
        // Keys off first and the connected keys on after the table.
        EXPECT_EQ(HasCommand(after, QStringLiteral("04011A")), switchKeys);
        if (switchKeys) {
            // The connections the page does not carry (and the logic keys',
            // locked while their loops are fire loops) are read while the
            // outputs are still on.
            EXPECT_EQ(after.mid(0, 2), QStringList({"000031011A", "000106010104011A"}));
            EXPECT_EQ(KeyOnCommands(), ConnectedKeys());
        } else {
            EXPECT_TRUE(KeyOnCommands().isEmpty());
        }
        // The verification: key states after tables with keys, loop types
        // after the loop settings only.
        EXPECT_EQ(after.contains(QStringLiteral("0000311A01")), switchKeys);
        EXPECT_EQ(after.contains(QStringLiteral("000024010C")), tag == 0);
        EXPECT_EQ(HasTable(after, 0x37, true), tag == 0) << "the loop settings page writes the formulas";
        EXPECT_TRUE(W().VerifyRequests->isEmpty());
        // The page's own first table is written (the logic keys of fire
        // loops are locked and only read back).
        const int tables[10] = {0x22, 0x15, 0x33, 0x33, 0x33, 0x61, 0x64, 0x41, 0x73, 0x05};
        EXPECT_EQ(HasTable(after, tables[tag], true), tag != 3);
        ExpectEnded();
    }
}

// A write switches on again exactly the outputs the panel held, but for the
// connections it carries itself: an output the window may not change (logic
// key 1 of a fire loop) stays off, a key off in the window but on a page not
// written stays on the panel and off in the window, and the verification
// checks the outputs against that.
TEST_F(PageExchange, WritesKeepTheOutputsTheyDoNotCarry)
{
    struct Case
    {
        const char *name;
        std::function<void(TfrmMain &)> write;
        // Main key 04's connection (off in the window only) is written.
        bool carriesMainKeys;
    };
    auto page = [this](int tag) {
        return [this, tag](TfrmMain &w) {
            ShowPage(tag);
            w.spdbtnWriteTable->click();
        };
    };
    std::vector<Case> cases = {
        {"main keys page", page(2), true},
        {"loop settings page", page(0), false},
        {"all formulas", [](TfrmMain &w) { w.spdbtnWriteFormulas->click(); }, false},
    };
    // The configurator edition shows the levels read-only: no writing.
    if (!Configurator)
        cases.push_back({"levels page", page(1), false});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NextCase();
        // The panel: every output on but key 5 and logic key 1 (key 15),
        // whose cell is locked while loop 1 is a fire loop.
        for (int k = 1; k <= 26; ++k)
            Panel.SetRecord(tcKeyState, k, Bytes(1, k == 5 || k == 15 ? 0x08 : 0x00));
        ASSERT_FALSE(W().mgdLogicKeys->Cells(6, 0)->Enabled() && !W().mgdLogicKeys->Cells(6, 0)->ReadOnly());
        // The window: logic key 1 on, "Свет" and main key 04 off.
        W().mgdLogicKeys->Cells(6, 0)->SetTag(0);
        W().mgdSpecialKeys->Cells(6, 0)->SetTag(KeyDisconnectedBit);
        W().mgdMainKeys->Cells(6, 1)->SetTag(KeyDisconnectedBit);

        c.write(W());

        EXPECT_TRUE(Ui().Messages.isEmpty()) << Shown();
        EXPECT_EQ(Ui().ModalDialogs.size(), 1) << "the success window";
        EXPECT_FALSE(Panel.OutputConnected(15));
        EXPECT_FALSE(Panel.OutputConnected(5));
        EXPECT_TRUE(Panel.OutputConnected(1));
        EXPECT_EQ(Panel.OutputConnected(4), !c.carriesMainKeys);
        const QList<int> keyOns = KeyOnCommands();
        for (int k = 1; k <= 26; ++k)
            EXPECT_EQ(keyOns.count(k), Panel.OutputConnected(k) ? 1 : 0) << k;
        // What the window shows of the pages not written stays.
        EXPECT_EQ(W().mgdSpecialKeys->Cells(6, 0)->Text(), QStringLiteral("ОТКЛ"));
        EXPECT_FALSE(W().Zulen->GetKey(kiLight)->Connected);
        EXPECT_EQ(W().mgdMainKeys->Cells(6, 1)->Text(), QStringLiteral("ОТКЛ"));
        EXPECT_FALSE(W().Zulen->GetKey(kiMainFirst + 1)->Connected);
        ExpectEnded();
    }
}

TEST_F(PageExchange, PageWriteFailures)
{
    struct Case
    {
        const char *name;
        int tag;
        std::function<void(PageExchange &)> arrange;
        QStringList messages;
        bool keysBack;
    };
    const std::vector<Case> cases = {
        {"error reply to the permissions: no message of its own", 2,
         [](PageExchange &t) { t.ErrorAt([](const QString &b) { return b == "0000080001"; }, "00E0"); },
         {"Ошибка чтения."}, false},
        {"error reply to a main-key table", 2,
         [](PageExchange &t) { t.ErrorAt([](const QString &b) { return b == "0000350309"; }, "00E1"); },
         {"Ошибка записи.", "Ошибка записи: Время активного периода FLASH для выходов ключей."}, true},
        {"cancel in the middle of the special keys", 4,
         [](PageExchange &t) { t.CancelAt([](const QString &b) { return b == "0000340201"; }); }, {}, true},
        {"a password that cannot be encoded", 9,
         [](PageExchange &) { frmMain->mgdAccess->Cells(1, 0)->SetText(QStringLiteral("12a4")); },
         {"Ошибка записи: Пароли пользователей."}, false},
        {"verification finding another key state", 2,
         [](PageExchange &t) { t.ReportKeyDisconnected(8); },
         {"Ошибка записи: Состояние ключей."}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NextCase();
        c.arrange(*this);
        ShowPage(c.tag);
        W().spdbtnWriteTable->click();
        EXPECT_EQ(Ui().Messages, c.messages) << Shown();
        EXPECT_TRUE(Ui().ModalDialogs.isEmpty());
        if (c.keysBack) {
            const QList<int> keyOns = KeyOnCommands();
            const QList<int> connected = ConnectedKeys();
            ASSERT_GE(keyOns.size(), connected.size());
            EXPECT_EQ(keyOns.mid(keyOns.size() - connected.size()), connected);
        } else {
            EXPECT_FALSE(HasCommand(Bodies(), QStringLiteral("04011A")));
        }
        ExpectEnded();
    }
}

TEST_F(PageExchange, ReadingAllFormulas)
{
    W().GridsData.Formula(0)->Modified[1] = true;
    W().spdbtnReadFormulas->click();
    EXPECT_TRUE(Ui().Messages.isEmpty()) << Shown();
    const QStringList after = AfterPermissions();
    ASSERT_FALSE(after.isEmpty());
    EXPECT_EQ(after.first(), QStringLiteral("000022010C")) << "the loop settings first";
    EXPECT_EQ(std::count_if(after.begin(), after.end(), [](const QString &b) { return TableOf(b) == 0x37; }), 24);
    EXPECT_EQ(TableOf(after.last()), 0x38);
    EXPECT_TRUE(W().NoFormulaRowModified());
    EXPECT_FALSE(W().WriteLocked);
    EXPECT_TRUE(W().mgdBusesSettings->Cells(4, 0)->Enabled());
    ExpectEnded();

    // A row the panel holds with a syntax error locks writing and leaves the
    // expectation line alone.
    Ui().Reset();
    Panel.SetRecord(tcKeyFormula, 4, QByteArray::fromHex("AF"));   // "And" alone
    W().pnlError->setText(QStringLiteral("unchanged"));
    W().spdbtnReadFormulas->click();
    EXPECT_TRUE(W().WriteLocked);
    EXPECT_EQ(W().pnlError->text(), QStringLiteral("unchanged"));
    ExpectEnded();
}

TEST_F(PageExchange, WritingAllFormulas)
{
    W().spdbtnWriteFormulas->click();
    EXPECT_TRUE(Ui().Messages.isEmpty()) << Shown();
    EXPECT_EQ(Ui().ModalDialogs.size(), 1);
    EXPECT_EQ(frmSuccess->Mode, smWrite);
    const QStringList after = AfterPermissions();
    ASSERT_FALSE(after.isEmpty());
    EXPECT_EQ(after.mid(0, 2), QStringList({"000031011A", "000106010104011A"}));
    const auto firstFormula = std::find_if(after.begin(), after.end(), [](const QString &b) { return TableOf(b) == 0x37; });
    const auto firstLoop = std::find_if(after.begin(), after.end(), [](const QString &b) { return TableOf(b) == 0x22; });
    EXPECT_LT(firstLoop - after.begin(), firstFormula - after.begin());
    EXPECT_EQ(KeyOnCommands(), ConnectedKeys());
    EXPECT_TRUE(after.contains(QStringLiteral("000024010C")));
    EXPECT_EQ(after.last(), QStringLiteral("0000311A01"));
    ExpectEnded();

    // An error reply in the middle: the keys on again, the formula named.
    Ui().Reset();
    Panel.Frames.clear();
    ErrorAt([](const QString &b) { return b == "0000370301"; }, QStringLiteral("00E1"));
    W().spdbtnWriteFormulas->click();
    EXPECT_EQ(Ui().Messages, QStringList({"Ошибка записи.", "Ошибка записи: Логические формулы ключей."})) << Shown();
    EXPECT_EQ(KeyOnCommands(), ConnectedKeys());
    ExpectEnded();
}

} // namespace
