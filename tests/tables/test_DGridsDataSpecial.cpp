// The device-table objects of single grids: the loop levels' range marks,
// the RM-6 communicator probe and the loop settings with the key formulas,
// against the fake panel through the real serial layer.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "texts/untMainTexts.h"
#include "dialogs/untProgress.h"
#include "formulas/untFGridsData.h"
#include "formulas/untFormulaStrings.h"
#include "grid/Tmultigrid.h"
#include "model/untBus.h"
#include "model/untKey.h"
#include "model/untZulen.h"
#include "platform/Application.h"
#include "platform/CGauge.h"
#include "platform/Colors.h"
#include "platform/SysUtils.h"
#include "support/LinkRig.h"
#include "support/UiRecorder.h"
#include "tables/untDGridsData.h"

using Fault = FakePanel::TFault;

namespace {

// A level's text as the levels grid shows it: the panel value times
// 0.12195 mA, cut one place behind the decimal separator.
QString LevelText(int tag)
{
    // FloatToStr writes the product with the current decimal separator, so these texts follow the
    // separator that SeparatorTest sets. For example, tag 41 gives 4.99995, which is written
    // "4,99995" under a comma.
    QString text = platform::FloatToStr(tag * 0.12195);
    // Cutting at sep + 2 keeps the separator and one digit and does no rounding, so "4,99995"
    // becomes "4,9" and tag 30 (3.6585) becomes "3,6". A whole number has no separator and stays
    // as written.
    const qsizetype sep = text.indexOf(platform::DecimalSeparator());
    if (sep >= 0)
        text.truncate(sep + 2);
    return text;
}

// Column 0 holds the loop names and columns 1 to 13 the levels, so every level list is indexed by
// column minus one.
constexpr int LevelCols = 14;
// Level texts in mA of columns 1 to 13 that lie inside every range.
const QStringList GoodLevels = {"5", "3", "2", "8.5", "2", "8", "26", "5", "10", "14", "18", "22", "26"};
// Panel values of columns 1 to 13 whose texts lie inside every range
// (4,9 3 1,9 8,4 1,9 7,9 25,9 4,9 9,9 13,9 17,9 21,9 25,9).
const std::vector<int> GoodTags = {41, 25, 16, 69, 16, 65, 213, 41, 82, 114, 147, 180, 213};

// Runs a test under its own decimal separator and hands the system's back.
class SeparatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Recorded messages and flashes are cleared so each test counts only its own.
        UiRecorder::Instance().Reset();
        // A comma differs from the "." the test texts are written with. Any text not passed
        // through Local or LevelText therefore fails to parse and shows up as a marked row.
        platform::SetDecimalSeparator(QChar(','));
    }
    void TearDown() override { platform::SetDecimalSeparator(QChar()); }

    // A text written with "." in the current separator.
    static QString Local(QString text) { return text.replace('.', platform::DecimalSeparator()); }
};

// The progress window whose gauge the objects advance.
struct TProgressRig
{
    explicit TProgressRig(LinkRig &rig)
    {
        // The window has no parent and is owned by this rig, which deletes it.
        Progress = new TfrmProgress(nullptr);
        Progress->Connection = &rig.Link;
        Progress->Capture = &rig.Capture;
        // A maximum of 1000 keeps the few steps these tests compare well below the gauge's limit.
        Progress->cggProgress->SetMaxValue(1000);
        // The objects find the window through the global frmProgress, which is why it is set here.
        frmProgress = Progress;
    }
    ~TProgressRig()
    {
        // The global is cleared before the delete, so no object can reach a freed window.
        frmProgress = nullptr;
        delete Progress;
    }
    // Tests read the position before and after a call to count the steps that call took.
    int Gauge() const { return Progress->cggProgress->Progress(); }
    TfrmProgress *Progress;
};

} // namespace

// ---------------------------------------------------------------------------
// Loop levels

class LevelsCheck : public SeparatorTest
{
protected:
    static constexpr int Rows = 4;

    void SetUp() override
    {
        SeparatorTest::SetUp();
        Grid.SetColCount(LevelCols);
        Grid.SetRowCount(Rows);
        // Each column's tag is the panel table it reads, taken from BusLevelsTableCodes in column
        // order.
        for (int c = 0; c < LevelCols; ++c)
            Grid.Column(c)->SetTag(BusLevelsTableCodes[c]);
        for (int r = 0; r < Rows; ++r) {
            // The name cell in column 0 is the one whose font colour marks a loop whose levels
            // break a range.
            Grid.Cells(0, r)->SetText(QStringLiteral("Шлейф %1").arg(r + 1));
            // Row r is checked against bus r of the model, and that bus's Type decides which
            // columns count.
            Buses.push_back(Zulen.GetBus(r));
        }
    }

    // The range tests pass a null link, since CheckLevels only inspects grid texts.
    std::unique_ptr<TDBLvlsGridsData> Make(TConnection *link)
    {
        QStringList names;
        for (int c = 0; c < LevelCols; ++c)
            names << QString::number(c);
        return std::make_unique<TDBLvlsGridsData>(
            &Grid, link, QStringLiteral("Уровни"), false, true, true, std::vector<int>{1, 2, 3, 4}, names,
            std::vector<bool>(LevelCols, true), std::vector<bool>(LevelCols, true), std::vector<TColumnReader>{},
            std::vector<TColumnWriter>{}, nullptr, nullptr, Buses);
    }
    // Fills columns 1 to 13 from entries 0 to 12, turning each "." into the current separator.
    void SetRowTexts(int row, const QStringList &texts)
    {
        for (int c = 1; c < LevelCols; ++c)
            Grid.Cells(c, row)->SetText(Local(texts[c - 1]));
    }
    // A row counts as marked only while its name cell is red.
    bool Marked(int row) const { return Grid.Cells(0, row)->FontColor() == platform::clRed; }

    // Zulen owns the buses that are handed to the object.
    TZulen Zulen{nullptr};
    TMultiGrid Grid;
    std::vector<TBus *> Buses;
};

TEST_F(LevelsCheck, RangesOfEveryColumnForFireAndLogicLoops)
{
    struct TCase
    {
        const char *Name;
        TBusType Type;
        std::vector<std::pair<int, const char *>> Texts; // column, text in mA
        bool Marked;
    };
    // Each case overrides only its listed columns of GoodLevels, so one bound is tried while every
    // other level stays inside its range. Pairs such as 5.1 passing and 5.2 failing in column 1,
    // or 25.8 passing and 25.7 failing in column 7, show that the bounds are inclusive.
    const std::vector<TCase> cases = {
        {"fire defaults", btFire2, {}, false},
        {"logic defaults", btLogic, {}, false},
        {"max Обрыв at 5.1", btFire2, {{1, "5.1"}}, false},
        {"max Обрыв above 5.1", btFire2, {{1, "5.2"}}, true},
        {"Внимание - in [2.9, 3.5]", btFire2, {{1, "5.0"}, {2, "3.0"}, {3, "2.0"}, {4, "8.5"}}, false},
        {"Внимание - above N - P", btFire2, {{1, "5.0"}, {2, "3.6"}, {3, "2.0"}, {4, "8.5"}}, true},
        {"Внимание - below 3 - 0.1", btFire2, {{2, "2.8"}}, true},
        {"Внимание - follows Норма", btFire2, {{2, "6"}, {4, "12"}, {6, "8"}}, false},
        {"Норма - below 1.9", btFire2, {{3, "1.8"}}, true},
        {"Норма - above Внимание -", btFire2, {{3, "3.1"}}, true},
        {"Норма not widened below", btFire2, {{4, "1.95"}}, true},
        {"Норма at 2", btFire2, {{2, "3"}, {4, "2"}, {6, "3"}}, false},
        {"Норма + above 5.1", btFire2, {{5, "5.2"}}, true},
        {"Норма + below 1.9", btFire2, {{5, "1.8"}}, true},
        {"Норма + above Внимание +", btFire2, {{5, "4"}, {6, "3.8"}}, true},
        {"Внимание + below its floor", btFire2, {{6, "2.8"}}, true},
        {"Внимание + above 26 - N", btFire2, {{4, "20"}}, true},
        {"Внимание + above 10.1", btFire2, {{6, "10.2"}}, true},
        {"min КЗ from 25.8", btFire1, {{7, "25.8"}}, false},
        {"min КЗ below 25.8", btFire1, {{7, "25.7"}}, true},
        {"min КЗ above 26.1", btFire1, {{7, "26.2"}}, true},
        {"fire loop ignores the logic columns", btFire2, {{8, "99"}, {9, "0"}, {13, "0"}}, false},
        {"logic loop ignores the fire columns", btLogic, {{1, "99"}, {4, "0"}, {7, "0"}}, false},
        {"max Обрыв ЛОГ below 1.9", btLogic, {{8, "1.8"}}, true},
        {"max Обрыв ЛОГ above 5.1", btLogic, {{8, "5.2"}}, true},
        {"max L1 0.4 above max Обрыв ЛОГ", btLogic, {{9, "5.5"}}, false},
        {"max L1 too close to max Обрыв ЛОГ", btLogic, {{9, "5.3"}}, true},
        {"max L1 too close to max L2", btLogic, {{9, "13.7"}}, true},
        {"max L4 too close to min КЗ ЛОГ", btLogic, {{12, "25.7"}}, true},
        {"min КЗ ЛОГ from 25.9", btLogic, {{13, "25.9"}}, false},
        {"min КЗ ЛОГ below 25.9", btLogic, {{13, "25.8"}}, true},
        {"a text that is not a number", btFire2, {{3, "x"}}, true},
        {"an empty logic column of a fire loop", btFire2, {{8, ""}}, false},
        {"an empty fire column of a logic loop", btLogic, {{7, ""}}, false},
    };
    // One object serves every case, so each case must also clear the marks that the previous case
    // left.
    auto d = Make(nullptr);
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Row 1 is the loop under test, the others fire loops with good levels.
        Buses[1]->Type = c.Type;
        QStringList texts = GoodLevels;
        for (const auto &[col, text] : c.Texts)
            texts[col - 1] = QString::fromUtf8(text);
        for (int r = 0; r < Rows; ++r)
            SetRowTexts(r, r == 1 ? texts : GoodLevels);
        // Row 0 has good levels, so its stale red must be removed. Row 1 starts blue to show that
        // a passing row is reset to clWindowText rather than left as it was.
        Grid.Cells(0, 0)->SetFontColor(platform::clRed); // a mark of an earlier read
        Grid.Cells(0, 1)->SetFontColor(platform::clBlue);

        // CheckLevels returns true only when no row ends marked.
        EXPECT_EQ(d->CheckLevels(), !c.Marked);
        EXPECT_EQ(Marked(1), c.Marked);
        if (!c.Marked)
            EXPECT_EQ(Grid.Cells(0, 1)->FontColor(), platform::clWindowText);
        EXPECT_EQ(Grid.Cells(0, 0)->FontColor(), platform::clWindowText);
    }
}

TEST_F(LevelsCheck, TheSystemsSeparatorIsUsed)
{
    auto d = Make(nullptr);
    for (int r = 0; r < Rows; ++r)
        SetRowTexts(r, GoodLevels);
    // Under the comma separator "3.0" does not parse, so only row 1 is marked.
    Grid.Cells(2, 1)->SetText("3.0"); // a point is no separator here
    EXPECT_FALSE(d->CheckLevels());
    EXPECT_TRUE(Marked(1));
    EXPECT_FALSE(Marked(0));

    // After the switch, SetRowTexts rewrites every row with points. Now "3.0" parses, and "3,0" is
    // rejected in its place.
    platform::SetDecimalSeparator(QChar('.'));
    for (int r = 0; r < Rows; ++r)
        SetRowTexts(r, GoodLevels);
    Grid.Cells(2, 1)->SetText("3.0");
    EXPECT_TRUE(d->CheckLevels());
    Grid.Cells(2, 1)->SetText("3,0");
    EXPECT_FALSE(d->CheckLevels());
}

TEST_F(LevelsCheck, AReadMarksAndUnmarksTheLoops)
{
    LinkRig rig;
    ASSERT_TRUE(rig.Panel.IsValid());
    TProgressRig progress(rig);
    // The levels grid renders a read value into its text.
    Grid.OnCellsTagChange = [this](QObject *, TMultiCell *, int col, int row, int value) {
        Grid.Cells(col, row)->SetText(LevelText(value));
    };
    // 30 × 0.12195 = 3.6585, cut to 3,6 mA. In column 2 of fire row 1 this is above the "Внимание
    // -" range, so row 1 must end marked.
    const int wrongAttention = 30; // 3,6 mA
    // 40 gives 4,8 mA in column 9 of logic row 3. That is not above the 4,9 mA of that row's
    // column 8, so row 3 must end marked.
    const int wrongL1 = 40;        // 4,8 mA
    auto store = [&](int col, int row, int tag) {
        // Each level table holds one one-byte record per loop, and row r uses record r + 1.
        rig.Panel.SetRecord(BusLevelsTableCodes[col], row + 1, QByteArray(1, char(tag)));
    };
    for (int c = 1; c < LevelCols; ++c) {
        rig.Panel.SetRecordSize(BusLevelsTableCodes[c], 1);
        for (int r = 0; r < Rows; ++r)
            store(c, r, GoodTags[c - 1]);
    }
    Buses[0]->Type = btFire2;
    Buses[1]->Type = btFire2;
    // Rows 2 and 3 are logic loops. The 7,3 mA stored in fire column 1 of row 2 is therefore
    // ignored, and row 2 stays unmarked.
    Buses[2]->Type = btLogic;
    Buses[3]->Type = btLogic;
    store(2, 1, wrongAttention);
    store(1, 2, 60); // 7,3 mA in a fire column of a logic loop
    store(9, 3, wrongL1);
    // Row 0 starts red but holds only good levels, so a complete read must clear it.
    Grid.Cells(0, 0)->SetFontColor(platform::clRed);
    ASSERT_TRUE(rig.Start());
    auto d = Make(&rig.Link);

    EXPECT_TRUE(d->Read(false));
    EXPECT_TRUE(rig.Link.Done);
    EXPECT_EQ(Grid.Cells(2, 1)->Text(), Local("3.6"));
    // Tag 69 gives 8.41455, shown cut as 8,4.
    EXPECT_EQ(Grid.Cells(4, 0)->Text(), Local("8.4"));
    EXPECT_FALSE(Marked(0));
    EXPECT_TRUE(Marked(1));
    EXPECT_FALSE(Marked(2));
    EXPECT_TRUE(Marked(3));
    // A complete read moves the gauge one step further than ReadCount(false) reports.
    EXPECT_EQ(progress.Gauge(), d->ReadCount(false) + 1);

    // A failed read leaves the marks as they were.
    rig.Panel.Faults = {Fault::Error("00E0")};
    // The panel now holds only good values, so any mark still present after the failed read was
    // kept by the failure itself.
    store(2, 1, GoodTags[1]);
    store(9, 3, GoodTags[8]);
    EXPECT_FALSE(d->Read(false));
    EXPECT_TRUE(Marked(1));
    EXPECT_TRUE(Marked(3));

    // So does a read cancelled between two columns.
    rig.Link.Aborted = false;
    rig.Capture.SetActive(true);
    // The abort is raised once column 2 reaches its last row, so column 2 is read in full and no
    // later column is.
    Grid.OnCellsTagChange = [&](QObject *, TMultiCell *, int col, int row, int value) {
        Grid.Cells(col, row)->SetText(LevelText(value));
        if (col == 2 && row == Rows - 1)
            rig.Link.Aborted = true;
    };
    // A cancelled read still returns true but leaves Done false and does not update the marks. Row
    // 1 stays marked even though its column 2 now holds tag 25, shown as 3,0.
    EXPECT_TRUE(d->Read(false));
    EXPECT_FALSE(rig.Link.Done);
    EXPECT_EQ(Grid.Cells(2, 1)->Text(), Local("3.0")); // the good level is read
    EXPECT_TRUE(Marked(1));
    EXPECT_TRUE(Marked(3));

    // The next complete read with good levels clears them.
    Grid.OnCellsTagChange = [this](QObject *, TMultiCell *, int col, int row, int value) {
        Grid.Cells(col, row)->SetText(LevelText(value));
    };
    // The abort flag must be lowered by hand, or the next read would stop at once.
    rig.Link.Aborted = false;
    EXPECT_TRUE(d->Read(false));
    EXPECT_TRUE(rig.Link.Done);
    for (int r = 0; r < Rows; ++r)
        EXPECT_FALSE(Marked(r)) << r;
}

// ---------------------------------------------------------------------------
// RM-6 communicator

class RM6 : public ::testing::Test
{
protected:
    // This is the table of column 1; its two one-byte records start as 11 and 22 in hex.
    static constexpr int Table = 0x41;
    static constexpr int Rows = 2;

    void SetUp() override
    {
        UiRecorder::Instance().Reset();
        ASSERT_TRUE(Rig.Panel.IsValid());
        Grid.SetColCount(2);
        Grid.SetRowCount(Rows);
        Grid.Column(1)->SetTag(Table);
        Panel.SetRecordSize(Table, 1);
        Panel.SetRecord(Table, 1, QByteArray::fromHex("11"));
        Panel.SetRecord(Table, 2, QByteArray::fromHex("22"));
        Panel.SetRecordSize(tcEquipmentCheck, 1);
        // The fixture starts with the communicator fitted.
        SetFitted("00");
        ASSERT_TRUE(Rig.Start());
        // The object gets the fixture's verify lists and the grid's single data column.
        Object = std::make_unique<TDRM6GridsData>(
            &Grid, &Link, QStringLiteral("РМ-6"), true, false, false, std::vector<int>{1, 2},
            QStringList{"", "A"}, std::vector<bool>{false, true}, std::vector<bool>{false, true},
            std::vector<TColumnReader>{}, std::vector<TColumnWriter>{}, &VerifyRequests, &VerifyData);
    }
    // The equipment-check record the panel answers the probe with.
    void SetFitted(const char *hex)
    {
        // The record size follows the hex length, so "0000" makes a two-byte record, which the
        // object does not take as fitted.
        Panel.SetRecordSize(tcEquipmentCheck, int(strlen(hex)) / 2);
        Panel.SetRecord(tcEquipmentCheck, 1, QByteArray::fromHex(hex));
    }
    const QStringList &Messages() { return UiRecorder::Instance().Messages; }

    LinkRig Rig;
    TConnection &Link = Rig.Link;
    FakePanel &Panel = Rig.Panel;
    // Progress is declared after Rig, so it is built on Rig's link and capture and is destroyed
    // before them.
    TProgressRig Progress{Rig};
    TMultiGrid Grid;
    QStringList VerifyRequests;
    QStringList VerifyData;
    std::unique_ptr<TDRM6GridsData> Object;
};

TEST_F(RM6, ProbeDecidesWhetherTheTablesAreTransferred)
{
    // Every call sends this equipment-check request first.
    const QString probe = "0000070101";
    const QString notFitted = platform::DisplayText("Телефонный коммуникатор РМ-6 не установлен");
    struct TCase
    {
        const char *Name;
        const char *Fitted; // the equipment-check record
        bool Write;
        bool Batch;
        QStringList Frames;
        bool Done;
        int Gauge;
        bool Message;
    };
    // When the communicator is fitted, the probe is followed by the table transfer, and a write is
    // followed by a read-back. When it is absent on the page, only the probe goes out, Done stays
    // false, the gauge does not move and the message is flashed. When it is absent in a batch, a
    // second probe follows, the gauge moves one step, Done is set and no message is shown.
    const std::vector<TCase> cases = {
        {"read, fitted", "00", false, false, {probe, "0000410102"}, true, 2, false},
        {"read in a batch, fitted", "00", false, true, {probe, "0000410102"}, true, 2, false},
        {"write, fitted", "00", true, false, {probe, "00014101021122", "0000410102"}, true, 2, false},
        {"read, absent", "01", false, false, {probe}, false, 0, true},
        {"write, absent", "01", true, false, {probe}, false, 0, true},
        {"read in a batch, absent", "01", false, true, {probe, probe}, true, 1, false},
        {"write in a batch, absent", "01", true, true, {probe, probe}, true, 1, false},
        {"only 00 means fitted", "0000", false, false, {probe}, false, 0, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        UiRecorder::Instance().Reset();
        SetFitted(c.Fitted);
        // The cells get their values back on each pass, since a read overwrites them and a write
        // sends them.
        Grid.Cells(1, 0)->SetTag(0x11);
        Grid.Cells(1, 1)->SetTag(0x22);
        Panel.Frames.clear();
        // Done starts opposite to the expected result, so the check proves that the call set it.
        Link.Done = !c.Done; // a mark left by an earlier exchange
        // A successful call leaves LastTable at 0, naming no failing table.
        Link.LastTable = 0;
        const int before = Progress.Gauge();

        EXPECT_TRUE(c.Write ? Object->Write(c.Batch) : Object->Read(c.Batch));
        EXPECT_EQ(Panel.FrameBodies(), c.Frames);
        EXPECT_EQ(Object->Installed, QString(c.Fitted) == "00");
        EXPECT_EQ(Link.Done, c.Done);
        EXPECT_FALSE(Link.Aborted);
        EXPECT_EQ(Link.LastTable, 0);
        EXPECT_EQ(Progress.Gauge() - before, c.Gauge);
        EXPECT_EQ(Messages(), c.Message ? QStringList{notFitted} : QStringList{});
        EXPECT_EQ(UiRecorder::Instance().Flashes, c.Message ? 1 : 0);
    }
}

TEST_F(RM6, CountsProbeAndTakeTheProbesStep)
{
    // A count also probes. With the communicator fitted it reports 1 and moves the gauge one step,
    // so the two calls leave the gauge at 2.
    EXPECT_EQ(Object->ReadCount(true), 0 + 1); // one block read, less one, plus the probe's step
    EXPECT_EQ(Object->WriteCount(false), 0 + 1);
    EXPECT_EQ(Progress.Gauge(), 2);
    // Once the communicator is absent, both counts report 0 but still move the gauge. The four
    // probe frames show that every count sends its own probe.
    SetFitted("01");
    EXPECT_EQ(Object->ReadCount(false), 0);
    EXPECT_EQ(Object->WriteCount(true), 0);
    EXPECT_EQ(Progress.Gauge(), 4);
    EXPECT_EQ(Panel.FrameBodies(), QStringList(4, "0000070101"));

    // A probe that fails counts nothing and takes no step.
    Panel.Faults = {Fault::Error("00E0")};
    // When the probe is refused, the count reports 0, names the equipment-check table and leaves
    // the gauge where it was.
    EXPECT_EQ(Object->ReadCount(true), 0);
    EXPECT_EQ(Link.LastTable, tcEquipmentCheck);
    EXPECT_EQ(Progress.Gauge(), 4);
}

TEST_F(RM6, AFailedProbeFailsWithTheEquipmentCheckTable)
{
    // Refused at once, for the page and in a batch.
    for (const bool batch : {false, true}) {
        SCOPED_TRACE(batch);
        UiRecorder::Instance().Reset();
        Panel.Frames.clear();
        Link.Done = true;
        Link.LastTable = 0;
        // A fault on the first frame refuses the probe itself, so no table frame follows.
        Panel.Faults = {Fault::Error("00E0")};
        EXPECT_FALSE(Object->Read(batch));
        EXPECT_EQ(Link.LastTable, tcEquipmentCheck);
        EXPECT_FALSE(Link.Done);
        EXPECT_EQ(Panel.Frames.size(), 1);
        EXPECT_EQ(Messages(), QStringList{platform::DisplayText("Ошибка чтения")}); // the reply's own message
    }

    // A batch whose second probe (the skip's count) is refused does not
    // pass for skipped.
    UiRecorder::Instance().Reset();
    // The first probe finds the communicator absent, and the refusal of the second must then fail
    // the whole write.
    SetFitted("01");
    Panel.Frames.clear();
    Link.LastTable = 0;
    Panel.Faults = {{}, Fault::Error("00E0")};
    EXPECT_FALSE(Object->Write(true));
    EXPECT_EQ(Link.LastTable, tcEquipmentCheck);
    EXPECT_FALSE(Link.Done);
    EXPECT_EQ(Panel.Frames.size(), 2);
}

TEST_F(RM6, ACancelThatComesWithTheProbesReplyEndsWithoutTheTables)
{
    // The cancel is handled in the same pass of the event loop as the reply.
    auto capture = Rig.Capture.OnMessage;
    Rig.Capture.OnMessage = [&](QObject *sender, const QString &data) {
        capture(sender, data);
        if (Link.LastRequest.startsWith("0000070101"))
            Link.Aborted = true;
    };
    Link.Done = true;
    // A write cancelled this way returns true, but it sends no table frame and shows no message.
    EXPECT_TRUE(Object->Write(false));
    EXPECT_TRUE(Link.Aborted);
    EXPECT_FALSE(Link.Done); // no success is shown for it
    EXPECT_EQ(Panel.FrameBodies(), QStringList{"0000070101"});
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(RM6, ProbeWithoutReplyTimesOut)
{
    // With a Silent default, the panel answers no frame at all.
    Panel.Default = Fault::Silent();
    Link.Done = true;
    EXPECT_FALSE(Object->Read(false));
    EXPECT_EQ(Link.LastTable, tcEquipmentCheck);
    EXPECT_TRUE(Link.Aborted);
    EXPECT_FALSE(Link.Done);
    // The probe goes out three times before the timeout aborts the link and shows its message.
    EXPECT_EQ(Panel.FrameBodies(), QStringList(3, "0000070101"));
    EXPECT_EQ(Messages(), QStringList{platform::DisplayText("Превышен интервал ожидания ответа")});
}

// ---------------------------------------------------------------------------
// Loop settings with the key formulas

class LoopSettings : public ::testing::Test
{
protected:
    static constexpr int Rows = 2;
    static constexpr int TabA = tcBusProcessDelay;
    static constexpr int TabB = tcBusResetTime;
    // Formula rows: main keys 3 and 4, logic key 15, special key 25.
    const std::vector<std::vector<int>> FormulaKeys = {{2, 3}, {14}, {24}};

    void SetUp() override
    {
        UiRecorder::Instance().Reset();
        ASSERT_TRUE(Rig.Panel.IsValid());
        Grid.SetColCount(3);
        Grid.SetRowCount(Rows);
        Grid.Column(1)->SetTag(TabA);
        Grid.Column(2)->SetTag(TabB);
        // Forwarding to OnChange lets a test act on each cell a read sets, even though the handler
        // is installed during setup.
        Grid.OnCellsTagChange = [this](QObject *, TMultiCell *, int col, int row, int) {
            if (OnChange)
                OnChange(col, row);
        };
        for (int tab : {TabA, TabB}) {
            Panel.SetRecordSize(tab, 1);
            for (int r = 0; r < Rows; ++r)
                Panel.SetRecord(tab, r + 1, QByteArray(1, char(tab + r)));
        }
        for (int g = 0; g < 3; ++g) {
            FGrids[g].SetFixedRows(0);
            FGrids[g].SetColCount(FormulaColCount);
            // Each formula grid gets one row per key of its group.
            FGrids[g].SetRowCount(int(FormulaKeys[g].size()));
            FGrids[g].SetFixedCols(1);
            std::vector<int> records;
            std::vector<TKey *> keys;
            for (int k : FormulaKeys[g]) {
                // Key k lives in record k + 1. Keys 2, 3, 14 and 24 therefore use records 3, 4, 15
                // and 25, which appear as 03, 04, 0F and 19 in frames.
                records.push_back(k + 1);
                keys.push_back(Zulen.GetKey(k));
                // Every key starts with the same token and argument bytes, and the read test
                // expects to find these in each TKey.
                Panel.SetRecord(tcKeyFormula, k + 1, QByteArray::fromHex("759A5F"));
                Panel.SetRecord(tcKeyFormulaArgs, k + 1, QByteArray::fromHex("300F3101"));
            }
            Formulas[g] = std::make_unique<TFGridsData>(&FGrids[g], &Link, QString(), records,
                                                        std::vector<bool>(records.size()), keys, tcKeyFormula,
                                                        tcKeyFormulaArgs);
        }
        ASSERT_TRUE(Rig.Start());
        // The loop object receives the three formula objects and transfers them after its own
        // tables only when it is not part of a batch.
        Object = std::make_unique<TDBusesGridsData>(
            &Grid, &Link, QStringLiteral("Шлейфы"), false, true, true, std::vector<int>{1, 2},
            QStringList{"", "A", "B"}, std::vector<bool>{false, true, true}, std::vector<bool>{false, true, true},
            std::vector<TColumnReader>{}, std::vector<TColumnWriter>{}, &VerifyRequests, &VerifyData,
            std::vector<TFGridsData *>{Formulas[0].get(), Formulas[1].get(), Formulas[2].get()});
    }

    // Frames to the formula tables, in order, as "table:record".
    QStringList FormulaFrames() const
    {
        QStringList frames;
        // Keeps only bodies whose table field, characters 4 and 5, is 37 or 38. Each is written as
        // direction, table and record, and the direction is 00 on reads and 01 on writes, as
        // AllFormulaRequests lists them.
        for (const QString &body : Panel.FrameBodies())
            if (body.mid(4, 2) == "37" || body.mid(4, 2) == "38")
                frames << body.mid(2, 2) + ":" + body.mid(4, 2) + ":" + body.mid(6, 2);
        return frames;
    }
    static QStringList AllFormulaRequests(bool write)
    {
        QStringList frames;
        // For each record the 37 frames come before the 38 frames, and in a write each record's
        // write comes before its read-back.
        for (const char *rec : {"03", "04", "0F", "19"})
            for (const char *tab : {"37", "38"}) {
                if (write)
                    frames << QString("01:%1:%2").arg(tab, rec);
                frames << QString("00:%1:%2").arg(tab, rec);
            }
        return frames;
    }
    const QStringList &Messages() { return UiRecorder::Instance().Messages; }

    LinkRig Rig;
    TConnection &Link = Rig.Link;
    FakePanel &Panel = Rig.Panel;
    TProgressRig Progress{Rig};
    TZulen Zulen{nullptr};
    TMultiGrid Grid;
    TMultiGrid FGrids[3];
    std::unique_ptr<TFGridsData> Formulas[3];
    QStringList VerifyRequests;
    QStringList VerifyData;
    std::unique_ptr<TDBusesGridsData> Object;
    std::function<void(int col, int row)> OnChange;
};

TEST_F(LoopSettings, ThePageAloneReadsEveryFormulaAfterItsTable)
{
    // A batch reports only the 1. The page alone adds two steps per formula key, one for tokens
    // and one for arguments, across the four keys.
    EXPECT_EQ(Object->ReadCount(false), 1 + 2 * 4);
    EXPECT_EQ(Object->ReadCount(true), 1);

    EXPECT_TRUE(Object->Read(false));
    EXPECT_TRUE(Link.Done);
    const QStringList bodies = Panel.FrameBodies();
    // The two loop-table frames come first; the formulas are read only after the tables.
    EXPECT_EQ(bodies.mid(0, 2), QStringList({"0000220102", "0000210102"}));
    EXPECT_EQ(FormulaFrames(), AllFormulaRequests(false));
    // 2 + 8 means the two tables plus tokens and arguments for four keys, with no other frames.
    EXPECT_EQ(bodies.size(), 2 + 8);
    for (const auto &keys : FormulaKeys)
        for (int k : keys) {
            EXPECT_EQ(Zulen.GetKey(k)->Tokens, "759A5F") << k;
            EXPECT_EQ(Zulen.GetKey(k)->Args, "300F3101") << k;
        }
    // Column 2, row 1 reads record 2 of TabB, which was stored as TabB + 1.
    EXPECT_EQ(Grid.Cells(2, 1)->Tag(), TabB + 1);

    // Within a longer sequence only the table.
    Panel.Frames.clear();
    EXPECT_TRUE(Object->Read(true));
    EXPECT_TRUE(Link.Done);
    EXPECT_EQ(Panel.FrameBodies(), QStringList({"0000220102", "0000210102"}));
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(LoopSettings, ThePageAloneWritesEveryFormulaAfterItsTable)
{
    for (const auto &keys : FormulaKeys)
        for (int k : keys) {
            Zulen.GetKey(k)->Tokens = "5B5F";
            Zulen.GetKey(k)->Args = "14011402";
        }
    EXPECT_EQ(Object->WriteCount(false), 1 + 2 * 4);
    EXPECT_EQ(Object->WriteCount(true), 1);

    EXPECT_TRUE(Object->Write(false));
    EXPECT_TRUE(Link.Done);
    // Each loop table is written and then read back before any formula frame goes out.
    EXPECT_EQ(Panel.FrameBodies().mid(0, 4), QStringList({"00012201020000", "0000220102", "00012101020000",
                                                           "0000210102"}));
    EXPECT_EQ(FormulaFrames(), AllFormulaRequests(true));
    // Record 0x19 belongs to key 24 and 0x0F to key 14, so the special and logic groups were both
    // written.
    EXPECT_EQ(Panel.Record(tcKeyFormula, 0x19), QByteArray::fromHex("5B5F"));
    EXPECT_EQ(Panel.Record(tcKeyFormulaArgs, 0x0F), QByteArray::fromHex("14011402"));
    EXPECT_EQ(VerifyRequests, QStringList({"220102", "210102"})); // the formulas are not queued

    Panel.Frames.clear();
    EXPECT_TRUE(Object->Write(true));
    EXPECT_TRUE(FormulaFrames().isEmpty());
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(LoopSettings, AFailureNamesTheLoopTableOrTheFormulaTable)
{
    // The loop table fails: no formula is read.
    Panel.Faults = {{}, Fault::Error("00E0")};
    EXPECT_FALSE(Object->Read(false));
    EXPECT_EQ(Link.LastTable, TabB);
    EXPECT_TRUE(FormulaFrames().isEmpty());

    // The argument record of the second formula row fails.
    Panel.Frames.clear();
    // Frames 1 and 2 are the tables, 3 and 4 are key 2's tokens and arguments, and 5 is key 3's
    // tokens. The sixth fault therefore hits key 3's arguments, and no later key is asked for.
    Panel.Faults = {{}, {}, {}, {}, {}, Fault::Error("00E0")};
    EXPECT_FALSE(Object->Read(false));
    EXPECT_EQ(Link.LastTable, tcKeyFormulaArgs);
    EXPECT_FALSE(Link.Done);
    EXPECT_EQ(FormulaFrames(), AllFormulaRequests(false).mid(0, 4));

    // A write whose first token read-back is refused.
    Panel.Frames.clear();
    // In a write, the tables take four frames (a write and a read-back each), and the fifth frame
    // writes key 2's tokens. The sixth is the refused read-back of those tokens.
    Panel.Faults = {{}, {}, {}, {}, {}, Fault::Error("00E0")};
    EXPECT_FALSE(Object->Write(false));
    EXPECT_EQ(Link.LastTable, tcKeyFormula);
    EXPECT_EQ(FormulaFrames(), AllFormulaRequests(true).mid(0, 2));
}

TEST_F(LoopSettings, ACancelBetweenColumnsReadsNoFormula)
{
    // Aborting after column 1's last row stops the read before column 2's table is requested.
    OnChange = [this](int col, int row) {
        if (col == 1 && row == Rows - 1)
            Link.Aborted = true;
    };
    EXPECT_TRUE(Object->Read(false));
    EXPECT_FALSE(Link.Done);
    EXPECT_EQ(Panel.FrameBodies(), QStringList({"0000220102"}));

    // A cancel found before a formula row fails the page's read.
    OnChange = nullptr;
    Link.Aborted = false;
    Panel.Frames.clear();
    // The cancel button is pressed as key 2's argument read goes out, so the abort is found before
    // key 3's row starts.
    Panel.OnFrame = [this](const QString &text) {
        if (text.startsWith("0000380301"))
            Progress.Progress->btnCancelClick();
    };
    // Unlike a cancel between table columns, this cancel makes the page's read return false, yet
    // no message is shown.
    EXPECT_FALSE(Object->Read(false));
    EXPECT_TRUE(Link.Aborted);
    EXPECT_FALSE(Link.Done);
    EXPECT_EQ(FormulaFrames(), AllFormulaRequests(false).mid(0, 2));
    EXPECT_TRUE(Messages().isEmpty());
}
