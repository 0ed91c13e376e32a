// The device-table object against the fake panel, through the real serial
// layer: reading, writing with read-back, failures, cancel, codecs.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "app/untGridsDataList.h"
#include "dialogs/untProgress.h"
#include "grid/Tmultigrid.h"
#include "platform/Application.h"
#include "platform/CGauge.h"
#include "platform/Exceptions.h"
#include "support/LinkRig.h"
#include "support/UiRecorder.h"
#include "tables/untDGridsData.h"

using Fault = FakePanel::TFault;

namespace {

// Columns of the test grid: 0 titles, 1 and 3 one-byte tables read and
// written as blocks, 2 no panel column, 4 a two-byte table row by row.
constexpr int TabA = 0x22;
constexpr int TabB = 0x33;
constexpr int TabText = 0x39;
// Every panel column covers records 1 to 4, one per row, so row r is record r + 1 in the frames
// below ("0104" is first record 1, count 4).
constexpr int Rows = 4;

// One call of the grid's OnCellsTagChange, compared whole so a test can match or count a list of
// them.
struct TTagChange
{
    int Col;
    int Row;
    int Value;
    bool operator==(const TTagChange &) const = default;
};

} // namespace

// Each test starts from a five-by-four grid whose columns 1, 3 and 4 carry panel tables, a fake
// panel holding known records for them, and a progress window tied to the rig's link and capture,
// with the link already open; a test then builds the object under test with Make.
class DGridsData : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The recorder is shared by every test, so its messages and queued answers are cleared
        // first.
        UiRecorder::Instance().Reset();
        ASSERT_TRUE(Rig.Panel.IsValid());
        Grid.SetColCount(5);
        Grid.SetRowCount(Rows);
        Grid.Column(1)->SetTag(TabA);
        Grid.Column(3)->SetTag(TabB);
        Grid.Column(4)->SetTag(TabText);
        // Logs each tag change made to a cell; OnChange lets a test act in the middle of decoding,
        // as the cancel tests do.
        Grid.OnCellsTagChange = [this](QObject *, TMultiCell *, int col, int row, int value) {
            Changes.push_back({col, row, value});
            if (OnChange)
                OnChange(col, row);
        };

        Panel.SetRecordSize(TabA, 1);
        Panel.SetRecordSize(TabB, 1);
        Panel.SetRecordSize(TabText, 2);
        // Row r holds 0x10 + r in table A and 0x20 + r in table B; the text table's two bytes are
        // 0x31 then r, so for r = 2 the number 0x3102 gives hex "3102", bytes 31 02, read back as
        // tag 0x3102.
        for (int r = 0; r < Rows; ++r) {
            Panel.SetRecord(TabA, r + 1, QByteArray(1, char(0x10 + r)));
            Panel.SetRecord(TabB, r + 1, QByteArray(1, char(0x20 + r)));
            Panel.SetRecord(TabText, r + 1, QByteArray::fromHex(QByteArray::number(0x3100 + r, 16)));
        }

        Progress = new TfrmProgress(nullptr);
        Progress->Connection = &Rig.Link;
        Progress->Capture = &Rig.Capture;
        Progress->cggProgress->SetMaxValue(1000);
        // The global progress window is pointed at this one; the object under test advances its
        // gauge, which Gauge reads.
        frmProgress = Progress;
        ASSERT_TRUE(Rig.Start());
    }
    void TearDown() override
    {
        Object.reset();
        delete Progress;
    }

    // Both flag arrays mark columns 1 and 3, and RowRecords maps rows to records 1 to 4; empty
    // reader and writer lists leave every column to the default codec, and the verify lists
    // collect each group's read-back request and expected data.
    TDGridsData &Make(std::vector<TColumnReader> readers = {}, std::vector<TColumnWriter> writers = {})
    {
        Object = std::make_unique<TDGridsData>(
            &Grid, &Link, QStringLiteral("Таблица"), false, true, true, std::vector<int>{1, 2, 3, 4},
            QStringList{"", "A", "", "B", "Текст"}, std::vector<bool>{false, true, false, true, false},
            std::vector<bool>{false, true, false, true, false}, readers, writers, &VerifyRequests, &VerifyData);
        return *Object;
    }
    void SetColumnTags(int col, std::vector<int> tags)
    {
        for (int r = 0; r < Rows; ++r)
            Grid.Cells(col, r)->SetTag(tags[r]);
        // Setting the tags fires OnCellsTagChange, so the log is emptied to keep only the changes
        // the object under test makes.
        Changes.clear();
    }
    std::vector<int> ColumnTags(int col) const
    {
        std::vector<int> tags;
        for (int r = 0; r < Rows; ++r)
            tags.push_back(Grid.Cells(col, r)->Tag());
        return tags;
    }
    int Gauge() const { return Progress->cggProgress->Progress(); }
    const QStringList &Messages() { return UiRecorder::Instance().Messages; }
    // Only the first panel column stays a panel column.
    void KeepOnlyFirstColumn()
    {
        // Tag 0 takes a column out, as column 2 already is; with only table A left, each Read or
        // Write is one group.
        Grid.Column(3)->SetTag(0);
        Grid.Column(4)->SetTag(0);
    }

    LinkRig Rig;
    TConnection &Link = Rig.Link;
    FakePanel &Panel = Rig.Panel;
    TMultiGrid Grid;
    TfrmProgress *Progress = nullptr;
    QStringList VerifyRequests;
    QStringList VerifyData;
    std::unique_ptr<TDGridsData> Object;
    std::vector<TTagChange> Changes;
    std::function<void(int col, int row)> OnChange;
};

TEST_F(DGridsData, TakesItsSizeAndCopiesOfItsArrays)
{
    auto &d = Make();
    EXPECT_EQ(d.Rows, Rows);
    EXPECT_EQ(d.Cols, 5);
    EXPECT_EQ(d.RowRecords, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(d.ColNames.size(), 5);
    EXPECT_EQ(d.Title, "Таблица");
    // An empty reader list is widened to one empty slot per column, so Readers has five entries.
    EXPECT_EQ(d.Readers.size(), 5u);
    EXPECT_FALSE(d.Readers[1]);
    EXPECT_FALSE(d.Writers[4]);

    // An array shorter than the grid is refused, not read past its end.
    EXPECT_THROW(TDGridsData(&Grid, &Link, "", false, false, false, {1, 2}, {"", "", "", "", ""},
                             {false, false, false, false, false}, {false, false, false, false, false}, {}, {},
                             nullptr, nullptr),
                 std::invalid_argument);
}

TEST_F(DGridsData, ReadsBlockColumnsAndRecordColumnsSkippingTagZero)
{
    auto &d = Make();
    // Steps are one less than requests: two block columns plus four text records make six
    // requests, ReadCount gives 1 + 1 + 3 = 5, and the gauge ends at 6.
    EXPECT_EQ(d.ReadCount(false), 1 + 1 + Rows - 1);
    // Cleared so the check below shows the read set it.
    Link.Done = false;

    EXPECT_TRUE(d.Read(false));
    EXPECT_TRUE(Link.Done);
    // Each block column is one request for records 1 to 4; the two-byte text column is asked
    // record by record.
    EXPECT_EQ(Panel.FrameBodies(),
              QStringList({"0000220104", "0000330104", "0000390101", "0000390201", "0000390301", "0000390401"}));
    EXPECT_EQ(ColumnTags(1), (std::vector<int>{0x10, 0x11, 0x12, 0x13}));
    EXPECT_EQ(ColumnTags(3), (std::vector<int>{0x20, 0x21, 0x22, 0x23}));
    EXPECT_EQ(ColumnTags(4), (std::vector<int>{0x3100, 0x3101, 0x3102, 0x3103}));
    for (const TTagChange &c : Changes)
        EXPECT_TRUE(c.Col == 1 || c.Col == 3 || c.Col == 4) << c.Col;
    // Four rows in each of the three panel columns make twelve changes, none in columns 0 or 2.
    EXPECT_EQ(Changes.size(), 12u);
    EXPECT_EQ(Gauge(), d.ReadCount(false) + 1);
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(DGridsData, StepCountsFollowTheBlockFlagsAndTheCellsState)
{
    auto &d = Make();
    EXPECT_EQ(d.WriteCount(false), 1 + 1 + Rows - 1);
    d.BlockRead[4] = true;
    // With every panel column read as a block, three requests make two steps.
    EXPECT_EQ(d.ReadCount(true), 3 - 1); // every panel column block-read

    // One read-only cell sends column 1 row by row, giving 4 + 1 + (4 - 1) = 8.
    Grid.Cells(1, 2)->SetReadOnly(true);  // column 1 goes row by row
    Grid.Column(3)->SetEnabled(false);    // column 3 is read in one request
    EXPECT_EQ(d.WriteCount(false), Rows + 1 + Rows - 1);
    d.BlockRead[3] = false;               // locked but not block-read: row by row
    // Column 3 now counts a step per row as well: 4 + 4 + 3 = 11.
    EXPECT_EQ(d.WriteCount(false), Rows + Rows + Rows - 1);
}

TEST_F(DGridsData, WritesBlocksAndRecordsWithReadBackAndQueuesThem)
{
    auto &d = Make();
    SetColumnTags(1, {1, 2, 3, 255});
    SetColumnTags(3, {4, 5, 6, 7});
    SetColumnTags(4, {0x100, 0x1AB, 0x1FF, 0x150});
    Link.Done = false;

    EXPECT_TRUE(d.Write(false));
    EXPECT_TRUE(Link.Done);
    // Each group is written and at once read back: block columns as one frame of four bytes, the
    // text column record by record, with 0x100 encoded as the two bytes "0100".
    EXPECT_EQ(Panel.FrameBodies(), QStringList({"0001220104010203FF", "0000220104", "000133010404050607",
                                                 "0000330104", "00013901010100", "0000390101", "000139020101AB",
                                                 "0000390201", "000139030101FF", "0000390301", "00013904010150",
                                                 "0000390401"}));
    EXPECT_EQ(Panel.Record(TabA, 4), QByteArray::fromHex("FF"));
    EXPECT_EQ(Panel.Record(TabText, 1), QByteArray::fromHex("0100"));
    // One entry per group: its read-back request (table, first record, count) and the data
    // expected from it.
    EXPECT_EQ(VerifyRequests, QStringList({"220104", "330104", "390101", "390201", "390301", "390401"}));
    EXPECT_EQ(VerifyData, QStringList({"010203FF", "04050607", "0100", "01AB", "01FF", "0150"}));
    EXPECT_EQ(Gauge(), d.WriteCount(false) + 1);
    EXPECT_TRUE(Changes.empty()); // a write changes no cell
}

TEST_F(DGridsData, DefaultEncodingWidthGrowsWithTheTag)
{
    // Two hex digits per byte, with as many bytes as the tag needs: 255 fits in one, 256 needs
    // two.
    const std::pair<int, const char *> cases[] = {{0, "00"}, {255, "FF"}, {256, "0100"}, {0x1FF, "01FF"}};
    for (const auto &[tag, text] : cases)
        EXPECT_EQ(TDGridsData::EncodeTag(tag), text) << tag;
}

TEST_F(DGridsData, LockedCellsAreReadFromThePanelInsteadOfWritten)
{
    auto &d = Make();
    SetColumnTags(1, {1, 2, 3, 4});
    SetColumnTags(3, {9, 9, 9, 9});
    Grid.Column(4)->SetTag(0);
    Grid.Cells(1, 2)->SetReadOnly(true); // a forbidden cell
    Grid.Column(3)->SetEnabled(false);   // a disabled block-read column
    Link.Done = false;

    EXPECT_TRUE(d.Write(false));
    EXPECT_TRUE(Link.Done);
    // The read-only cell sends column 1 row by row, so rows 1, 2 and 4 are written and read back
    // while row 3 is only read; the disabled column 3 is read as one block and never written.
    EXPECT_EQ(Panel.FrameBodies(), QStringList({"000122010101", "0000220101", "000122020102", "0000220201",
                                                 "0000220301", "000122040104", "0000220401", "0000330104"}));
    // The locked cell takes the panel's 0x12, and column 3 takes the panel's values over the 9s.
    EXPECT_EQ(ColumnTags(1), (std::vector<int>{1, 2, 0x12, 4}));
    EXPECT_EQ(ColumnTags(3), (std::vector<int>{0x20, 0x21, 0x22, 0x23}));
    EXPECT_EQ(Panel.Record(TabA, 3), QByteArray(1, char(0x12)));
    EXPECT_EQ(VerifyRequests, QStringList({"220101", "220201", "220401"}));
    // Four row steps for column 1 and one for column 3.
    EXPECT_EQ(Gauge(), Rows + 1);
}

TEST_F(DGridsData, ReadBackDecidesWhetherAWriteCounts)
{
    struct TCase
    {
        const char *Name;
        std::deque<Fault> Faults; // a silent fault on a write leaves the panel's record as it was
        bool Result;
        int Frames;
    };
    // Faults apply one per frame, writes and read-backs alternating. In the third case the first
    // write is dropped, its read-back of zeros mismatches, the second write is dropped too, the
    // third is stored and its read-back matches, six frames in all. In the fourth case no fourth
    // send follows, so a group gets at most three.
    const std::vector<TCase> cases = {
        {"accepted at once", {}, true, 2},
        {"accepted on the second send", {Fault::Silent()}, true, 4},
        {"accepted on the third send", {Fault::Silent(), {}, Fault::Silent()}, true, 6},
        {"refused three times", {Fault::Silent(), {}, Fault::Silent(), {}, Fault::Silent()}, false, 6},
    };
    KeepOnlyFirstColumn();
    auto &d = Make();
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts from zeroed records, so a dropped write shows as a mismatch, and from a
        // cleared LastTable, so a failure must set it.
        for (int r = 0; r < Rows; ++r)
            Panel.SetRecord(TabA, r + 1, QByteArray(1, '\0'));
        SetColumnTags(1, {5, 6, 7, 8});
        Panel.Frames.clear();
        Panel.Faults = c.Faults;
        VerifyRequests.clear();
        VerifyData.clear();
        Link.LastTable = 0;

        EXPECT_EQ(d.Write(false), c.Result);
        EXPECT_EQ(Link.Done, c.Result);
        EXPECT_FALSE(Link.Aborted);
        EXPECT_EQ(Link.LastTable, c.Result ? 0 : TabA);
        EXPECT_EQ(Panel.Frames.size(), c.Frames);
        for (int i = 0; i < Panel.Frames.size(); ++i)
            EXPECT_EQ(Panel.FrameBodies()[i], i % 2 ? "0000220104" : "000122010405060708");
        EXPECT_EQ(VerifyRequests, QStringList({"220104"})); // once per group, not per send
    }
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(DGridsData, ErrorReplyFailsWithTheColumnsTable)
{
    auto &d = Make();
    // The second panel column's read is refused.
    Panel.Faults = {{}, Fault::Error("00E0")};
    // Table A's block is read and table B's gets the read-error reply; the object stops there and
    // shows one read-error message.
    EXPECT_FALSE(d.Read(false));
    EXPECT_FALSE(Link.Done);
    EXPECT_FALSE(Link.Aborted); // the caller adds its own message
    EXPECT_EQ(Link.LastTable, TabB);
    EXPECT_EQ(Panel.Frames.size(), 2);
    EXPECT_EQ(ColumnTags(1), (std::vector<int>{0x10, 0x11, 0x12, 0x13})); // kept
    // Column 3 is left with tag 0 in every cell, and the text column is never asked.
    EXPECT_EQ(ColumnTags(3), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(Messages(), QStringList({platform::DisplayText("Ошибка чтения")}));

    // A write whose read-back is refused.
    UiRecorder::Instance().Reset();
    Panel.Frames.clear();
    // Table A's write is taken but its read-back is refused, so the failure names table A after
    // two frames.
    Panel.Faults = {{}, Fault::Error("00E0")};
    EXPECT_FALSE(d.Write(false));
    EXPECT_FALSE(Link.Done);
    EXPECT_EQ(Link.LastTable, TabA);
    EXPECT_EQ(Panel.Frames.size(), 2);
    EXPECT_EQ(Messages(), QStringList({platform::DisplayText("Ошибка чтения")}));
}

TEST_F(DGridsData, ShortRepliesLeaveTheCellsAndFail)
{
    auto &d = Make();
    // A block reply covering two of the four rows.
    Panel.Faults = {Fault::Answer(TConnection::Frame("00002201040506").toLatin1())};
    // Two data bytes for four rows is too few: no cell is set, and table A is named.
    EXPECT_FALSE(d.Read(false));
    EXPECT_EQ(Link.LastTable, TabA);
    EXPECT_FALSE(Link.Done);
    EXPECT_TRUE(Changes.empty());

    // A record reply without data.
    Grid.Column(1)->SetTag(0);
    Grid.Column(3)->SetTag(0);
    // With columns 1 and 3 out, the first request is text record 1, answered with no data bytes.
    Panel.Faults = {Fault::Answer(TConnection::Frame("0000390101").toLatin1())};
    EXPECT_FALSE(d.Read(false));
    EXPECT_EQ(Link.LastTable, TabText);
    EXPECT_TRUE(Changes.empty());

    // A record too long for one number is a conversion error; the read is
    // not reported as done.
    Panel.Faults = {Fault::Answer(TConnection::Frame("00003901010102030405").toLatin1())};
    EXPECT_THROW(d.Read(false), platform::EConvertError);
    EXPECT_FALSE(Link.Done);
    EXPECT_TRUE(Changes.empty());
}

TEST_F(DGridsData, TheMainWindowsListOwnsIt)
{
    TGridsDataList list;
    Make();
    // Released so that only the list deletes it, in FreeTables, and the fixture does not delete it
    // again.
    TDGridsData *d = Object.release();
    list.Own(3 + 2, d);
    EXPECT_EQ(list.Table(5), d);
    list.FreeTables();
    EXPECT_EQ(list.Table(5), nullptr);
}

TEST_F(DGridsData, CancelWhileARequestWaitsFailsWithTheTable)
{
    auto &d = Make();
    // OnFrame runs after a frame is logged and before it is answered, so the cancel on the second
    // frame, table B's block read, comes while the link waits for that reply.
    Panel.OnFrame = [this](const QString &) {
        if (Panel.Frames.size() == 2)
            Progress->btnCancelClick();
    };
    EXPECT_FALSE(d.Read(false));
    EXPECT_TRUE(Link.Aborted);
    EXPECT_FALSE(Link.Done);
    EXPECT_EQ(Link.LastTable, TabB);
    // Any later request would arrive while the panel flushes; none does.
    Panel.Flush(200);
    EXPECT_EQ(Panel.Frames.size(), 2); // nothing more was asked
    EXPECT_EQ(ColumnTags(1), (std::vector<int>{0x10, 0x11, 0x12, 0x13}));
    EXPECT_TRUE(Messages().isEmpty());

    // During a write's read-back.
    Panel.Frames.clear();
    // Capture is switched back on, as Start does for an exchange; OnFrame still cancels at the
    // second frame, here the read-back of table A's write.
    Rig.Capture.SetActive(true);
    Link.Aborted = false; // as the next exchange's first request would
    Link.LastTable = 0;
    EXPECT_FALSE(d.Write(false));
    EXPECT_TRUE(Link.Aborted);
    EXPECT_EQ(Link.LastTable, TabA);
    EXPECT_EQ(Panel.Frames.size(), 2);
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(DGridsData, CancelBetweenColumnsOrRowsEndsWithDoneClear)
{
    auto &d = Make();
    struct TCase
    {
        int Col;
        int Row;
        int Frames;
    };
    // Cancelled while the last cell of column 1 is decoded, or while the
    // second record of column 4 is.
    for (const TCase c : {TCase{1, Rows - 1, 1}, TCase{4, 1, 4}}) {
        Panel.Frames.clear();
        Link.Aborted = false;
        OnChange = [this, c](int col, int row) {
            if (col == c.Col && row == c.Row)
                Link.Aborted = true;
        };
        EXPECT_TRUE(d.Read(false));
        EXPECT_FALSE(Link.Done);
        EXPECT_TRUE(Link.Aborted);
        EXPECT_EQ(Panel.Frames.size(), c.Frames);
    }

    // A write whose locked column is read, then cancelled.
    Panel.Frames.clear();
    Link.Aborted = false;
    // Disabled, column 1 is read instead of written, and aborting while its last cell is decoded
    // stops before any write.
    Grid.Column(1)->SetEnabled(false);
    OnChange = [this](int col, int row) {
        if (col == 1 && row == Rows - 1)
            Link.Aborted = true;
    };
    EXPECT_TRUE(d.Write(false));
    EXPECT_FALSE(Link.Done);
    EXPECT_EQ(Panel.FrameBodies(), QStringList({"0000220104"}));
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(DGridsData, CodecsGetTheirArgumentsAndWriterGroupsAreNotQueued)
{
    using TCall = std::tuple<TMultiGrid *, int, int, int, QString>;
    std::vector<TCall> reads;
    std::vector<TCall> writes;
    // A reader gets the grid, the column, the first row, the row count and the reply's data hex,
    // and here sets no cell itself.
    const TColumnReader reader = [&](TMultiGrid *grid, int col, int first, int count, QString data) {
        reads.emplace_back(grid, col, first, count, data);
    };
    // Column 1 is written into another table; row 1 of column 4 writes nothing.
    const TColumnWriter writer = [&](TMultiGrid *grid, int col, int first, int count, QString &header,
                                     QString &data) {
        writes.emplace_back(grid, col, first, count, QString());
        // Column 1's header sends its data to table 6, record 1. Column 4 row r writes record r +
        // 1 of the text table, except row 1, whose empty header and data make an empty group.
        if (col == 1) {
            header = "060101";
            data = "AB";
        } else if (first != 1) {
            header = "39" + TDGridsData::Hex2(first + 1) + "01";
            data = "4142";
        }
    };
    Grid.Column(3)->SetTag(0);
    // Table 6 needs a record size so the panel can answer the read-back of column 1's write.
    Panel.SetRecordSize(0x06, 1);
    auto &d = Make({{}, reader, {}, {}, reader}, {{}, writer, {}, {}, writer});

    EXPECT_TRUE(d.Read(false));
    EXPECT_EQ(reads, (std::vector<TCall>{{&Grid, 1, 0, Rows, "10111213"},
                                        {&Grid, 4, 0, 1, "3100"},
                                        {&Grid, 4, 1, 1, "3101"},
                                        {&Grid, 4, 2, 1, "3102"},
                                        {&Grid, 4, 3, 1, "3103"}}));
    EXPECT_TRUE(Changes.empty()); // the readers set nothing

    Panel.Frames.clear();
    const int before = Gauge();
    EXPECT_TRUE(d.Write(false));
    EXPECT_TRUE(Link.Done);
    EXPECT_EQ(writes, (std::vector<TCall>{{&Grid, 1, 0, Rows, ""},
                                         {&Grid, 4, 0, 1, ""},
                                         {&Grid, 4, 1, 1, ""},
                                         {&Grid, 4, 2, 1, ""},
                                         {&Grid, 4, 3, 1, ""}}));
    EXPECT_EQ(Panel.FrameBodies(), QStringList({"0001060101AB", "0000060101", "00013901014142", "0000390101",
                                                 "00013903014142", "0000390301", "00013904014142", "0000390401"}));
    // Groups built by a writer are not added to the verify lists.
    EXPECT_TRUE(VerifyRequests.isEmpty());
    EXPECT_EQ(Gauge() - before, 1 + Rows); // the empty group counts a step too
}
