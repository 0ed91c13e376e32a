// Reading and writing the whole configuration through the "Считать" and
// "Записать" buttons and menu items against the fake panel: the requests in
// order, what arrives in the grids, and how every ending leaves the link,
// the window and the panel's outputs.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>
#include <deque>

#include "app/untMainExchange.h"
#include "formulas/untFGridsData.h"
#include "platform/Application.h"
#include "platform/SysUtils.h"
#include "platform/Tag.h"
#include "tables/untDGridsData.h"
#include "ExchangeFixture.h"

namespace {

class WholeExchange : public ExchangeFixture
{
public:
    // The table codes of the frames in order, runs of one code counted once.
    QList<int> TableRuns() const
    {
        QList<int> runs;
        for (const QString &b : Bodies())
            if (runs.isEmpty() || runs.last() != TableOf(b))
                runs << TableOf(b);
        return runs;
    }
    int IndexOfFirst(const std::function<bool(const QString &)> &match) const
    {
        const QStringList bodies = Bodies();
        for (int i = 0; i < bodies.size(); ++i)
            if (match(bodies[i]))
                return i;
        return -1;
    }
    int IndexOfLast(const std::function<bool(const QString &)> &match) const
    {
        const QStringList bodies = Bodies();
        for (int i = bodies.size() - 1; i >= 0; --i)
            if (match(bodies[i]))
                return i;
        return -1;
    }
    static std::function<bool(const QString &)> Table(int code, bool write)
    {
        return [code, write](const QString &b) { return TableOf(b) == code && TConnection::IsWriteFrame(b) == write; };
    }
    static bool KeysOffFrame(const QString &b) { return b == QLatin1String("000106010104011A"); }
    static bool KeyOnFrame(const QString &b) { return b.startsWith(QLatin1String("000106010105")); }
    // The read-back of a command written to the command block.
    static QString CommandReadBack() { return QStringLiteral("0000060101"); }

    // The panel takes key `key`'s first key-on command and answers the
    // read-backs that follow it with `faults`, one each; a command sent again
    // in between is taken as well.
    void OnKeyOnReadBacks(int key, const QList<FakePanel::TFault> &faults)
    {
        OnFirstFrame([command = KeyOnBody(key)](const QString &b) { return b == command; }, [this, faults] {
            std::deque<FakePanel::TFault> queue{FakePanel::TFault{}};
            for (const FakePanel::TFault &fault : faults) {
                queue.push_back(fault);
                queue.push_back(FakePanel::TFault{});
            }
            queue.pop_back();
            Panel.Faults.insert(Panel.Faults.begin(), queue.begin(), queue.end());
        });
    }
    // The panel ignores key `key`'s key-on command, the first and the two
    // sent again: it answers their read-backs with the command before.
    void PanelIgnoresKeyOn(int key)
    {
        OnFirstFrame([command = KeyOnBody(key)](const QString &b) { return b == command; }, [this] {
            const FakePanel::TFault ignored = FakePanel::TFault::Silent();
            Panel.Faults.insert(Panel.Faults.begin(), {ignored, {}, ignored, {}, ignored});
        });
    }
    // The frame body of key `key`'s key-on command.
    static QString KeyOnBody(int key)
    {
        return QStringLiteral("000106010105") + QString::number(key, 16).toUpper().rightJustified(2, QLatin1Char('0'))
               + QStringLiteral("01");
    }
    // The panel takes key `key`'s first key-on command; the line then fails
    // on the three tries of its read-back, `fault` on each.
    void LineFailsAtKeyOnReadBack(int key, const FakePanel::TFault &fault)
    {
        OnFirstFrame([command = KeyOnBody(key)](const QString &b) { return b == command; }, [this, fault] {
            Panel.Faults.insert(Panel.Faults.begin(), {FakePanel::TFault{}, fault, fault, fault});
        });
    }
    // Every output connected, in the window and on the panel.
    void ConnectEveryOutput()
    {
        W().Zulen->GetKey(4)->SetConnected(true);
        Panel.SetRecord(tcKeyState, 5, Bytes(1, 0));
    }
    // The connection cells of the three key grids: text and Tag.
    QStringList Connections()
    {
        QStringList cells;
        for (TMultiGrid *grid : {W().mgdMainKeys, W().mgdLogicKeys, W().mgdSpecialKeys})
            for (int r = 0; r < grid->RowCount(); ++r)
                cells << grid->Cells(6, r)->Text() + QLatin1Char('/') + QString::number(grid->Cells(6, r)->Tag());
        return cells;
    }
    // What the window shows of the configuration: every cell of the
    // settings and formula grids, the identifier and the versions.
    QStringList WindowShows()
    {
        QStringList shown;
        TfrmMain &w = W();
        for (TMultiGrid *grid : {w.mgdBusesSettings, w.mgdBusesLevels, w.mgdMainKeys, w.mgdLogicKeys,
                                 w.mgdSpecialKeys, w.mgdRM6Settings, w.mgdRM6Events, w.mgdTimeDate, w.mgdLogFilter,
                                 w.mgdAccess, w.mgdMKFormulas, w.mgdLKFormulas, w.mgdSKFormulas})
            for (int r = 0; r < grid->RowCount(); ++r)
                for (int c = 0; c < grid->ColCount(); ++c)
                    shown << grid->Cells(c, r)->Text() + QLatin1Char('/') + QString::number(grid->Cells(c, r)->Tag());
        shown << w.lblConfigID_Dates->text() << w.edtConfigID_Text->text() << w.sttxtHardwareVersion->text()
              << w.sttxtSoftwareVersion->text();
        return shown;
    }
    QList<int> OutputsOn() const
    {
        QList<int> keys;
        for (int k = 1; k <= 26; ++k)
            if (Panel.OutputConnected(k))
                keys << k;
        return keys;
    }
    // A whole write whose keys-on pass the line ends at key 4's read-back:
    // no answer to its three tries, or a wrong checksum on each. The line
    // is well again afterwards.
    void WriteThatLeavesTheOutputsOff(bool timeOut)
    {
        LineFailsAtKeyOnReadBack(4, timeOut ? FakePanel::TFault::Silent() : FakePanel::TFault::BadChecksum());
        W().btnWrite->click();
        ASSERT_EQ(Ui().Messages.size(), 2) << Shown();
        EXPECT_EQ(Ui().Messages[0], timeOut ? QStringLiteral("Превышен интервал ожидания ответа.")
                                             : QStringLiteral("Регулярные ошибки связи."));
        // Key 4's command reached the panel, but its read-back did not come.
        // (The note joins the words of each key's title with no-break
        // spaces.)
        EXPECT_TRUE(Ui().Messages[1].startsWith(KeysLeftOffNote + QStringLiteral(": Ключ\u00A004, Ключ\u00A005,")))
            << Shown();
        EXPECT_EQ(OutputsOn(), QList<int>({1, 2, 3, 4}));
        ExpectEnded();
    }

    static QList<int> AllKeys()
    {
        QList<int> keys;
        for (int k = 1; k <= 26; ++k)
            keys << k;
        return keys;
    }

    // The user disconnects with the connect button.
    void Disconnect()
    {
        if (W().Connection->IsOpen)
            W().btnConnect->click();
        ASSERT_FALSE(W().Connection->IsOpen);
    }
    // The user connects with the connect button to the panel on the
    // fixture's port, which answers the connect's frames with `faults`;
    // the frames and messages are those of the connect.
    void Connect(const std::deque<FakePanel::TFault> &faults = {})
    {
        NextCase();
        Panel.Faults = faults;
        ClickConnect();
    }
    // The fixture's port chosen, then the connect button clicked.
    void ClickConnect()
    {
        QComboBox *ports = W().cbxComPort;
        if (ports->findText(Panel.PortName()) < 0)
            ports->addItem(Panel.PortName());
        ports->setCurrentIndex(ports->findText(Panel.PortName()));
        W().btnConnect->click();
    }
    // Every output of the panel on the line connected.
    void PanelOutputsOn(int offByInstaller = 0)
    {
        for (int k = 1; k <= 26; ++k)
            Panel.SetRecord(tcKeyState, k, Bytes(1, k == offByInstaller ? 0x08 : 0x00));
    }
    // Another panel on the line, with the whole configuration and every
    // output connected but `offByInstaller`'s.
    void AnotherPanel(int offByInstaller = 0)
    {
        Panel.ClearTables();
        FillPanel(Panel, false);
        PanelOutputsOn(offByInstaller);
    }
    // Connected anew, with the connect button, to another panel whose
    // outputs are all on.
    void ReconnectToAnotherPanel()
    {
        Disconnect();
        AnotherPanel();
        Connect();
        ASSERT_TRUE(W().Connection->IsOpen) << Shown();
    }
    // A write that ended in the success window with these outputs on.
    void ExpectWriteSucceeded(const QList<int> &outputsOn)
    {
        EXPECT_TRUE(Ui().Messages.isEmpty()) << Shown();
        EXPECT_EQ(Ui().ModalDialogs.size(), 1) << "the success window";
        EXPECT_EQ(OutputsOn(), outputsOn);
        ExpectEnded();
    }
    // The requests of a connect: permissions and the two versions.
    static QStringList ConnectRequests()
    {
        return {QStringLiteral("0000080001"), QStringLiteral("0000010101"), QStringLiteral("0000020101")};
    }
    // The one read of the 26 key states.
    static QString KeyStatesRequest() { return QStringLiteral("000031011A"); }
};

// ---- The outputs left off judged by a panel's key states ------------------------------

TEST(OutputsLeftOff, AsThePanelStands)
{
    auto keys = [](std::initializer_list<int> numbers) {
        TKeySet set;
        for (int k : numbers)
            set[k - 1] = true;
        return set;
    };
    struct Case
    {
        const char *name;
        TKeySet off;
        // Named in a keys-off that got no answer.
        TKeySet offUnanswered;
        // Their own key-on got no answer.
        TKeySet onUnanswered;
        // The outputs the panel reports on.
        TKeySet reportedOn;
        // What is left: all of it known off.
        TKeySet left;
    };
    const Case cases[] = {
        {"the same panel", keys({5, 7}), {}, {}, keys({1, 2}), keys({5, 7})},
        {"one of them on", keys({5, 7}), {}, {}, keys({5}), {}},
        {"one the keys-off was to switch is on, one off still is", keys({5}), keys({4}), {}, keys({4}), keys({5})},
        {"one the keys-off was to switch is not", keys({5}), keys({4}), {}, {}, keys({4, 5})},
        {"only the keys-off's, one of them on", {}, keys({4, 5}), {}, keys({4}), {}},
        {"only the keys-off's, all off", {}, keys({4, 5}), {}, {}, keys({4, 5})},
        {"one off is on, one the keys-off was to switch is", keys({5}), keys({4}), {}, keys({4, 5}), {}},
        // Named in both sets, an output counts as the keys-off's: 4, still
        // off, vouches.
        {"one named off and the keys-off's is on", keys({4, 5}), keys({5}), {}, keys({5}), keys({4})},
        // A key-on that went out may have switched its output on.
        {"only unanswered key-ons, one of them on", {}, {}, keys({4, 5}), keys({4}), keys({5})},
        {"an unanswered key-on's output on, the keys-off's off", {}, keys({2, 3}), keys({1}), keys({1}),
         keys({2, 3})},
        {"an unanswered key-on's output on, one of the keys-off's too", {}, keys({2, 3}), keys({1}), keys({1, 3}),
         {}},
        {"an unanswered key-on's output on, one off is on", keys({5}), {}, keys({4}), keys({4, 5}), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::array<int, KeyCount> states{};
        for (int i = 0; i < KeyCount; ++i)
            states[i] = c.reportedOn[i] ? 0x01 : 0x01 | KeyDisconnectedBit;
        TKeysLeftOff remembered{c.off, c.offUnanswered};
        for (int i = 0; i < KeyCount; ++i)
            if (c.onUnanswered[i])
                remembered.KeyOnUnanswered(i);
        const TKeysLeftOff left = remembered.AsThePanelStands(states);
        EXPECT_EQ(left.Off(), c.left);
        EXPECT_TRUE(left.MaybeOn().none());
    }
}

// ---- Reading ---------------------------------------------------------------------------

TEST_F(WholeExchange, ReadBringsEveryTableFormulaAndTheIdentifier)
{
    for (const bool byMenu : {false, true}) {
        SCOPED_TRACE(byMenu ? "menu item" : "button");
        Panel.Frames.clear();
        // A formula row with an unapplied edit, and its locked loop types.
        W().GridsData.Formula(0)->Modified[2] = true;
        W().mgdBusesSettings->Cells(4, 3)->SetEnabled(false);
        W().memDescription->setPlainText(QStringLiteral("old"));

        if (byMenu)
            W().mnuConfig_Read->trigger();
        else
            W().btnRead->click();

        EXPECT_TRUE(Ui().Messages.isEmpty()) << Ui().Messages.join(QLatin1Char('|')).toStdString();
        ExpectEnded();
        EXPECT_EQ(frmProgress->Mode, pmRead);

        // Requests: the communicator asked while the gauge is sized, the
        // permissions, the versions, the ten tables in grid order, the
        // formulas, the identifier.
        const QList<int> runs = TableRuns();
        const QList<int> expected = {
            0x07, 0x08, 0x01, 0x02,
            0x22, 0x21, 0x23, 0x24, 0x13, 0x27, 0x11, 0x25,
            0x15, 0x17, 0x18, 0x14, 0x19, 0x1A, 0x16, 0x1F, 0x1B, 0x1C, 0x1D, 0x1E, 0x20,
            0x33, 0x35, 0x36, 0x34, 0x3A, 0x31, 0x39,
            0x33, 0x35, 0x36, 0x34, 0x3A, 0x31, 0x39,
            0x33, 0x35, 0x36, 0x34, 0x3A, 0x31, 0x39,
            0x07, 0x41, 0x73, 0x05, 0x09};
        ASSERT_GE(runs.size(), expected.size() + 2);
        EXPECT_EQ(runs.mid(0, expected.size()), expected);
        const QStringList bodies = Bodies();
        EXPECT_EQ(bodies.mid(0, 5), QStringList({"0000070101", "0000070101", "0000080001", "0000010101", "0000020101"}));
        EXPECT_EQ(bodies.count(QStringLiteral("000024010C")), 1) << "a block read of the loop types";
        EXPECT_EQ(std::count_if(bodies.begin(), bodies.end(), [](const QString &b) { return TableOf(b) == 0x37; }), 24);
        EXPECT_EQ(bodies.mid(bodies.size() - 3), QStringList({"0000030101", "0000030201", "0000030301"}));
        EXPECT_FALSE(std::any_of(bodies.begin(), bodies.end(), TConnection::IsWriteFrame));

        // The grids hold the panel's values.
        TMultiGrid *loops = W().mgdBusesSettings;
        for (int r = 0; r < 12; ++r) {
            EXPECT_EQ(loops->Cells(1, r)->Tag(), 4 + (r + 1) % 5);
            EXPECT_EQ(loops->Cells(3, r)->Tag(), 21 + r);
            EXPECT_EQ(loops->Cells(4, r)->Tag(), r == 11 ? 0x30 : 0x10);
            EXPECT_EQ(loops->Cells(7, r)->Tag(), r == 2 ? 64 : 128);
            EXPECT_EQ(loops->Cells(8, r)->Text(), QStringLiteral("LOOP%1").arg(r + 1));
            EXPECT_EQ(W().mgdBusesLevels->Cells(4, r)->Tag(), 68);
            EXPECT_TRUE(loops->Cells(4, r)->Enabled()) << "loop-type cell " << r;
        }
        EXPECT_EQ(W().mgdMainKeys->Cells(1, 0)->Tag(), 3);       // key 3
        EXPECT_EQ(W().mgdMainKeys->Cells(6, 2)->Tag(), 8);       // key 5 disconnected
        EXPECT_EQ(W().mgdLogicKeys->Cells(4, 0)->Tag(), 90 + 15);
        EXPECT_EQ(W().mgdSpecialKeys->Cells(2, 2)->Tag(), 30 + 12);  // transmission: key 12
        EXPECT_EQ(W().mgdSpecialKeys->Cells(7, 1)->Text(), QStringLiteral("KEY2"));
        EXPECT_EQ(W().mgdTimeDate->Cells(1, 0)->Text().left(2), QStringLiteral("12"));
        EXPECT_EQ(W().mgdLogFilter->Cells(1, 1)->Tag(), 0);
        EXPECT_EQ(W().mgdAccess->Cells(1, 4)->Text(), QStringLiteral("9005"));
        EXPECT_EQ(W().mgdAccess->Cells(2, 7)->Tag(), 2);
        // The communicator is not fitted: its grids keep their values.
        EXPECT_EQ(W().mgdRM6Settings->Cells(1, 0)->Text(), QStringLiteral("0"));

        // Every formula row decoded again, none modified.
        for (int i = 0; i < 3; ++i) {
            const TFGridsData *f = W().GridsData.Formula(i);
            for (int row = 0; row < f->Rows; ++row) {
                EXPECT_EQ(f->Keys[row]->Tokens, QStringLiteral("1F"));
                EXPECT_FALSE(f->Modified[row]);
            }
        }
        EXPECT_TRUE(W().NoFormulaRowModified());

        // Identifier, versions and the description's four lines.
        EXPECT_EQ(W().ConfigID.Dates[0], QStringLiteral("01"));
        EXPECT_EQ(W().ConfigID.Dates[11], QStringLiteral("12"));
        EXPECT_EQ(W().ConfigID.Text.trimmed(), QStringLiteral("PANEL TEXT"));
        EXPECT_EQ(W().sttxtHardwareVersion->text(), QStringLiteral("0105"));
        const QStringList lines = W().memDescription->toPlainText().split(QLatin1Char('\n'));
        ASSERT_EQ(lines.size(), 4);
        EXPECT_EQ(lines[0], QStringLiteral("Считано с прибора"));
        EXPECT_EQ(lines[1], QStringLiteral("Версия АО: 0105"));
        EXPECT_EQ(lines[2], QStringLiteral("Версия ПО: 0211"));
        EXPECT_FALSE(lines[3].isEmpty());
        EXPECT_FALSE(W().WriteLocked);
    }
}

TEST_F(WholeExchange, ReadWithTheCommunicatorFitted)
{
    FillPanel(Panel, true);
    W().btnRead->click();
    EXPECT_TRUE(Ui().Messages.isEmpty());
    EXPECT_EQ(W().mgdRM6Settings->Cells(1, 0)->Text(), QStringLiteral("5551234"));
    EXPECT_EQ(W().mgdRM6Settings->Cells(2, 3)->Text(), QStringLiteral("12:30"));
    EXPECT_EQ(W().mgdRM6Events->Cells(1, 55)->Tag(), 0x1000 + 56);
    ExpectEnded();
}

// Failures of a read: the first message comes from the link or the reply
// handler where they speak; the read's own names the table.
TEST_F(WholeExchange, ReadFailures)
{
    struct Case
    {
        const char *name;
        std::function<void(WholeExchange &)> arrange;
        QStringList messages;
    };
    const std::vector<Case> cases = {
        {"error reply to the loop types",
         [](WholeExchange &t) { t.ErrorAt([](const QString &b) { return b == "000024010C"; }, "00E0"); },
         {"Ошибка чтения.", "Ошибка чтения: Типы шлейфов."}},
        {"loop-type reply too short to convert",
         [](WholeExchange &t) {
             t.OnFirstFrame([](const QString &b) { return b == "000024010C"; },
                            [&t] { t.Panel.Faults.push_front(FakePanel::TFault::Reply("000024010C3030")); });
         },
         {"Ошибка чтения: Типы шлейфов."}},
        {"permissions record too short to convert",
         [](WholeExchange &t) {
             t.OnFirstFrame([](const QString &b) { return b == "0000080001"; },
                            [&t] { t.Panel.Faults.push_front(FakePanel::TFault::Reply("0000080001FFFF")); });
         },
         {"Ошибка чтения: Разрешения."}},
        {"error reply to a formula",
         [](WholeExchange &t) { t.ErrorAt([](const QString &b) { return TableOf(b) == 0x38; }, "00E0"); },
         {"Ошибка чтения.", "Ошибка чтения: Аргументы логических формул ключей."}},
        {"cancel in the middle of a table", [](WholeExchange &t) { t.CancelAt([](const QString &b) { return TableOf(b) == 0x17; }); }, {}},
        {"cancel while the identifier is read",
         [](WholeExchange &t) { t.CancelAt([](const QString &b) { return b == "0000030201"; }); }, {}},
        {"cancel while the gauge is sized",
         [](WholeExchange &t) { t.CancelAt([](const QString &b) { return b == "0000070101"; }); }, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NextCase();
        W().memDescription->setPlainText(QStringLiteral("old"));
        c.arrange(*this);
        W().btnRead->click();
        EXPECT_EQ(Ui().Messages, c.messages) << Shown();
        EXPECT_EQ(W().memDescription->toPlainText(), QStringLiteral("old")) << "not stamped as read";
        ExpectEnded();
    }
    // A cancel while sizing the gauge stops before the permissions.
    EXPECT_FALSE(Bodies().contains(QStringLiteral("0000080001")));
}

// ---- Writing ---------------------------------------------------------------------------

TEST_F(WholeExchange, WriteSendsEverythingInOrderAndVerifies)
{
    W().edtConfigID_Text->setText(QStringLiteral("Объект 7"));
    const QString shownDates = W().lblConfigID_Dates->text();
    frmSuccess->Mode = smRead;

    W().btnWrite->click();

    EXPECT_TRUE(Ui().Messages.isEmpty()) << Ui().Messages.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(Ui().ModalDialogs.size(), 1) << "the success window only (no communicator)";
    EXPECT_EQ(frmSuccess->Mode, smWrite);
    ExpectEnded();

    const QStringList bodies = Bodies();
    ASSERT_FALSE(bodies.isEmpty());
    EXPECT_EQ(bodies[0], QStringLiteral("0000070101"));
    const int keysOff = IndexOfFirst(KeysOffFrame);
    EXPECT_EQ(IndexOfFirst(TConnection::IsWriteFrame), keysOff) << "keys off is the first write";
    // The key states (the logic keys' connections are locked while their
    // loops are fire loops) are read while the outputs are still on; the
    // keys go off next.
    if (Configurator)
        EXPECT_EQ(bodies.mid(1, 3), QStringList({"0000080001", "000031011A", "000106010104011A"}));
    else
        EXPECT_EQ(bodies.mid(1, 2), QStringList({"000031011A", "000106010104011A"}));

    // Tables in grid order, communicator, clock and users left out; then
    // the formulas, then the connected keys on.
    const int loops = IndexOfFirst(Table(0x22, true));
    // The configurator edition's levels are read-only: read back instead.
    const int levels = IndexOfFirst(Table(0x15, !Configurator));
    const int keys = IndexOfFirst(Table(0x33, true));
    const int filter = IndexOfFirst(Table(0x73, true));
    const int formulas = IndexOfFirst(Table(0x37, true));
    const int lastFormula = std::max(IndexOfLast(Table(0x37, false)), IndexOfLast(Table(0x38, false)));
    const int firstKeyOn = IndexOfFirst(KeyOnFrame);
    EXPECT_TRUE(keysOff < loops && loops < levels && levels < keys && keys < filter && filter < formulas)
        << keysOff << " " << loops << " " << levels << " " << keys << " " << filter << " " << formulas;
    EXPECT_LT(lastFormula, firstKeyOn);
    for (int code : {0x61, 0x62, 0x64, 0x41, 0x05, 0x09})
        EXPECT_EQ(IndexOfFirst(Table(code, true)), -1) << code;
    QList<int> connected;
    for (int k = 1; k <= 26; ++k)
        if (k != 5)
            connected << k;
    EXPECT_EQ(KeyOnCommands(), connected);

    // Permissions and identifier after the keys (developer edition only),
    // then the verification: loop types and the keys' states.
    const int permissions = IndexOfFirst(Table(0x08, true));
    const int identifier = IndexOfFirst(Table(0x03, true));
    if (Configurator) {
        EXPECT_EQ(permissions, -1);
        EXPECT_EQ(identifier, -1);
        EXPECT_EQ(W().lblConfigID_Dates->text(), shownDates) << "the identifier stays as it was";
    } else {
        EXPECT_GT(permissions, IndexOfLast(KeyOnFrame));
        EXPECT_GT(identifier, permissions);
        EXPECT_EQ(Panel.Record(tcConfigID, 3), Lcd(QStringLiteral("Объект 7")));
        EXPECT_NE(W().ConfigID.Dates[8], QStringLiteral("00"));
        EXPECT_NE(W().lblConfigID_Dates->text(), shownDates);
    }
    const int typeCheck = bodies.lastIndexOf(QStringLiteral("000024010C"));
    EXPECT_GT(typeCheck, std::max({IndexOfLast(KeyOnFrame), permissions, identifier}));
    EXPECT_EQ(bodies.last(), QStringLiteral("0000311A01"));
    EXPECT_TRUE(W().VerifyRequests->isEmpty());

    // The panel holds the window's values.
    EXPECT_EQ(Panel.Record(tcBusProcessDelay, 1), Bytes(1, W().mgdBusesSettings->Cells(1, 0)->Tag()));
    EXPECT_EQ(Panel.Record(tcKeyFormula, 3), QByteArray::fromHex(W().Zulen->GetKey(2)->Tokens.toLatin1()));
}

// A fresh window on a panel whose outputs are all connected and whose loops
// are fire loops: every write that switches the outputs off switches all 26
// on again, and the key grids keep what they showed, although the logic
// keys' connections are read back from a panel whose outputs are off.
TEST_F(WholeExchange, WritesSwitchEveryOutputOnAgainAndKeepTheGrids)
{
    W().Zulen->GetKey(4)->SetConnected(true);
    Panel.SetRecord(tcKeyState, 5, Bytes(1, 0));
    const QStringList shown = Connections();
    struct Case
    {
        const char *name;
        std::function<void(TfrmMain &)> write;
    };
    const Case cases[] = {
        {"whole configuration", [](TfrmMain &w) { w.btnWrite->click(); }},
        {"logic keys page", [this](TfrmMain &) { WritePage(3); }},
        {"all formulas", [](TfrmMain &w) { w.spdbtnWriteFormulas->click(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NextCase();
        c.write(W());
        EXPECT_TRUE(Ui().Messages.isEmpty()) << Shown();
        EXPECT_EQ(Ui().ModalDialogs.size(), 1) << "the success window";
        EXPECT_EQ(KeyOnCommands(), AllKeys());
        for (int k = 1; k <= 26; ++k)
            EXPECT_TRUE(Panel.OutputConnected(k)) << k;
        EXPECT_EQ(Connections(), shown);
        EXPECT_EQ(ConnectedKeys(), AllKeys());
        ExpectEnded();
    }
}

TEST_F(WholeExchange, ConnectionsTheWindowMayNotChangeStayThePanels)
{
    // Logic key 1 belongs to a fire loop, so its connection cell is locked;
    // the panel holds that output off while the fresh window shows it on.
    Panel.SetRecord(tcKeyState, 15, Bytes(1, 0x08));
    QList<int> expectedOn = ConnectedKeys();
    expectedOn.removeAll(15);
    // The configurator edition also keeps main key 03's connection, which the
    // panel's permissions lock, as the panel holds it (off).
    if (Configurator) {
        QByteArray permissions = QByteArray(29, char(0xFF)) + QByteArray(1, char(0xBE));
        const int bit = 84 + 4;   // main key 03, "Подключение выхода"
        permissions[bit / 8] = char(permissions[bit / 8] & ~(0x80 >> (bit % 8)));
        Panel.SetRecord(tcPermissions, 0, permissions);
        Panel.SetRecord(tcKeyState, 3, Bytes(1, 0x08));
        expectedOn.removeAll(3);
    }
    ASSERT_TRUE(W().Zulen->GetKey(kiLogicFirst)->Connected);

    W().btnWrite->click();

    EXPECT_TRUE(Ui().Messages.isEmpty()) << Shown();
    EXPECT_EQ(Ui().ModalDialogs.size(), 1) << "the success window";
    EXPECT_EQ(KeyOnCommands(), expectedOn);
    for (int k = 1; k <= 26; ++k)
        EXPECT_EQ(Panel.OutputConnected(k), expectedOn.contains(k)) << k;
    EXPECT_EQ(ConnectedKeys(), expectedOn);
    EXPECT_EQ(W().mgdLogicKeys->Cells(6, 0)->Text(), QStringLiteral("ОТКЛ"));
    EXPECT_EQ(W().mgdLogicKeys->Cells(6, 0)->Tag(), 8);
    if (Configurator)
        EXPECT_EQ(W().mgdMainKeys->Cells(6, 0)->Text(), QStringLiteral("ОТКЛ"));
    ExpectEnded();
}

// Outputs that a write switched off and could not switch on again come back
// with the next write of any kind: the panel's present state of those keys
// is the program's own doing, not the user's choice.
TEST_F(WholeExchange, OutputsAFailedWriteLeftOffComeBackWithTheNextWrite)
{
    ConnectEveryOutput();
    const QStringList shown = Connections();
    struct Case
    {
        const char *name;
        bool timeOut;
        std::function<void(TfrmMain &)> write;
    };
    const Case cases[] = {
        {"all formulas", true, [](TfrmMain &w) { w.spdbtnWriteFormulas->click(); }},
        {"loop settings page", false, [this](TfrmMain &) { WritePage(0); }},
        {"main keys page", false, [this](TfrmMain &) { WritePage(2); }},
        {"whole configuration", false, [](TfrmMain &w) { w.btnWrite->click(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NextCase();
        WriteThatLeavesTheOutputsOff(c.timeOut);
        EXPECT_EQ(Connections(), shown) << "the window keeps what the user set";

        NextCase();
        c.write(W());
        EXPECT_TRUE(Ui().Messages.isEmpty()) << Shown();
        EXPECT_EQ(Ui().ModalDialogs.size(), 1) << "the success window";
        EXPECT_EQ(OutputsOn(), AllKeys());
        EXPECT_EQ(Connections(), shown);
        EXPECT_EQ(ConnectedKeys(), AllKeys());
        ExpectEnded();
    }
}

// A read after a write that left outputs off shows them connected, as the
// panel held them before that write: their present state is the program's
// doing, not the installer's setting. The next write switches them on; a
// key the user then sets "ОТКЛ" on the page written stays off.
TEST_F(WholeExchange, AReadAfterAFailedWriteShowsTheOutputsLeftOffConnected)
{
    ConnectEveryOutput();
    const QStringList allConnected(26, QStringLiteral("ПОДКЛ/0"));
    ASSERT_EQ(Connections(), allConnected);
    struct Case
    {
        const char *name;
        bool timeOut;
        std::function<void()> write;
        // A main key the user sets "ОТКЛ" after the read, on the page
        // written; 0 for none.
        int offByUser;
    };
    const Case cases[] = {
        {"whole write", true, [this] { W().btnWrite->click(); }, 0},
        {"main keys page", false, [this] { WritePage(2); }, 0},
        // Last: key 7 stays off.
        {"main keys page with key 07 set off", false, [this] { WritePage(2); }, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NextCase();
        WriteThatLeavesTheOutputsOff(c.timeOut);

        NextCase();
        W().btnRead->click();
        EXPECT_TRUE(Ui().Messages.isEmpty()) << Shown();
        EXPECT_EQ(Connections(), allConnected);
        EXPECT_EQ(ConnectedKeys(), AllKeys()) << "what a saved file holds";
        EXPECT_FALSE(Panel.OutputConnected(5)) << "still off on the panel";

        NextCase();
        QList<int> expected = AllKeys();
        if (c.offByUser) {
            W().mgdMainKeys->Cells(6, c.offByUser - 3)->SetTag(KeyDisconnectedBit);
            expected.removeAll(c.offByUser);
        }
        c.write();
        EXPECT_TRUE(Ui().Messages.isEmpty()) << Shown();
        EXPECT_EQ(Ui().ModalDialogs.size(), 1) << "the success window";
        EXPECT_EQ(OutputsOn(), expected);
        EXPECT_EQ(ConnectedKeys(), expected);
        ExpectEnded();
    }
    // Nothing is left off now: the write of all formulas keeps key 7 off.
    NextCase();
    W().spdbtnWriteFormulas->click();
    EXPECT_TRUE(Ui().Messages.isEmpty()) << Shown();
    EXPECT_EQ(OutputsOn().size(), 25);
    EXPECT_FALSE(Panel.OutputConnected(7));
    ExpectEnded();
}

// After a write that left outputs off, every write that ends in success
// leaves them on, also one that sends no key commands of its own; an edit
// not written on another page stays in the window.
TEST_F(WholeExchange, EveryWriteSwitchesTheOutputsLeftOffOn)
{
    ConnectEveryOutput();
    struct Case
    {
        const char *name;
        std::function<void()> write;
    };
    std::vector<Case> cases = {
        {"log filter page", [this] { WritePage(8); }},
        {"time and date page", [this] { WritePage(7); }},
        {"logic keys page", [this] { WritePage(3); }},
    };
    if (!Configurator)
        cases.push_back({"permissions", [this] {
                             W().pclMain->setCurrentWidget(W().tabshtBusesPermission);
                             W().spdbtnWritePermissions->click();
                         }});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NextCase();
        WriteThatLeavesTheOutputsOff(false);
        // Main key 07 set "ОТКЛ" in the window and not written.
        W().mgdMainKeys->Cells(6, 4)->SetTag(KeyDisconnectedBit);

        NextCase();
        c.write();
        EXPECT_TRUE(Ui().Messages.isEmpty()) << Shown();
        EXPECT_EQ(Ui().ModalDialogs.size(), 1) << "the success window";
        EXPECT_EQ(OutputsOn(), AllKeys());
        EXPECT_EQ(W().mgdMainKeys->Cells(6, 4)->Text(), QStringLiteral("ОТКЛ"));
        ExpectEnded();
        W().mgdMainKeys->Cells(6, 4)->SetTag(0);
    }

    // A write of that kind that fails switches them on all the same.
    NextCase();
    WriteThatLeavesTheOutputsOff(false);
    NextCase();
    ErrorAt([](const QString &b) { return TableOf(b) == tcLogFilter && !TConnection::IsWriteFrame(b); }, "00E1");
    WritePage(8);
    EXPECT_EQ(Ui().Messages, QStringList({"Ошибка записи.", "Ошибка записи" + TableName(tcLogFilter) + "."})) << Shown();
    EXPECT_TRUE(Ui().ModalDialogs.isEmpty());
    EXPECT_EQ(OutputsOn(), AllKeys());
    ExpectEnded();
}

// Outputs a failed write left off belong to the panel they were left off
// on. Before a read shows connections or a write switches them on, the
// panel on the line is asked: one that reports any of them on is another
// panel, or one changed since, and is taken as it is, so an output its
// installer holds off stays off, whatever the next write or read. The
// cable may move to another panel with the port kept open: the connect
// judges nothing and sends its three requests only.
TEST_F(WholeExchange, OutputsLeftOffAreForgottenOnAnotherPanel)
{
    ConnectEveryOutput();
    QList<int> allBut7 = AllKeys();
    allBut7.removeAll(7);
    struct Case
    {
        const char *name;
        // The user disconnects and connects again; otherwise the cable moves
        // with the port open.
        bool reconnect;
        std::function<void()> use;
    };
    std::vector<Case> cases = {
        {"log filter page", false, [this] { WritePage(8); }},
        {"all formulas", true, [this] { W().spdbtnWriteFormulas->click(); }},
        {"main keys page read, then the log filter page", false,
         [this] {
             ShowPage(2);
             W().spdbtnReadTable->click();
             EXPECT_EQ(W().mgdMainKeys->Cells(6, 4)->Text(), QStringLiteral("ОТКЛ"));
             NextCase();
             WritePage(8);
         }},
        {"whole read, then whole write", false,
         [this] {
             W().btnRead->click();
             EXPECT_EQ(W().mgdMainKeys->Cells(6, 4)->Text(), QStringLiteral("ОТКЛ"));
             NextCase();
             W().btnWrite->click();
         }},
    };
    if (!Configurator)
        cases.insert(cases.begin() + 1, {"permissions", true, [this] {
                                              W().pclMain->setCurrentWidget(W().tabshtBusesPermission);
                                              W().spdbtnWritePermissions->click();
                                          }});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The first panel, every output connected, also in the window: a
        // read before has shown output 7 "ОТКЛ", and the failed write would
        // not leave off an output the window shows off.
        ReconnectToAnotherPanel();
        W().mgdMainKeys->Cells(6, 4)->SetTag(0);
        ASSERT_EQ(Connections(), QStringList(26, QStringLiteral("ПОДКЛ/0")));
        NextCase();
        WriteThatLeavesTheOutputsOff(false);

        // Another panel, all its outputs on but output 7.
        if (c.reconnect)
            Disconnect();
        AnotherPanel(7);
        if (c.reconnect) {
            Connect();
            ASSERT_TRUE(W().Connection->IsOpen) << Shown();
            EXPECT_EQ(Bodies(), ConnectRequests());
        }

        NextCase();
        c.use();
        ExpectWriteSucceeded(allBut7);
    }
}

// The same panel, untouched since the failure, still has the outputs left
// off, also after a reconnect: a read asks it before the key tables, shows
// them connected, and the next write switches them on. The question is a
// step of the read's gauge of its own: from it on, the gauge stands as in
// the same read with nothing remembered.
TEST_F(WholeExchange, OutputsLeftOffStayWithThePanelTheyWereLeftOffOn)
{
    ConnectEveryOutput();
    // The main keys page read; the steps still to come when each request
    // goes out.
    auto readMainKeys = [this] {
        auto stepsLeft = std::make_shared<QList<int>>();
        Panel.OnFrame = [stepsLeft](const QString &) {
            *stepsLeft << frmProgress->cggProgress->MaxValue() - frmProgress->cggProgress->Progress();
        };
        ShowPage(2);
        W().spdbtnReadTable->click();
        EXPECT_TRUE(Ui().Messages.isEmpty()) << Shown();
        for (int r = 0; r < W().mgdMainKeys->RowCount(); ++r)
            EXPECT_EQ(W().mgdMainKeys->Cells(6, r)->Text(), QStringLiteral("ПОДКЛ")) << r;
        ExpectEnded();
        return *stepsLeft;
    };
    for (const bool reconnect : {false, true}) {
        SCOPED_TRACE(reconnect ? "reconnected" : "port kept open");
        NextCase();
        WriteThatLeavesTheOutputsOff(false);
        if (reconnect) {
            Disconnect();
            Connect();
            ASSERT_TRUE(W().Connection->IsOpen) << Shown();
            EXPECT_EQ(Bodies(), ConnectRequests()) << "the connect judges nothing";
        }

        // The main keys page: the question right after the permissions.
        NextCase();
        const QList<int> judging = readMainKeys();
        ASSERT_GE(Bodies().size(), 2);
        EXPECT_EQ(Bodies()[1], KeyStatesRequest());
        EXPECT_EQ(Bodies().count(KeyStatesRequest()), 1);

        // The whole read: the question before the first key table.
        NextCase();
        W().btnRead->click();
        EXPECT_TRUE(Ui().Messages.isEmpty()) << Shown();
        EXPECT_EQ(Connections(), QStringList(26, QStringLiteral("ПОДКЛ/0")));
        const int question = IndexOfFirst([](const QString &b) { return b == KeyStatesRequest(); });
        EXPECT_GT(question, IndexOfFirst(Table(tcSoftwareVersion, false)));
        EXPECT_LT(question, IndexOfFirst(Table(tcKeyActiveTime, false)));
        EXPECT_EQ(IndexOfLast([](const QString &b) { return b == KeyStatesRequest(); }), question);
        ExpectEnded();

        NextCase();
        W().btnWrite->click();
        ExpectWriteSucceeded(AllKeys());

        // Nothing is remembered now: no question, and one step less.
        NextCase();
        const QList<int> plain = readMainKeys();
        EXPECT_EQ(Bodies().count(KeyStatesRequest()), 0);
        EXPECT_EQ(judging.mid(1), plain);
    }
}

// With outputs remembered as left off, the question is a step of its own
// on the gauge of the whole read and of the writes that do not switch the
// outputs off, and the gauge's maximum counts it: it goes out with the gauge
// not yet full, and every other request of the exchange goes out with the
// gauge where it stands with nothing remembered, but for the key-on steps
// that the write has still to take.
TEST_F(WholeExchange, TheQuestionIsAStepOfTheGauge)
{
    ConnectEveryOutput();
    struct Case
    {
        const char *name;
        std::function<void()> exchange;
        // The key-on steps the memory adds.
        int keyOnSteps;
    };
    std::vector<Case> cases = {
        {"whole read", [this] { W().btnRead->click(); }, 0},
        {"log filter page write", [this] { WritePage(8); }, KeyCount},
    };
    if (!Configurator)
        cases.push_back({"permissions write",
                         [this] {
                             W().pclMain->setCurrentWidget(W().tabshtBusesPermission);
                             W().spdbtnWritePermissions->click();
                         },
                         KeyCount});
    // The exchange, and the steps left on its gauge as each of its requests
    // went out, the verification's aside.
    auto run = [this](const Case &c) {
        // The communicator's probes step the gauge before the read sets its
        // maximum, within the one left from before: the same room for both.
        frmProgress->cggProgress->SetMaxValue(1000);
        auto stepsLeft = std::make_shared<QList<int>>();
        Panel.OnFrame = [stepsLeft](const QString &) {
            if (frmProgress->Mode != pmVerify)
                *stepsLeft << frmProgress->cggProgress->MaxValue() - frmProgress->cggProgress->Progress();
        };
        c.exchange();
        EXPECT_TRUE(Ui().Messages.isEmpty()) << Shown();
        ExpectEnded();
        QList<std::pair<QString, int>> gauge;
        for (int i = 0; i < stepsLeft->size(); ++i)
            gauge.append({Bodies()[i], stepsLeft->at(i)});
        return gauge;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NextCase();
        WriteThatLeavesTheOutputsOff(false);

        NextCase();
        const QList<std::pair<QString, int>> judged = run(c);
        // A write switches the outputs on; after a read, a write does.
        if (!c.keyOnSteps) {
            NextCase();
            WritePage(8);
            ASSERT_EQ(OutputsOn(), AllKeys());
        }
        NextCase();
        const QList<std::pair<QString, int>> plain = run(c);

        // From the question on, as "request: steps left".
        const qsizetype question = std::find_if(judged.begin(), judged.end(), [](const auto &request) {
                                       return request.first == KeyStatesRequest();
                                   }) - judged.begin();
        ASSERT_LT(question, judged.size());
        EXPECT_GT(judged[question].second, 0) << "the question goes out with the gauge full";
        QStringList after;
        for (const auto &[body, left] : judged.mid(question + 1)) {
            EXPECT_NE(body, KeyStatesRequest());
            if (!KeyOnFrame(body) && body != CommandReadBack())
                after << body + QStringLiteral(": ") + QString::number(left - c.keyOnSteps);
        }
        QStringList expected;
        for (const auto &[body, left] : plain.mid(question))
            expected << body + QStringLiteral(": ") + QString::number(left);
        EXPECT_EQ(after.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
    }
}

// A whole write that carries every key's connection asks the key states
// too while outputs are remembered, before its keys-off, so that what it
// leaves remembered, should it fail, is told of the panel on the line and
// not of the one the outputs were left off on.
TEST_F(WholeExchange, AWholeWriteThatCarriesEveryConnectionAsksToo)
{
    ConnectEveryOutput();
    // Every loop logic: every logic key's connection is the window's.
    for (int r = 0; r < W().mgdBusesSettings->RowCount(); ++r)
        W().mgdBusesSettings->Cells(4, r)->SetTag(0x00);
    WriteThatLeavesTheOutputsOff(false);

    NextCase();
    W().btnWrite->click();
    ExpectWriteSucceeded(AllKeys());
    const int asked = IndexOfFirst([](const QString &b) { return b == KeyStatesRequest(); });
    EXPECT_GE(asked, 0);
    EXPECT_LT(asked, IndexOfFirst(KeysOffFrame));
}

// The question's step is counted on the gauge from the session's start: a
// judging that finds another panel, and forgets every output, does not take
// it back from a gauge sized after it.
TEST_F(WholeExchange, TheQuestionsStepStaysCountedOnceTheJudgingHasForgotten)
{
    ConnectEveryOutput();
    WriteThatLeavesTheOutputsOff(false);
    AnotherPanel(7);
    NextCase();
    TExchangeSession session(W(), TExchangeSession::ekRead, true);
    EXPECT_EQ(session.JudgeSteps(), 1);
    ASSERT_TRUE(session.JudgeKeysLeftOff());
    EXPECT_TRUE(W().KeysLeftOff.Empty()) << "another panel";
    EXPECT_EQ(session.JudgeSteps(), 1);
    EXPECT_EQ(Bodies(), QStringList{KeyStatesRequest()});
}

// The question about the outputs left off fails as any read of the key
// states does: the exchange ends before anything is shown or written, and
// the outputs stay remembered, so the next write switches them on.
TEST_F(WholeExchange, AFailedQuestionKeepsTheOutputsLeftOff)
{
    ConnectEveryOutput();
    WriteThatLeavesTheOutputsOff(false);
    const QStringList shown = Connections();
    auto isQuestion = [](const QString &b) { return b == KeyStatesRequest(); };
    const QString readFailed = QStringLiteral("Ошибка чтения") + TableName(tcKeyState) + QLatin1Char('.');
    const QString writeFailed = QStringLiteral("Ошибка записи") + TableName(tcKeyState) + QLatin1Char('.');
    struct Case
    {
        const char *name;
        std::function<void()> exchange;
        std::function<void(WholeExchange &)> arrange;
        QStringList messages;
    };
    const auto whole = [this] { W().btnRead->click(); };
    const auto mainKeys = [this] {
        ShowPage(2);
        W().spdbtnReadTable->click();
    };
    const auto logFilter = [this] { WritePage(8); };
    const auto shortReply = [isQuestion](WholeExchange &t) {
        t.OnFirstFrame(isQuestion, [&t] {
            t.Panel.Faults.push_front(FakePanel::TFault::Reply(KeyStatesRequest() + QString(50, QLatin1Char('0'))));
        });
    };
    const auto error = [isQuestion](WholeExchange &t) { t.ErrorAt(isQuestion, "00E0"); };
    const auto cancel = [isQuestion](WholeExchange &t) { t.CancelAt(isQuestion); };
    std::vector<Case> cases = {
        {"whole read, error reply", whole, error, {"Ошибка чтения.", readFailed}},
        {"whole read, a byte short", whole, shortReply, {readFailed}},
        {"whole read, cancel", whole, cancel, {}},
        {"main keys page read, a byte short", mainKeys, shortReply, {readFailed}},
        {"main keys page read, cancel", mainKeys, cancel, {}},
        {"log filter page write, error reply", logFilter, error, {"Ошибка чтения.", writeFailed}},
        {"log filter page write, cancel", logFilter, cancel, {}},
        {"whole write, a byte short", [this] { W().btnWrite->click(); }, shortReply, {writeFailed}},
        {"whole read, no answer", whole,
         [isQuestion](WholeExchange &t) {
             t.OnFirstFrame(isQuestion, [&t] {
                 t.Panel.Faults.insert(t.Panel.Faults.begin(), 3, FakePanel::TFault::Silent());
             });
         },
         {"Превышен интервал ожидания ответа."}},
    };
    if (!Configurator) {
        const auto permissions = [this] {
            W().pclMain->setCurrentWidget(W().tabshtBusesPermission);
            W().spdbtnWritePermissions->click();
        };
        cases.push_back({"permissions write, error reply", permissions, error, {"Ошибка чтения.", writeFailed}});
        cases.push_back({"permissions write, cancel", permissions, cancel, {}});
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NextCase();
        c.arrange(*this);
        c.exchange();
        EXPECT_EQ(Ui().Messages, c.messages) << Shown();
        EXPECT_TRUE(Ui().ModalDialogs.isEmpty());
        EXPECT_TRUE(isQuestion(Bodies().last())) << "nothing after the question";
        EXPECT_EQ(Connections(), shown);
        EXPECT_EQ(OutputsOn(), QList<int>({1, 2, 3, 4}));
        ExpectEnded();
    }

    NextCase();
    WritePage(8);
    ExpectWriteSucceeded(AllKeys());
}

// Only a command that went out and got no answer may have switched its
// output on. A key-on the panel ignored (its read-back shows the command
// before) or refused with an error reply left its output off: that output
// tells the panel it was left off on from another one, or from one changed
// since, also where an output after it got no answer.
TEST_F(WholeExchange, AKeyOnThePanelAnsweredLeftItsOutputOff)
{
    ConnectEveryOutput();
    const auto ignore = [](WholeExchange &t) {
        t.PanelIgnoresKeyOn(5);
        t.PanelIgnoresKeyOn(7);
    };
    struct Case
    {
        const char *name;
        std::function<void(WholeExchange &)> fail;
        // The note's start.
        QString note;
        // The panel on the line afterwards, changed from the one written.
        std::function<void(WholeExchange &)> change;
        QList<int> outputsOn;
    };
    const auto anotherPanel = [](WholeExchange &t) { t.AnotherPanel(7); };
    // The key-ons of outputs 5 and 7 refused with an error reply.
    const auto refuse = [](WholeExchange &t) {
        for (int key : {5, 7})
            t.OnFirstFrame([key](const QString &b) { return b == KeyOnBody(key); }, [&t] {
                t.Panel.Faults.insert(t.Panel.Faults.begin(),
                                      {FakePanel::TFault::Silent(), FakePanel::TFault::Error(QStringLiteral("00E1"))});
            });
    };
    // The key-ons of outputs 5 and 7 answered as `answered` says, then the
    // line fails at key 9's; output 5 is switched on since. Were 5 and 7
    // taken for maybe on, output 5 on would not tell this panel from the one
    // written, and 7 would be switched on.
    const auto lineFailsAfter = [](const char *name, const std::function<void(WholeExchange &)> &answered) {
        return Case{name,
                    [answered](WholeExchange &t) {
                        answered(t);
                        t.LineFailsAtKeyOnReadBack(9, FakePanel::TFault::BadChecksum());
                    },
                    KeysLeftOffNote + QStringLiteral(": Ключ\u00A005, Ключ\u00A007, Ключ\u00A009, Ключ\u00A010,"),
                    [](WholeExchange &t) { t.Panel.SetRecord(tcKeyState, 5, Bytes(1, 0)); },
                    {1, 2, 3, 4, 5, 6, 8, 9}};
    };
    QList<int> allBut7 = AllKeys();
    allBut7.removeAll(7);
    const std::vector<Case> cases = {
        {"ignored, another panel that holds output 5 on and output 7 off", ignore,
         KeysLeftOffNote + QStringLiteral(": Ключ\u00A005, Ключ\u00A007."), anotherPanel, allBut7},
        {"refused, another panel that holds output 5 on and output 7 off", refuse,
         KeysLeftOffNote + QStringLiteral(": Ключ\u00A005, Ключ\u00A007."), anotherPanel, allBut7},
        {"ignored, the same panel", ignore, KeysLeftOffNote + QStringLiteral(": Ключ\u00A005, Ключ\u00A007."),
         [](WholeExchange &) {}, AllKeys()},
        lineFailsAfter("ignored, then the line fails at key 9; output 5 switched on since", ignore),
        lineFailsAfter("refused, then the line fails at key 9; output 5 switched on since", refuse),
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ReconnectToAnotherPanel();

        NextCase();
        c.fail(*this);
        W().btnWrite->click();
        ASSERT_FALSE(Ui().Messages.isEmpty());
        EXPECT_TRUE(Ui().Messages.last().contains(c.note)) << Shown();
        EXPECT_FALSE(Panel.OutputConnected(5));
        EXPECT_FALSE(Panel.OutputConnected(7));

        Disconnect();
        c.change(*this);
        Connect();
        ASSERT_TRUE(W().Connection->IsOpen) << Shown();
        NextCase();
        WritePage(8);
        ExpectWriteSucceeded(c.outputsOn);
    }
}

// A keys-off that went out and got no answer may not have switched its
// outputs off: they count as maybe on, all alike. Two failures in a row on
// the same panel: the outputs the second keys-off was to switch off, still
// on as it never reached the panel, do not make the same, untouched panel
// look like another one, and the outputs off since the first failure come on
// with the next write. A key-on that went out and got no answer may have
// switched its output on: that output on tells nothing, and the others come
// on. Where the keys-off's outputs are not all alike, another panel is
// taken as it is. A read before the write shows them as the panel on the
// line is to keep them.
TEST_F(WholeExchange, AKeysOffWithoutAnAnswerLeavesItsOutputsMaybeOn)
{
    ConnectEveryOutput();
    QList<int> allBut7 = AllKeys();
    allBut7.removeAll(7);
    struct Case
    {
        const char *name;
        // A write that leaves outputs off comes first.
        bool failedBefore;
        // The line from the keys-off on.
        FakePanel::TFault line;
        QString lineMessage;
        QList<int> outputsOnAfterTheFailure;
        // Another panel, that holds output 7 off, is connected afterwards.
        bool anotherPanel;
        // The main keys page is read before the write.
        bool readFirst;
        QList<int> outputsOn;
    };
    const FakePanel::TFault damaged = FakePanel::TFault::BadChecksum();
    const QString irregular = QStringLiteral("Регулярные ошибки связи.");
    // Damaged answers: the keys-off reaches the panel, the restore's first
    // key-on, that of output 1, does too, and the line fails at its
    // read-back.
    const Case cases[] = {
        {"the line dies after an earlier failure, the same panel", true, FakePanel::TFault::Silent(),
         QStringLiteral("Превышен интервал ожидания ответа."), {1, 2, 3, 4}, false, false, AllKeys()},
        {"damaged answers, another panel", false, damaged, irregular, {1}, true, false, allBut7},
        {"damaged answers, the same panel", false, damaged, irregular, {1}, false, false, AllKeys()},
        {"damaged answers, another panel, read first", false, damaged, irregular, {1}, true, true, allBut7},
        {"damaged answers, the same panel, read first", false, damaged, irregular, {1}, false, true, AllKeys()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ReconnectToAnotherPanel();
        // Every output connected in the window: a read before may have shown
        // output 7 "ОТКЛ".
        W().mgdMainKeys->Cells(6, 4)->SetTag(0);
        ASSERT_EQ(Connections(), QStringList(26, QStringLiteral("ПОДКЛ/0")));
        if (c.failedBefore) {
            NextCase();
            WriteThatLeavesTheOutputsOff(false);
        }

        NextCase();
        OnFirstFrame(KeysOffFrame, [this, line = c.line] { Panel.Default = line; });
        W().btnWrite->click();
        EXPECT_EQ(Ui().Messages, QStringList({c.lineMessage, KeysLeftOffNote + QStringLiteral(".")})) << Shown();
        EXPECT_EQ(OutputsOn(), c.outputsOnAfterTheFailure);
        ExpectEnded();

        Panel.Default = FakePanel::TFault{};
        Disconnect();
        if (c.anotherPanel)
            AnotherPanel(7);
        Connect();
        ASSERT_TRUE(W().Connection->IsOpen) << Shown();
        if (c.readFirst) {
            NextCase();
            ShowPage(2);
            W().spdbtnReadTable->click();
            EXPECT_TRUE(Ui().Messages.isEmpty()) << Shown();
            EXPECT_EQ(W().mgdMainKeys->Cells(6, 4)->Text(),
                      c.anotherPanel ? QStringLiteral("ОТКЛ") : QStringLiteral("ПОДКЛ"));
            ExpectEnded();
        }
        NextCase();
        WritePage(8);
        ExpectWriteSucceeded(c.outputsOn);
    }
}

// A line that dies while the key tables are written: the request's three
// tries, then one more wait for switching the outputs on again, shown on
// the progress window as such, and the note.
TEST_F(WholeExchange, ALineThatDiesInTheMiddleCostsOneMoreWait)
{
    std::uint32_t died = 0;
    OnFirstFrame([](const QString &b) { return TConnection::IsWriteFrame(b) && TableOf(b) == 0x33; }, [this, &died] {
        died = platform::GetTickCount();
        Panel.Default = FakePanel::TFault::Silent();
    });
    QString caption;
    bool progressShown = false;
    OnFirstFrame(KeyOnFrame, [&] {
        caption = frmProgress->lblCaption->text();
        progressShown = frmProgress->isVisible() && !W().isEnabled();
    });

    W().btnWrite->click();
    const std::uint32_t took = platform::GetTickCount() - died;

    EXPECT_EQ(Ui().Messages, QStringList({QStringLiteral("Превышен интервал ожидания ответа."), KeysLeftOffNote + QStringLiteral(".")}))
        << Shown();
    EXPECT_EQ(caption, QStringLiteral("Включение выходов ключей"));
    EXPECT_TRUE(progressShown);
    // The write, its three read-backs, then key 1's command and one read-back.
    const QStringList bodies = Bodies();
    const int death = IndexOfFirst([](const QString &b) { return TConnection::IsWriteFrame(b) && TableOf(b) == 0x33; });
    EXPECT_EQ(bodies.size() - death, 6) << bodies.mid(death).join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(KeyOnCommands(), QList<int>({1}));
    // Four waits of one time-out, and no more than the slack of a loaded
    // machine beyond them.
    EXPECT_GE(took, 4 * TConnection::ReplyTimeout);
    EXPECT_LT(took, 4 * TConnection::ReplyTimeout + 2000);
    ExpectEnded();
}

// The key states that a write reads before it switches the outputs off: a
// read that fails in any way ends the write before the outputs go off, with
// the messages any failed table read gives.
TEST_F(WholeExchange, AFailedKeyStatesReadEndsTheWriteBeforeKeysOff)
{
    const QString states = QStringLiteral("000031011A");
    auto isStates = [states](const QString &b) { return b == states; };
    const QString failed = QStringLiteral("Ошибка записи: Состояние ключей.");
    struct Case
    {
        const char *name;
        std::function<void(WholeExchange &)> arrange;
        QStringList messages;
    };
    // The panel answers with `digits` hexadecimal digits of key states.
    auto statesOfLength = [isStates, states](int digits) {
        return [isStates, states, digits](WholeExchange &t) {
            t.OnFirstFrame(isStates, [&t, states, digits] {
                t.Panel.Faults.push_front(FakePanel::TFault::Reply(states + QString(digits, '0')));
            });
        };
    };
    const std::vector<Case> cases = {
        {"error reply", [isStates](WholeExchange &t) { t.ErrorAt(isStates, "00E0"); }, {"Ошибка чтения.", failed}},
        {"a byte short", statesOfLength(50), {failed}},
        {"a byte long", statesOfLength(54), {failed}},
        {"another request's reply, then no answer",
         [isStates](WholeExchange &t) {
             t.OnFirstFrame(isStates, [&t] {
                 const QString permissions = t.Panel.Answer(QStringLiteral("0000080001"));
                 t.Panel.Faults.insert(t.Panel.Faults.begin(), {FakePanel::TFault::Reply(permissions.left(permissions.size() - 2)),
                                                                FakePanel::TFault::Silent(), FakePanel::TFault::Silent()});
             });
         },
         {"Превышен интервал ожидания ответа."}},
        {"cancel", [isStates](WholeExchange &t) { t.CancelAt(isStates); }, {}},
        // Last: the panel stays away.
        {"the port goes away",
         [isStates](WholeExchange &t) {
             t.OnFirstFrame(isStates, [&t] {
                 t.Panel.Faults.push_front(FakePanel::TFault::Silent());
                 QTimer::singleShot(50, &t.Panel, [&t] { t.Panel.Unplug(); });
             });
         },
         {QStringLiteral("Порт ") + Panel.PortName() + QStringLiteral(" недоступен!")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NextCase();
        c.arrange(*this);
        W().btnWrite->click();
        if (!W().VaComPort->Usable())
            ASSERT_TRUE(WindowSawThePortGo());
        EXPECT_EQ(Ui().Messages, c.messages) << Shown();
        EXPECT_TRUE(Ui().ModalDialogs.isEmpty());
        EXPECT_EQ(IndexOfFirst(KeysOffFrame), -1);
        EXPECT_EQ(IndexOfFirst(TConnection::IsWriteFrame), -1) << "nothing written";
        EXPECT_EQ(Bodies().last(), states);
        ExpectEnded();
    }
}

// A reply that comes after its request's time-out is not taken for the next
// request's: the panel answers both tries of the first request late, the
// second try's answer only once the next request is on its way, just
// before that request's own answer.
TEST_F(WholeExchange, ALateReplyToTheFirstRequestIsNotTakenForTheNext)
{
    struct Case
    {
        const char *name;
        std::function<void(TfrmMain &)> exchange;
        bool read;
    };
    const Case cases[] = {
        {"whole read", [](TfrmMain &w) { w.btnRead->click(); }, true},
        {"write of all formulas", [](TfrmMain &w) { w.spdbtnWriteFormulas->click(); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NextCase();
        W().memDescription->setPlainText(QStringLiteral("old"));
        auto frames = std::make_shared<int>(0);
        auto first = std::make_shared<QString>();
        Panel.OnFrame = [this, frames, first](const QString &text) {
            switch (++*frames) {
            case 1:
                *first = text.left(text.size() - 2);
                Panel.Faults.push_front(FakePanel::TFault::Delayed(TConnection::ReplyTimeout + 1000));
                break;
            case 2:
                Panel.Faults.push_front(FakePanel::TFault::Silent());
                break;
            case 3:
                Panel.SendRaw(FakePanel::Frame(Panel.Answer(*first)).toLatin1());
                Panel.Faults.push_front(FakePanel::TFault::Delayed(300));
                break;
            default:
                break;
            }
        };

        c.exchange(W());

        EXPECT_TRUE(Ui().Messages.isEmpty()) << Shown();
        const QStringList bodies = Bodies();
        ASSERT_GE(bodies.size(), 3);
        EXPECT_EQ(bodies[0], bodies[1]) << "the first request tried twice";
        if (c.read) {
            EXPECT_TRUE(W().memDescription->toPlainText().startsWith(QStringLiteral("Считано с прибора")));
        } else {
            EXPECT_EQ(Ui().ModalDialogs.size(), 1) << "the success window";
            EXPECT_EQ(KeyOnCommands(), ConnectedKeys());
            for (int k = 1; k <= 26; ++k)
                EXPECT_EQ(Panel.OutputConnected(k), k != 5) << k;
        }
        ExpectEnded();
    }
}

// A reply damaged on the line, here in its table code, is a checksum error:
// the request is tried again at once, and three of them end the read with
// the link's message, without waiting for a time-out.
TEST_F(WholeExchange, ADamagedReplyIsTriedAgainAtOnce)
{
    const QString permissions = QStringLiteral("0000080001");
    // The panel's answer with its table code changed on the way and the
    // checksum as sent.
    QString damaged = Panel.Answer(permissions);
    damaged.replace(4, 2, QStringLiteral("09"));
    for (const int times : {1, 3}) {
        SCOPED_TRACE(times);
        NextCase();
        W().memDescription->setPlainText(QStringLiteral("old"));
        std::vector<std::uint32_t> sent;
        OnFirstFrame([permissions](const QString &b) { return b == permissions; }, [this, times, damaged] {
            for (int i = 0; i < times; ++i)
                Panel.Faults.push_front(FakePanel::TFault::Answer(FakePanel::Frame(damaged).toLatin1()));
        });
        Panel.OnFrame = [before = Panel.OnFrame, &sent, permissions](const QString &text) {
            if (text.startsWith(permissions))
                sent.push_back(platform::GetTickCount());
            before(text);
        };

        W().btnRead->click();
        Panel.OnFrame = nullptr;

        ASSERT_EQ(sent.size(), times == 1 ? 2u : 3u);
        // Tried again at once: the rest is slack for a loaded machine.
        for (std::size_t i = 1; i < sent.size(); ++i)
            EXPECT_LT(sent[i] - sent[i - 1], TConnection::ReplyTimeout - 1000) << i;
        if (times == 1) {
            EXPECT_TRUE(Ui().Messages.isEmpty()) << Shown();
            EXPECT_TRUE(W().memDescription->toPlainText().startsWith(QStringLiteral("Считано с прибора")));
        } else {
            EXPECT_EQ(Ui().Messages, QStringList({QStringLiteral("Регулярные ошибки связи.")})) << Shown();
            EXPECT_EQ(W().memDescription->toPlainText(), QStringLiteral("old"));
        }
        ExpectEnded();
    }
}

// A line that sends the program's frames back and a panel that
// acknowledges its writes change nothing: a read shows what it shows on a
// quiet line, and the writes end in success with the outputs on.
TEST_F(WholeExchange, EchoedFramesAndAcknowledgedWritesAreNoReplies)
{
    struct Case
    {
        const char *name;
        bool echo;
        bool acknowledge;
    };
    const Case cases[] = {{"echoed bodies", true, false}, {"acknowledged writes", false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The panel takes a little time over its answers, as a real one
        // does, so that what the line sends back at once comes first.
        auto line = [this, c](bool on) {
            Panel.EchoBodies = on && c.echo;
            Panel.AcknowledgeWrites = on && c.acknowledge;
            Panel.Default = on ? FakePanel::TFault::Delayed(5) : FakePanel::TFault{};
        };
        NextCase();
        line(true);
        W().btnRead->click();
        EXPECT_TRUE(Ui().Messages.isEmpty()) << Shown();
        ExpectEnded();
        const QStringList read = WindowShows();
        // The same read on a quiet line.
        NextCase();
        line(false);
        W().btnRead->click();
        EXPECT_EQ(WindowShows(), read);

        for (QAbstractButton *write : {static_cast<QAbstractButton *>(W().btnWrite),
                                       static_cast<QAbstractButton *>(W().spdbtnWriteFormulas)}) {
            SCOPED_TRACE(write->objectName().toStdString());
            // The frames of the same write on a quiet line.
            NextCase();
            write->click();
            const qsizetype quietFrames = Bodies().size();
            NextCase();
            line(true);
            write->click();
            line(false);
            EXPECT_TRUE(Ui().Messages.isEmpty()) << Shown();
            EXPECT_EQ(Ui().ModalDialogs.size(), 1) << "the success window";
            EXPECT_EQ(OutputsOn(), ConnectedKeys());
            EXPECT_EQ(OutputsOn().size(), 25) << "all but key 5, off on the panel";
            EXPECT_EQ(Bodies().size(), quietFrames) << "no request tried again";
            ExpectEnded();
        }
    }
}

TEST_F(WholeExchange, WriteWithTheCommunicatorAsksWhetherToOverwriteIt)
{
    FillPanel(Panel, true);
    int maxNo = -1;
    int maxYes = -1;
    for (const bool overwrite : {false, true}) {
        SCOPED_TRACE(overwrite ? "Да" : "Нет");
        Ui().Reset();
        Panel.Frames.clear();
        QString caption1;
        Ui().ModalAnswers.push_back([&caption1, overwrite](QDialog &d) {
            caption1 = frmRewrite->lblCaption1->text();
            (overwrite ? frmRewrite->btnYes : frmRewrite->btnNo)->click();
            return d.result();
        });
        int &maximum = overwrite ? maxYes : maxNo;
        OnFirstFrame(KeysOffFrame, [&maximum] { maximum = frmProgress->cggProgress->MaxValue(); });

        W().btnWrite->click();

        EXPECT_TRUE(Ui().Messages.isEmpty()) << Ui().Messages.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(caption1, QStringLiteral("В приборе установлен телефонный коммуникатор РМ-6"));
        EXPECT_EQ(Ui().ModalDialogs.size(), 2) << "the question and the success window";
        const int rm6 = IndexOfFirst(Table(0x61, true));
        if (overwrite) {
            EXPECT_GT(rm6, IndexOfLast(Table(0x73, true)));
            EXPECT_LT(IndexOfLast(Table(0x64, true)), IndexOfFirst(Table(0x37, true)));
            EXPECT_EQ(Panel.Record(tcRM6Phone1, 0), QByteArray("0#"));
        } else {
            EXPECT_EQ(rm6, -1);
            EXPECT_EQ(IndexOfFirst(Table(0x64, true)), -1);
        }
        ExpectEnded();
    }
    // The gauge counts the communicator's groups only when they are written:
    // phone and settings columns row by row, the event codes row by row.
    EXPECT_EQ(maxYes - maxNo, 2 * 5 + 56);
}

// Every ending after the outputs went off switches the connected keys on
// again; the Part's sequence would leave them off.
TEST_F(WholeExchange, WriteFailuresSwitchTheKeysOnAgain)
{
    struct Case
    {
        const char *name;
        std::function<void(WholeExchange &)> arrange;
        QStringList messages;
    };
    const std::vector<Case> cases = {
        {"cancel in the middle of the levels",
         [](WholeExchange &t) { t.CancelAt([](const QString &b) { return b == "000017010C"; }); }, {}},
        {"error reply to a key table's read-back",
         [](WholeExchange &t) { t.ErrorAt([](const QString &b) { return b == "0000330309"; }, "00E1"); },
         {"Ошибка записи.", "Ошибка записи: Время активного состояния ключей."}},
        {"error reply to the keys-off read-back",
         [](WholeExchange &t) { t.ErrorAt([](const QString &b) { return b == CommandReadBack(); }, "00E1"); },
         {"Ошибка записи.", "Ошибка записи: Блок команд."}},
        {"cancel while a key is switched on",
         [](WholeExchange &t) {
             // The read-back that follows the command for key 3.
             auto seen = std::make_shared<bool>(false);
             t.CancelAt([seen](const QString &b) {
                 const bool readBack = *seen && b == CommandReadBack();
                 *seen = *seen || b == KeyOnBody(3);
                 return readBack;
             });
         },
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NextCase();
        c.arrange(*this);
        W().btnWrite->click();
        EXPECT_EQ(Ui().Messages, c.messages) << Shown();
        EXPECT_TRUE(Ui().ModalDialogs.isEmpty()) << "no success window";
        // The last frames switch the connected keys on again: their outputs
        // are on, the one switched off in the grid is not.
        for (int k = 1; k <= 26; ++k)
            EXPECT_EQ(Panel.OutputConnected(k), k != 5) << k;
        EXPECT_EQ(Bodies().last(), CommandReadBack());
        EXPECT_EQ(Panel.Record(tcCommands, 1), QByteArray::fromHex("051A01"));
        ExpectEnded();
    }
}

TEST_F(WholeExchange, KeysThatCannotBeSwitchedOnAgainAreReported)
{
    // The panel refuses everything after the failing table.
    OnFirstFrame([](const QString &b) { return b == "0000330309"; }, [this] {
        Panel.Default = FakePanel::TFault::Error(QStringLiteral("00E1"));
    });
    W().btnWrite->click();
    ASSERT_FALSE(Ui().Messages.isEmpty());
    EXPECT_EQ(Ui().Messages.first(), QStringLiteral("Ошибка записи.")) << "the error reply";
    EXPECT_EQ(Ui().Messages.last(), QStringLiteral("Ошибка записи: Время активного состояния ключей.\n") + KeysLeftOffNote + QStringLiteral("."));
    ExpectEnded();

    // A cancel otherwise silent still tells that the outputs stay off.
    Panel.Default = FakePanel::TFault{};
    NextCase();
    OnFirstFrame([](const QString &b) { return b == "0000330309"; }, [this] {
        Panel.Default = FakePanel::TFault::Error(QStringLiteral("00E1"));
        Panel.Faults.push_front(FakePanel::TFault::Silent());
        frmProgress->btnCancelClick();
    });
    W().btnWrite->click();
    ASSERT_FALSE(Ui().Messages.isEmpty());
    EXPECT_EQ(Ui().Messages.last(), KeysLeftOffNote + QStringLiteral("."));
    ExpectEnded();
}

// A key the panel refuses leaves the others on: every connected key gets
// its command, also when the outputs are switched on after a cancel, and
// the message names the keys that stay off.
TEST_F(WholeExchange, ARefusedKeyOnLeavesTheOtherKeysOn)
{
    const QString note = KeysLeftOffNote + QStringLiteral(": ");
    const FakePanel::TFault otherCommand = FakePanel::TFault::Reply(QStringLiteral("0000060101000000"));
    struct Case
    {
        const char *name;
        std::function<void(WholeExchange &)> arrange;
        QStringList messages;
        // The key the panel really left off (it did not apply the command);
        // in the other cases the command took effect and only its read-back
        // failed.
        int leftOff;
    };
    const std::vector<Case> cases = {
        {"error reply to key 3's read-back",
         [](WholeExchange &t) { t.OnKeyOnReadBacks(3, {FakePanel::TFault::Error(QStringLiteral("00E1"))}); },
         {QStringLiteral("Ошибка записи: Блок команд.\n") + note + QStringLiteral("Ключ\u00A003.")}, 0},
        {"another command read back three times for key 12",
         [otherCommand](WholeExchange &t) { t.OnKeyOnReadBacks(12, {otherCommand, otherCommand, otherCommand}); },
         {QStringLiteral("Ошибка записи: Блок команд.\n") + note + QStringLiteral("\"ППИ\"")}, 0},
        {"the panel ignores key 3's command three times",
         [](WholeExchange &t) { t.PanelIgnoresKeyOn(3); },
         {QStringLiteral("Ошибка записи: Блок команд.\n") + note + QStringLiteral("Ключ\u00A003.")}, 3},
        {"error reply while the outputs come on after a cancel",
         [](WholeExchange &t) {
             t.CancelAt([](const QString &b) { return b == "000017010C"; });
             t.OnKeyOnReadBacks(3, {FakePanel::TFault::Error(QStringLiteral("00E1"))});
         },
         {note + QStringLiteral("Ключ\u00A003.")}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NextCase();
        c.arrange(*this);
        W().btnWrite->click();
        EXPECT_EQ(Ui().Messages, c.messages) << Shown();
        EXPECT_TRUE(Ui().ModalDialogs.isEmpty()) << "no success window";
        for (int k : ConnectedKeys()) {
            EXPECT_TRUE(KeyOnCommands().contains(k)) << k;
            EXPECT_EQ(Panel.OutputConnected(k), k != c.leftOff) << k;
        }
        EXPECT_FALSE(Panel.OutputConnected(5));
        ExpectEnded();
        // The next write finds the panel's outputs as they are.
        Panel.SetRecord(tcKeyState, 3, Bytes(1, 0));
    }
}

// A line that stops answering ends the pass that switches the outputs on
// after a cancel at its first key: the user does not wait for every key.
TEST_F(WholeExchange, ATimeOutEndsTheKeyOnPassAtOnce)
{
    CancelAt([](const QString &b) { return b == "000017010C"; });
    // The panel takes key 3's command and answers none of the three tries of
    // its read-back.
    LineFailsAtKeyOnReadBack(3, FakePanel::TFault::Silent());
    W().btnWrite->click();
    EXPECT_EQ(KeyOnCommands(), QList<int>({1, 2, 3}));
    ASSERT_EQ(Ui().Messages.size(), 1) << Shown();
    EXPECT_TRUE(Ui().Messages.first().startsWith(KeysLeftOffNote + QStringLiteral(": Ключ\u00A003, Ключ\u00A004, Ключ\u00A006,")))
        << Shown();
    EXPECT_TRUE(Ui().Messages.first().endsWith(QStringLiteral("Логический\u00A0ключ\u00A012."))) << Shown();
    ExpectEnded();
}

// The note on the outputs left off breaks its lines between the keys'
// titles, never inside one ("Ключ" at the end of a line and "07" at the
// start of the next), laid out as the error box lays it out at its width.
TEST_F(WholeExchange, TheOutputsLeftOffKeepEachTitleWholeInTheErrorBox)
{
    ConnectEveryOutput();
    WriteThatLeavesTheOutputsOff(false);
    ASSERT_FALSE(Ui().Messages.isEmpty());
    const std::unique_ptr<QMessageBox> box = platform::TApplication::Instance().ErrorBox(Ui().Messages.last());
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    const QLabel *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(label->wordWrap()) << "the note is long enough to be wrapped";

    // The label lays its plain text out at the width left by its margin and
    // indent, breaking lines as a document that wraps at word boundaries.
    QRect area = label->contentsRect().marginsRemoved(QMargins(label->margin(), label->margin(), label->margin(),
                                                               label->margin()));
    if (label->indent() > 0)
        area.setLeft(area.left() + label->indent());
    QTextDocument document;
    document.setDefaultFont(label->font());
    document.setDocumentMargin(0);
    QTextOption option(label->alignment());
    option.setWrapMode(QTextOption::WordWrap);
    document.setDefaultTextOption(option);
    document.setPlainText(label->text());
    document.setTextWidth(area.width());
    (void)document.size();
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (int i = 0; i < block.layout()->lineCount(); ++i) {
            const QTextLine line = block.layout()->lineAt(i);
            // Compared by their words, whatever space joins them.
            lines << block.text().mid(line.textStart(), line.textLength()).replace(QChar::Nbsp, QLatin1Char(' '));
        }
    ASSERT_GE(lines.size(), 3) << area.width();

    const QString shown = QString(label->text()).replace(QChar::Nbsp, QLatin1Char(' '));
    int named = 0;
    for (TMultiGrid *grid : {W().mgdMainKeys, W().mgdLogicKeys, W().mgdSpecialKeys})
        for (int r = 0; r < grid->RowCount(); ++r) {
            const QString title = grid->Cells(0, r)->Text();
            qsizetype whole = 0;
            for (const QString &line : lines)
                whole += line.count(title);
            named += shown.count(title) > 0;
            EXPECT_EQ(whole, shown.count(title)) << title.toStdString() << " split in:\n"
                                                  << lines.join(QLatin1Char('\n')).toStdString();
        }
    EXPECT_GT(named, 20);
}

// A line that fails in the key-on pass ends the pass once: one message for
// the line, one note naming the keys left off, no key commanded twice and no
// second pass that waits for the line again.
TEST_F(WholeExchange, ALineThatFailsInTheKeyOnPassEndsItOnce)
{
    const QString keyThree = KeyOnBody(3);
    struct Case
    {
        const char *name;
        std::function<void(WholeExchange &)> arrange;
        QString lineMessage;
        // Read-backs of key 3's command that the panel received.
        int readBacks;
    };
    const std::vector<Case> cases = {
        {"no answer to key 3's read-back",
         [](WholeExchange &t) { t.LineFailsAtKeyOnReadBack(3, FakePanel::TFault::Silent()); },
         QStringLiteral("Превышен интервал ожидания ответа."), 3},
        {"the port goes away while key 3's read-back is awaited",
         [keyThree](WholeExchange &t) {
             t.OnFirstFrame([keyThree](const QString &b) { return b == keyThree; }, [&t] {
                 t.Panel.Faults.insert(t.Panel.Faults.begin(), {FakePanel::TFault{}, FakePanel::TFault::Silent()});
                 QTimer::singleShot(50, &t.Panel, [&t] { t.Panel.Unplug(); });
             });
         },
         QString(), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NextCase();
        c.arrange(*this);
        const QString portGone = QStringLiteral("Порт ") + W().VaComPort->DeviceName + QStringLiteral(" недоступен!");
        std::uint32_t sent = 0;
        OnFirstFrame([keyThree](const QString &b) { return b == keyThree; }, [&sent] { sent = platform::GetTickCount(); });

        W().btnWrite->click();
        const std::uint32_t took = platform::GetTickCount() - sent;
        // Whatever the window does once the port is gone comes once it has
        // seen the port go.
        if (c.lineMessage.isEmpty())
            ASSERT_TRUE(WindowSawThePortGo());

        const QString lineMessage = c.lineMessage.isEmpty() ? portGone : c.lineMessage;
        ASSERT_EQ(Ui().Messages.size(), 2) << Shown();
        EXPECT_EQ(Ui().Messages[0], lineMessage);
        EXPECT_TRUE(Ui().Messages[1].startsWith(KeysLeftOffNote + QStringLiteral(": Ключ\u00A003, Ключ\u00A004, Ключ\u00A006,")))
            << Shown();
        EXPECT_TRUE(Ui().ModalDialogs.isEmpty());
        EXPECT_EQ(KeyOnCommands(), QList<int>({1, 2, 3}));
        const QStringList bodies = Bodies();
        EXPECT_EQ(bodies.size() - 1 - bodies.lastIndexOf(keyThree), c.readBacks) << "nothing after key 3's read-back";
        if (c.lineMessage.isEmpty()) {
            // A port gone ends the wait at once, not after the time-out.
            EXPECT_LT(took, TConnection::ReplyTimeout);
            EXPECT_FALSE(W().Connection->IsOpen);
        }
        ExpectEnded();
    }
}

// A port gone in the middle of a write takes no key-on command: the link's
// message and the note on the outputs left off, nothing more.
TEST_F(WholeExchange, APortGoneInTheMiddleOfAWrite)
{
    OnFirstFrame([](const QString &b) { return b == "000015010C"; }, [this] {
        Panel.Faults.push_front(FakePanel::TFault::Silent());
        QTimer::singleShot(50, &Panel, [this] { Panel.Unplug(); });
    });
    W().btnWrite->click();
    ASSERT_TRUE(WindowSawThePortGo());
    EXPECT_EQ(Ui().Messages, QStringList({QStringLiteral("Порт ") + Panel.PortName() + QStringLiteral(" недоступен!"),
                                          KeysLeftOffNote + QStringLiteral(".")}));
    EXPECT_TRUE(KeyOnCommands().isEmpty());
    EXPECT_FALSE(W().Connection->IsOpen);
    ExpectEnded();
}

TEST_F(WholeExchange, TimeOutInTheMiddleOfAWrite)
{
    // No answer to the read-back of the first level column.
    OnFirstFrame([](const QString &b) { return b == "000015010C"; },
                 [this] {
                     for (int i = 0; i < 3; ++i)
                         Panel.Faults.push_front(FakePanel::TFault::Silent());
                 });
    W().btnWrite->click();
    EXPECT_EQ(Ui().Messages, QStringList{QStringLiteral("Превышен интервал ожидания ответа.")}) << Shown();
    EXPECT_TRUE(Ui().ModalDialogs.isEmpty());
    const QList<int> keyOns = KeyOnCommands();
    EXPECT_EQ(keyOns, ConnectedKeys());
    ExpectEnded();
}

TEST_F(WholeExchange, FailedVerificationNamesItsTable)
{
    // The panel reports key 8 disconnected although the grid has it on.
    ReportKeyDisconnected(8);
    W().btnWrite->click();
    EXPECT_EQ(Ui().Messages, QStringList{QStringLiteral("Ошибка записи: Состояние ключей.")});
    EXPECT_TRUE(Ui().ModalDialogs.isEmpty());
    EXPECT_EQ(KeyOnCommands(), ConnectedKeys()) << "the keys were on before the verification";
    ExpectEnded();
}

} // namespace
