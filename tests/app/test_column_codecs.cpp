// The main window's column codecs: each reader and writer on a small grid of
// the shape it serves (registered with its device-table object as the window
// registers its own), malformed replies and values, and one settings grid
// read and written through its device-table object against the fake panel.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "texts/untMainTexts.h"
#include "texts/untPanelText.h"
#include "app/untMain.h"
#include "grid/Tmultigrid.h"
#include "link/untConnection.h"
#include "link/untReplyCapture.h"
#include "platform/Exceptions.h"
#include "platform/SysUtils.h"
#include "support/FakePanel.h"
#include "support/UiRecorder.h"
#include "tables/untDGridsData.h"

namespace {

using TReader = void (TfrmMain::*)(TMultiGrid *, int, int, int, const QString &);
using TWriter = void (TfrmMain::*)(TMultiGrid *, int, int, int, QString &, QString &);

// One call of a grid's OnCellsTagChange handler as the fixture records it: the cell's column, its
// row and the value it was given. The defaulted equality lets a test compare a whole list of
// recorded changes at once.
struct TTagChange
{
    int Col;
    int Row;
    int Value;
    bool operator==(const TTagChange &) const = default;
};

// Returns `count` consecutive integers starting at `first`. For example, Range(3, 9) gives 3
// through 11. A count of zero or less gives an empty vector. The tests use it to build the record
// lists that map grid rows to panel records.
std::vector<int> Range(int first, int count)
{
    std::vector<int> values;
    for (int i = 0; i < count; ++i)
        values.push_back(first + i);
    return values;
}

// Each test gets a fresh main window. The fixture builds grids the way the window's own grids are
// shaped and registers each one as a device-table object in the window's GridsData. It also
// collects every tag change the grids report, so a test can tell exactly which cells a codec
// touched.
class ColumnCodecs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UiRecorder::Instance().Reset();
        Window = std::make_unique<TfrmMain>();
        // Both verification lists start empty. Later assertions can then count exactly the writes
        // a codec queued for checking, without anything the window's construction may have added.
        W().VerifyRequests->clear();
        W().VerifyData->clear();
    }
    void TearDown() override
    {
        // Each GridsData entry this test filled is set back to null before the window goes.
        // Afterwards the window is destroyed before the grids, because every device-table object
        // holds a raw pointer to its grid and must not outlive it.
        for (int index : Registered)
            W().GridsData.Own<TDGridsData>(index, nullptr);
        Window.reset();
        Grids.clear();
        // The clock tests change the system time and date separators. Resetting both here keeps
        // their values from reaching later tests.
        platform::SetDateSeparator(QChar());
        platform::SetTimeSeparator(QChar());
    }

    TfrmMain &W() { return *Window; }

    // A grid as the window's grid of Tag `gridTag`: `rows` rows with the
    // given records, `cols` columns, column `col` holding panel table
    // `table`, read and written as a block or row by row; its device-table
    // object is GridsData entry 3 + gridTag, on the window's link.
    TMultiGrid &MakeGrid(int gridTag, int rows, int cols, int col, int table, const std::vector<int> &records,
                         bool block, TColumnReader reader = {}, TColumnWriter writer = {})
    {
        auto grid = std::make_unique<TMultiGrid>();
        grid->SetColCount(cols);
        grid->SetRowCount(rows);
        grid->SetTag(gridTag);
        grid->Column(col)->SetTag(table);
        // Captures `this`, so the fixture must outlive the grid. Every tag assignment, including
        // one that leaves the value unchanged, is appended to Changes.
        grid->OnCellsTagChange = [this](QObject *, TMultiCell *, int c, int r, int value) {
            Changes.push_back({c, r, value});
        };
        // Only the codec column gets a block flag, a reader and a writer. All other columns keep
        // false and empty callables, so the device-table object has nothing to read or write for
        // them.
        std::vector<bool> blocks(cols, false);
        blocks[col] = block;
        std::vector<TColumnReader> readers(cols);
        std::vector<TColumnWriter> writers(cols);
        readers[col] = reader;
        writers[col] = writer;
        // The device-table index is TGridsDataList::FormulaCount plus the grid's Tag. The codecs
        // look up a grid's records through this same index (see
        // RowRecordComesFromTheGridsOwnDeviceTable), so grid Tag and index must agree.
        const int index = TGridsDataList::FormulaCount + gridTag;
        // The same `blocks` vector is passed as both the block-read and the block-write flags, so
        // here a codec column is block-read exactly when it is block-written. `records` gives the
        // panel record number for each row in turn.
        W().GridsData.Own(index, new TDGridsData(grid.get(), W().Connection.get(), QStringLiteral("Таблица"), false,
                                                 false, false, records, QStringList(cols, QString()), blocks, blocks,
                                                 readers, writers, W().VerifyRequests.get(),
                                                 W().VerifyData.get()));
        // Remembered so that TearDown clears this entry. A second grid with the same Tag in one
        // test replaces the entry and is still recorded only once.
        Registered.insert(index);
        Grids.push_back(std::move(grid));
        // The grid lives in a unique_ptr, so the returned reference stays valid when later grids
        // make the vector reallocate.
        return *Grids.back();
    }

    // The shapes of the window's grids, one codec column each.
    TMultiGrid &LoopGrid(int col, int table) { return MakeGrid(0, 12, 9, col, table, Range(1, 12), true); }
    // Main keys grid: Tag 2, nine rows for records 3 to 11, with the key text in column 7, handled
    // row by row.
    TMultiGrid &MainKeysGrid() { return MakeGrid(2, 9, 8, 7, tcKeyText, Range(3, 9), false); }
    // Special keys grid: Tag 4, five rows whose records are not contiguous (1, 2, 12, 13, 14),
    // with the key state in column 6.
    TMultiGrid &SpecialKeysGrid() { return MakeGrid(4, 5, 8, 6, tcKeyState, {1, 2, 12, 13, 14}, false); }
    // Communicator grid: Tag 5, five rows whose records are 0 to 4, so each row number equals its
    // record.
    TMultiGrid &RM6Grid() { return MakeGrid(5, 5, 3, 1, tcRM6Phone1, Range(0, 5), false); }
    // Access grid: Tag 9, eight password rows for records 1 to 8.
    TMultiGrid &AccessGrid() { return MakeGrid(9, 8, 3, 1, tcPasswords, Range(1, 8), false); }
    // Clock grid: row 0 is a time cell and row 1 a date cell. Their starting texts are built from
    // the current system separators, so they parse under whichever separators the test has just
    // set.
    TMultiGrid &TimeDateGrid()
    {
        TMultiGrid &grid = MakeGrid(7, 2, 2, 1, tcTimeDate, {1, 2}, false);
        TMultiCell *time = grid.Cells(1, 0);
        time->SetCellType(mctDateTime);
        time->SetDTKind(dtkTime);
        time->SetDTTextFormat(QStringLiteral("hh:nn"));
        time->SetText(QStringLiteral("12") + platform::TimeSeparator() + QStringLiteral("34"));
        TMultiCell *date = grid.Cells(1, 1);
        date->SetCellType(mctDateTime);
        date->SetDTKind(dtkDate);
        date->SetDTTextFormat(QStringLiteral("dd/mm/yyyy"));
        const QChar s = platform::DateSeparator();
        date->SetText(QStringLiteral("01") + s + QStringLiteral("02") + s + QStringLiteral("2003"));
        return grid;
    }

    // Collects the Tag of each row in column `col`, from top to bottom, for comparison with an
    // expected vector.
    std::vector<int> Tags(const TMultiGrid &grid, int col) const
    {
        std::vector<int> tags;
        for (int r = 0; r < grid.RowCount(); ++r)
            tags.push_back(grid.Cells(col, r)->Tag());
        return tags;
    }
    // Collects the text of each row in column `col`, from top to bottom.
    QStringList Texts(const TMultiGrid &grid, int col) const
    {
        QStringList texts;
        for (int r = 0; r < grid.RowCount(); ++r)
            texts << grid.Cells(col, r)->Text();
        return texts;
    }
    // Sets the Tags of the first tags.size() rows. It then forgets the changes those assignments
    // caused, so Changes afterwards holds only what the codec under test did.
    void SetTags(TMultiGrid &grid, int col, const std::vector<int> &tags)
    {
        for (int r = 0; r < static_cast<int>(tags.size()); ++r)
            grid.Cells(col, r)->SetTag(tags[r]);
        Changes.clear();
    }
    // Runs a writer on fresh strings.
    std::pair<QString, QString> Write(TWriter writer, TMultiGrid &grid, int col, int row, int count)
    {
        QString header = QStringLiteral("stale");
        QString data = QStringLiteral("stale");
        (W().*writer)(&grid, col, row, count, header, data);
        return {header, data};
    }

    // Declared before Grids, so the window and its device-table objects are destroyed after the
    // grids they point at. TearDown resets Window first to avoid that order.
    std::unique_ptr<TfrmMain> Window;
    std::vector<std::unique_ptr<TMultiGrid>> Grids;
    // The GridsData indices filled by MakeGrid or LoopSettings, so TearDown can clear each of
    // them.
    std::set<int> Registered;
    // Every tag change reported by any grid of the fixture, in the order the changes happened.
    std::vector<TTagChange> Changes;
};

// ---- Loop type, loop enable, key connection -------------------------------------

TEST_F(ColumnCodecs, BlockReadersSetEveryRowsTagFromItsByte)
{
    // One block reader, the column and panel table it serves, a reply with spaces for readability,
    // and the Tag expected for each row.
    struct Case
    {
        const char *name;
        TReader reader;
        int col;
        int table;
        QString reply;
        std::vector<int> tags;
    };
    // The expected tags follow the shown bytes. Loop type keeps byte & 0x30, so FF gives 0x30, CF
    // gives 0, E0 gives 0x20, and lower-case a5 gives 0x20. Loop enable gives 128 when bit 7 is
    // set and 64 otherwise, so 7F gives 64 and 81 gives 128. Key connection gives 8 when bit 3 is
    // set and 0 otherwise, so F7 gives 0 and 09 gives 8.
    const std::vector<Case> cases = {
        // Bits 4 and 5 only: 11 ПОЖ1, 01 ПОЖ2, 00 ЛОГ, and 10, which is no type.
        {"loop types", &TfrmMain::ReadBusTypeColumn, 4, tcBusType, "30 10 00 20 FF CF 0F 3F 1f 01 E0 a5",
         {0x30, 0x10, 0x00, 0x20, 0x30, 0x00, 0x00, 0x30, 0x10, 0x00, 0x20, 0x20}},
        {"loop enable", &TfrmMain::ReadBusEnableColumn, 7, tcBusEnable, "80 7F FF 00 81 40 C0 01 80 80 7F 7F",
         {128, 64, 128, 64, 128, 64, 128, 64, 128, 128, 64, 64}},
        {"key connection", &TfrmMain::ReadKeyConnectColumn, 6, tcKeyState, "08 F7 0F 00 FF 07 09 80 88",
         {8, 0, 8, 0, 8, 0, 8, 0, 8}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The key-connection case uses a grid of Tag 2 and the loop cases Tag 0. The row count
        // follows the number of expected tags, and the records run 1 to N.
        TMultiGrid &grid = MakeGrid(c.col == 6 ? 2 : 0, static_cast<int>(c.tags.size()), 9, c.col, c.table,
                                    Range(1, static_cast<int>(c.tags.size())), true);
        // Every row starts at -5, a value no reader produces, so a row the reader skipped would
        // show up in the comparison.
        SetTags(grid, c.col, std::vector<int>(c.tags.size(), -5));
        (W().*c.reader)(&grid, c.col, 0, grid.RowCount(), QString(c.reply).remove(QLatin1Char(' ')));
        // The spaces were removed before the call, so the reader receives two hex digits per row,
        // N rows in a row.
        EXPECT_EQ(Tags(grid, c.col), c.tags);
        // Every Tag is assigned, so every row's tag handler runs.
        EXPECT_EQ(Changes.size(), c.tags.size());
    }
}

// An output the program itself left off in a failed write reads as
// connected, whether the panel holds it off or its key-on or keys-off got
// no answer: its present state is the program's doing, and the next write
// is to switch it on.
TEST_F(ColumnCodecs, OutputsLeftOffReadAsConnected)
{
    // Key states left off by the program: off[1] stands for key 2. Here key N sits in row N−1,
    // because the records run 1 to 8.
    TKeySet off;
    TKeySet offUnanswered;
    off[1] = true;           // key 2
    offUnanswered[3] = true; // key 4
    TKeysLeftOff left{off, offUnanswered};
    // A third way for a key to count as left off: its key-on got no answer.
    left.KeyOnUnanswered(5); // key 6
    W().KeysLeftOff = left;
    TMultiGrid &grid = MakeGrid(2, 8, 9, 6, tcKeyState, Range(1, 8), true);
    // Every byte has bit 3 set and would read as 8, yet rows 1, 3 and 5 read as 0 because their
    // keys are in the left-off set. Rows 0, 2, 4, 6 and 7 keep 8.
    W().ReadKeyConnectColumn(&grid, 6, 0, grid.RowCount(), QStringLiteral("0808080808080808"));
    EXPECT_EQ(Tags(grid, 6), (std::vector<int>{8, 0, 8, 0, 8, 0, 8, 8}));
}

TEST_F(ColumnCodecs, BlockReadersServeSingleRows)
{
    // This grid is handled row by row, but the block reader still accepts a single row. With start
    // row 3, count 1 and reply 0B (bit 3 set), only row 3 changes, to 8.
    TMultiGrid &keys = SpecialKeysGrid();   // read row by row
    SetTags(keys, 6, {0, 0, 0, 0, 0});
    W().ReadKeyConnectColumn(&keys, 6, 3, 1, QStringLiteral("0B"));
    EXPECT_EQ(Tags(keys, 6), (std::vector<int>{0, 0, 0, 8, 0}));
    // Exactly one tag change is reported, for the one row the reader was given.
    EXPECT_EQ(Changes, (std::vector<TTagChange>{{6, 3, 8}}));

    // Single-row reads at the last row and the first row of a block grid. 3F gives 0x30 in row 11,
    // 00 gives 0 in row 0, and every other row keeps 0x10.
    TMultiGrid &loops = LoopGrid(4, tcBusType);
    SetTags(loops, 4, std::vector<int>(12, 0x10));
    W().ReadBusTypeColumn(&loops, 4, 11, 1, QStringLiteral("3F"));
    W().ReadBusTypeColumn(&loops, 4, 0, 1, QStringLiteral("00"));
    EXPECT_EQ(Tags(loops, 4), (std::vector<int>{0, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x30}));
}

TEST_F(ColumnCodecs, MalformedBlockRepliesRaiseTheConversionErrorAndChangeNoCell)
{
    // The same malformed replies are given to all three block readers, and each fails in the same
    // way.
    const std::vector<std::pair<const char *, TReader>> readers = {
        {"loop types", &TfrmMain::ReadBusTypeColumn},
        {"loop enable", &TfrmMain::ReadBusEnableColumn},
        {"key connection", &TfrmMain::ReadKeyConnectColumn},
    };
    // A reply for three rows and the exact conversion message it must raise.
    struct Case
    {
        QString reply;
        QString message;
    };
    // Three rows are read.
    const std::vector<Case> cases = {
        {"", "'0x' is not a valid integer value"},
        {"3010", "'0x' is not a valid integer value"},
        {"30103", "'0x3' is not a valid integer value"},
        {"30G010", "'0xG0' is not a valid integer value"},
        {"3010x0", "'0xx0' is not a valid integer value"},
        {" 301020", "'0x 3' is not a valid integer value"},
    };
    // One grid serves every case. Each case resets its Tags and Changes first.
    TMultiGrid &grid = LoopGrid(4, tcBusType);
    for (const auto &[name, reader] : readers) {
        // The messages show that each row's two digits are parsed with a 0x prefix. An empty or
        // single-digit pair fails ('0x', '0x3'), a bad character fails ('0xG0', '0xx0'), and a
        // leading space lands in the first pair ('0x 3'). Each failure happens before any cell is
        // set.
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(name) + " <" + c.reply.toStdString() + ">");
            SetTags(grid, 4, std::vector<int>(12, 77));
            try {
                (W().*reader)(&grid, 4, 0, 3, c.reply);
                ADD_FAILURE() << "no error";
            } catch (const platform::EConvertError &e) {
                EXPECT_EQ(e.Message(), c.message);
            }
            // No row keeps a partial result: all twelve Tags are still 77, even when the bad pair
            // was the third.
            EXPECT_EQ(Tags(grid, 4), std::vector<int>(12, 77));
            EXPECT_TRUE(Changes.empty());
        }
    }
}

// One block write for twelve rows. The header ends with the first row's record (01) and the row
// count (0C = 12), and the data is each Tag as two upper-case hex digits. A single-row write at
// row 3 gives record 04 and count 01.
TEST_F(ColumnCodecs, LoopTypesAreWrittenAsOneBlockOrOneRowUnlogged)
{
    TMultiGrid &grid = LoopGrid(4, tcBusType);
    SetTags(grid, 4, {0x30, 0x10, 0x00, 0x20, 0x10, 0x10, 0x30, 0x30, 0x00, 0x00, 0x10, 0x10});
    EXPECT_EQ(Write(&TfrmMain::WriteBusTypeColumn, grid, 4, 0, 12),
              std::make_pair(QStringLiteral("24010C"), QStringLiteral("301000201010303000001010")));
    EXPECT_EQ(Write(&TfrmMain::WriteBusTypeColumn, grid, 4, 3, 1),
              std::make_pair(QStringLiteral("240401"), QStringLiteral("20")));
    // Loop types are not queued for verification, in block writes or in single-row writes.
    EXPECT_TRUE(W().VerifyRequests->isEmpty());
    EXPECT_TRUE(W().VerifyData->isEmpty());

    // A Tag beyond one byte would make a frame of the wrong length.
    grid.Cells(4, 5)->SetTag(0x130);
    // A Tag of 0x130 would need three hex digits, so the writer raises a conversion error rather
    // than sending a frame of the wrong length.
    EXPECT_THROW(Write(&TfrmMain::WriteBusTypeColumn, grid, 4, 0, 12), platform::EConvertError);
}

// Each row becomes one command with the fixed header 060101. Its data is an action byte, the row's
// record and 01. Tag 128 sends action 02, while 64 and 0 both send 01. For row 11 (record 12) that
// gives 010C01.
TEST_F(ColumnCodecs, LoopEnableIsSentAsALoopCommandUnlogged)
{
    TMultiGrid &grid = LoopGrid(7, tcBusEnable);
    SetTags(grid, 7, {128, 64, 0, 128, 128, 128, 128, 128, 128, 128, 128, 64});
    const std::vector<std::pair<int, QString>> cases = {
        {0, "020101"}, {1, "010201"}, {2, "010301"}, {3, "020401"}, {11, "010C01"}};
    for (const auto &[row, data] : cases) {
        SCOPED_TRACE(row);
        EXPECT_EQ(Write(&TfrmMain::WriteBusEnableColumn, grid, 7, row, 1), std::make_pair(QStringLiteral("060101"), data));
    }
    // Enable commands are not queued for verification.
    EXPECT_TRUE(W().VerifyRequests->isEmpty());
}

// Key connection is read-only. SkipWriteColumn replaces both stale strings with empty ones, for a
// single row and for a block alike, and queues nothing.
TEST_F(ColumnCodecs, KeyConnectionIsNeverWritten)
{
    TMultiGrid &grid = SpecialKeysGrid();
    SetTags(grid, 6, {8, 0, 8, 0, 8});
    EXPECT_EQ(Write(&TfrmMain::SkipWriteColumn, grid, 6, 2, 1), std::make_pair(QString(), QString()));
    EXPECT_EQ(Write(&TfrmMain::SkipWriteColumn, grid, 6, 0, 5), std::make_pair(QString(), QString()));
    EXPECT_TRUE(W().VerifyRequests->isEmpty());
}

// ---- Text identifiers -----------------------------------------------------------

TEST_F(ColumnCodecs, TextIdentifiersAreReadAsTextOnly)
{
    // All nine rows start with Tag -1 and the text "old". The checks below then show that the text
    // reader sets only the text.
    TMultiGrid &grid = MainKeysGrid();
    for (int r = 0; r < 9; ++r) {
        grid.Cells(7, r)->SetTag(-1);
        grid.Cells(7, r)->SetText(QStringLiteral("old"));
    }
    Changes.clear();
    struct Case
    {
        QString reply;
        QString text;
    };
    // Decoding stops at the first 00 byte ("4142000000000000" gives "AB") and drops a trailing odd
    // digit ("41424" gives "AB"). Both "00" and an empty reply give an empty text.
    const std::vector<Case> cases = {
        // The look-alike letters come back Latin.
        {TextToLcdCodes(QStringLiteral("Шлейф 1")), QStringLiteral("Шл") + QChar(u'e') + QStringLiteral("йф 1")},
        {TextToLcdCodes(QStringLiteral("НАСОС")), QStringLiteral("HACOC")},
        {"4142000000000000", "AB"},
        {"414243", "ABC"},
        {"41424", "AB"},
        {"00", ""},
        {"", ""},
    };
    int row = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        // `row % 9` walks the cases down the nine rows, so each case lands on a row still holding
        // its last value.
        W().ReadTextColumn(&grid, 7, row % 9, 1, c.reply);
        EXPECT_EQ(grid.Cells(7, row % 9)->Text(), c.text);
        EXPECT_EQ(grid.Cells(7, row % 9)->Tag(), -1);
        ++row;
    }
    EXPECT_TRUE(Changes.empty());

    // An invalid pair after a valid one ("41" then "G1") raises a conversion error, and the row
    // keeps "old", so the text is only set after the whole reply decodes.
    grid.Cells(7, 8)->SetText(QStringLiteral("old"));
    try {
        W().ReadTextColumn(&grid, 7, 8, 1, QStringLiteral("41G1"));
        ADD_FAILURE() << "no error";
    } catch (const platform::EConvertError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'0xG1' is not a valid integer value"));
    }
    EXPECT_EQ(grid.Cells(7, 8)->Text(), QStringLiteral("old"));
}

TEST_F(ColumnCodecs, TextIdentifiersAreWrittenInThePanelCodeAndLogged)
{
    TMultiGrid &keys = MainKeysGrid();
    // The main keys grid maps row 2 to record 5 and row 8 to record 11, which gives headers 390501
    // and 390B01.
    keys.Cells(7, 2)->SetText(QStringLiteral("Насос"));
    keys.Cells(7, 8)->SetText(QString());
    EXPECT_EQ(Write(&TfrmMain::WriteTextColumn, keys, 7, 2, 1),
              std::make_pair(QStringLiteral("390501"), TextToLcdCodes(QStringLiteral("Насос"))));
    // An empty text is still sent, as the single byte 00.
    EXPECT_EQ(Write(&TfrmMain::WriteTextColumn, keys, 7, 8, 1), std::make_pair(QStringLiteral("390B01"), QStringLiteral("00")));

    // Loop text uses its own header prefix. Row 11 is record 12, hence 0C, and the data ends with
    // a 00 byte.
    TMultiGrid &loops = LoopGrid(8, tcBusText);
    loops.Cells(8, 11)->SetText(QStringLiteral("Склад №2"));
    EXPECT_EQ(Write(&TfrmMain::WriteTextColumn, loops, 8, 11, 1),
              std::make_pair(QStringLiteral("250C01"), QStringLiteral("43BABB61E320B93200")));

    // Text writes are queued for verification in the order they were made, each header next to the
    // data sent with it.
    EXPECT_EQ(*W().VerifyRequests, (QStringList{"390501", "390B01", "250C01"}));
    EXPECT_EQ(*W().VerifyData,
              (QStringList{TextToLcdCodes(QStringLiteral("Насос")), "00", "43BABB61E320B93200"}));
}

// ---- Passwords ------------------------------------------------------------------

TEST_F(ColumnCodecs, PasswordsAreReadAsTheirDigits)
{
    // All Tags start at -1. Password reading must leave them there and set only the text of row 4.
    TMultiGrid &grid = AccessGrid();
    SetTags(grid, 1, std::vector<int>(8, -1));
    // The first two digits are a decimal digit count, followed by one byte per digit: "0431323334"
    // means four digits, 31 to 34, giving "1234". A count of 00 gives an empty text, and any bytes
    // after the counted digits are ignored.
    const std::vector<std::pair<QString, QString>> cases = {
        {"0431323334", "1234"},
        {"0130", "0"},
        {"00", ""},
        {"0739383736353433", "9876543"},
        {"023132FFFF", "12"},   // bytes after the digits are not looked at
    };
    for (const auto &[reply, text] : cases) {
        SCOPED_TRACE(reply.toStdString());
        W().ReadPasswordColumn(&grid, 1, 4, 1, reply);
        EXPECT_EQ(grid.Cells(1, 4)->Text(), text);
    }
    EXPECT_EQ(Tags(grid, 1), std::vector<int>(8, -1));
    EXPECT_TRUE(Changes.empty());
}

TEST_F(ColumnCodecs, MalformedPasswordRepliesChangeNothing)
{
    TMultiGrid &grid = AccessGrid();
    // Row 0 holds "555" for every case, so a decoder that wrote a partial result would be seen.
    grid.Cells(1, 0)->SetText(QStringLiteral("555"));
    // Each message shows where parsing stopped. The count itself must be decimal digits ('' and
    // '0' fail, and so does '0A'). A missing or short digit pair fails as '0x' or '0x3'. A byte
    // that is not a digit code (41) or not hex (G1) fails as well.
    const std::vector<std::pair<QString, QString>> cases = {
        {"", "'' is not a valid integer value"},
        {"0", "'0' is not a valid integer value"},
        {"0A31", "'0A' is not a valid integer value"},      // the count is decimal
        {"04313233", "'0x' is not a valid integer value"},  // three digits of four
        {"0331323", "'0x3' is not a valid integer value"},
        {"023141", "'0x41' is not a valid integer value"},  // not a digit
        {"01G1", "'0xG1' is not a valid integer value"},
    };
    for (const auto &[reply, message] : cases) {
        SCOPED_TRACE(reply.toStdString());
        try {
            W().ReadPasswordColumn(&grid, 1, 0, 1, reply);
            ADD_FAILURE() << "no error";
        } catch (const platform::EConvertError &e) {
            EXPECT_EQ(e.Message(), message);
        }
        EXPECT_EQ(grid.Cells(1, 0)->Text(), QStringLiteral("555"));
    }
}

// Header 05, then the row's record (row 0 is record 01, row 7 is 08), then 01. The data is the
// two-digit decimal count followed by one code per digit, so "1234" becomes 04 31 32 33 34.
TEST_F(ColumnCodecs, PasswordsAreWrittenAsCountAndDigitCodesAndReadBackTheSame)
{
    TMultiGrid &grid = AccessGrid();
    const std::vector<std::tuple<int, QString, QString, QString>> cases = {
        {0, "1234", "050101", "0431323334"},
        {7, "", "050801", "00"},
        {3, "0000000", "050401", "0730303030303030"},
        {5, "9", "050601", "0139"},
    };
    for (const auto &[row, text, header, data] : cases) {
        SCOPED_TRACE(text.toStdString());
        grid.Cells(1, row)->SetText(text);
        EXPECT_EQ(Write(&TfrmMain::WritePasswordColumn, grid, 1, row, 1), std::make_pair(header, data));
        // Two digits for the count and two per character. For example, seven zeros give 2·7+2 = 16
        // hex digits.
        EXPECT_EQ(data.size(), 2 * text.size() + 2);
        grid.Cells(1, row)->SetText(QStringLiteral("x"));
        // The written data is read straight back into the cell and must give the original text.
        // The cell was set to "x" first, so a read that did nothing could not pass.
        W().ReadPasswordColumn(&grid, 1, row, 1, data);
        EXPECT_EQ(grid.Cells(1, row)->Text(), text);
    }
    EXPECT_EQ(*W().VerifyRequests, (QStringList{"050101", "050801", "050401", "050601"}));
    EXPECT_EQ(*W().VerifyData, (QStringList{"0431323334", "00", "0730303030303030", "0139"}));

    // A letter, a space and non-ASCII digits are all refused. The count staying at four shows that
    // a refused write queues nothing.
    for (const QString &bad : {QStringLiteral("12a4"), QStringLiteral("12 4"), QStringLiteral("١٢")}) {
        grid.Cells(1, 1)->SetText(bad);
        EXPECT_THROW(Write(&TfrmMain::WritePasswordColumn, grid, 1, 1, 1), platform::EConvertError);
    }
    EXPECT_EQ(W().VerifyRequests->size(), 4);
}

// ---- Communicator ---------------------------------------------------------------

TEST_F(ColumnCodecs, CommunicatorSettingsAreReadByRow)
{
    TMultiGrid &grid = RM6Grid();
    // Row 0 is a phone text ended by '#' (23), and row 3 is a time shown as hh:mm. Rows 1, 2 and 4
    // are numbers that land in the Tag.
    struct Case
    {
        int row;
        QString reply;
        QString text;   // rows 0 and 3
        int tag;        // rows 1, 2 and 4
    };
    // Row 0 keeps the characters before the first 23, or all of them when there is none, and drops
    // a lone final digit. Row 2 reads four hex digits. Row 3 takes hours, then minutes from the
    // first four digits, so "000099" gives "00:00". Row 4 reads "23" as decimal 23.
    const std::vector<Case> cases = {
        {0, "3132332334", "123", 0},
        {0, "30", "0", 0},                 // no "#": every character
        {0, "23", "", 0},
        {0, "", "", 0},
        {0, "2B3739B9", "+79№", 0},
        {0, "31323", "12", 0},             // a single digit at the end is no character
        {1, "02", "", 2},
        {1, "09", "", 9},
        {2, "7777", "", 0x7777},
        {2, "0012", "", 0x12},
        {3, "2400", "24:00", 0},
        {3, "0905", "09:05", 0},
        {3, "000099", "00:00", 0},
        {4, "05", "", 5},
        {4, "23", "", 23},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " " + c.reply.toStdString());
        // Column 1 and column 2 give the same results for each row.
        for (int col : {1, 2}) {
            grid.Cells(col, c.row)->SetText(QStringLiteral("old"));
            Changes.clear();
            W().ReadRM6SettingsColumn(&grid, col, c.row, 1, c.reply);
            // Text rows must not touch the Tag. Number rows must report exactly one tag change for
            // that cell and value.
            if (c.row == 0 || c.row == 3) {
                EXPECT_EQ(grid.Cells(col, c.row)->Text(), c.text);
                EXPECT_TRUE(Changes.empty());
            } else {
                EXPECT_EQ(Changes, (std::vector<TTagChange>{{col, c.row, c.tag}}));
            }
        }
    }
}

TEST_F(ColumnCodecs, MalformedCommunicatorRepliesChangeNothing)
{
    TMultiGrid &grid = RM6Grid();
    // Bad characters, empty replies, a short time ("24", "240") and non-digit time or number
    // fields ("0A00", "2-05", "1A", "-5").
    const std::vector<std::pair<int, QString>> cases = {
        {0, "31G2"}, {1, ""}, {1, "ZZ"}, {2, "777G"}, {2, ""},
        {3, ""}, {3, "24"}, {3, "240"}, {3, "0A00"}, {3, "2-05"},
        {4, ""}, {4, "1A"}, {4, "-5"},
    };
    for (const auto &[row, reply] : cases) {
        SCOPED_TRACE(std::to_string(row) + " " + reply.toStdString());
        // Text "old" and Tag -7 are set before each case, so a partial update of either one shows.
        grid.Cells(1, row)->SetText(QStringLiteral("old"));
        grid.Cells(1, row)->SetTag(-7);
        Changes.clear();
        EXPECT_THROW(W().ReadRM6SettingsColumn(&grid, 1, row, 1, reply), platform::EConvertError);
        EXPECT_EQ(grid.Cells(1, row)->Text(), QStringLiteral("old"));
        EXPECT_EQ(grid.Cells(1, row)->Tag(), -7);
        EXPECT_TRUE(Changes.empty());
    }
}

TEST_F(ColumnCodecs, CommunicatorSettingsAreWrittenByRowAndLogged)
{
    TMultiGrid &grid = RM6Grid();
    // Column 2 is given the second phone table, and its writes use header prefix 62 where column 1
    // uses 61.
    grid.Column(2)->SetTag(tcRM6Phone2);
    struct Case
    {
        int row;
        QString text;
        int tag;
        QString data;
    };
    // Row 0 sends each character's byte followed by 23 ('#'), so an empty text sends just 23 and
    // "№1" sends B9 31 23. Row 1 sends two digits, row 2 four hex digits, row 3 hhmm without the
    // separator, and row 4 two decimal digits.
    const std::vector<Case> cases = {
        {0, "0", 0, "3023"},
        {0, "", 0, "23"},
        {0, "+7(495)1234567", 0, "2B37283439352931323334353637" "23"},
        {0, "№1", 0, "B93123"},   // above 0x7F: still two digits
        {1, "", 2, "02"},
        {1, "", 9, "09"},
        {2, "", 0x7777, "7777"},
        {2, "", 0x12, "0012"},
        {3, "24:00", 0, "2400"},
        {3, "09:05", 0, "0905"},
        {4, "", 5, "05"},
        {4, "", 23, "23"},
        {4, "", 0, "00"},
    };
    QStringList headers;
    QStringList data;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " " + c.data.toStdString());
        for (int col : {1, 2}) {
            grid.Cells(col, c.row)->SetText(c.text);
            grid.Cells(col, c.row)->SetTag(c.tag);
            // The record equals the row in this grid, so the header is the prefix, Hex2(row) and
            // 01. Row 3 in column 2, for example, gives 620301.
            const QString header = (col == 1 ? QStringLiteral("61") : QStringLiteral("62"))
                                    + TDGridsData::Hex2(c.row) + QStringLiteral("01");
            EXPECT_EQ(Write(&TfrmMain::WriteRM6SettingsColumn, grid, col, c.row, 1), std::make_pair(header, c.data));
            headers << header;
            data << c.data;
        }
    }
    // Every communicator write, in both columns, is queued for verification in order.
    EXPECT_EQ(*W().VerifyRequests, headers);
    EXPECT_EQ(*W().VerifyData, data);
}

TEST_F(ColumnCodecs, CommunicatorValuesThatDoNotFitTheirFieldAreRefused)
{
    TMultiGrid &grid = RM6Grid();
    // Row 1 must fit one byte and row 2 two bytes. Row 4 must be 0 to 99, as two decimal digits.
    // Row 3 needs two-digit hours and minutes around the colon, so "9:05", "24:0" and an empty
    // text fail.
    const std::vector<std::tuple<int, QString, int>> cases = {
        {1, "", 256}, {1, "", -1}, {2, "", 0x10000}, {2, "", -1}, {4, "", 100}, {4, "", -1},
        {3, "2_:00", 0}, {3, "9:05", 0}, {3, "24:0", 0}, {3, "", 0},
    };
    for (const auto &[row, text, tag] : cases) {
        SCOPED_TRACE(std::to_string(row) + " " + text.toStdString() + " " + std::to_string(tag));
        grid.Cells(1, row)->SetText(text);
        grid.Cells(1, row)->SetTag(tag);
        EXPECT_THROW(Write(&TfrmMain::WriteRM6SettingsColumn, grid, 1, row, 1), platform::EConvertError);
    }
    // None of the refused values was queued for verification.
    EXPECT_TRUE(W().VerifyRequests->isEmpty());
}

TEST_F(ColumnCodecs, CommunicatorEventCodesAreWrittenAsTwoBytesAndLogged)
{
    // Events grid: Tag 6, fifty-six rows for records 1 to 56, with the event code held in the Tag.
    TMultiGrid &grid = MakeGrid(6, 56, 2, 1, tcRM6Events1, Range(1, 56), false);
    grid.Cells(1, 0)->SetTag(0x1234);
    grid.Cells(1, 55)->SetTag(0);
    grid.Cells(1, 9)->SetTag(0xABCD);
    // Header 64, then record row+1 in hex (row 55 is record 56, hence 38), then 01. The data is
    // the Tag as four upper-case hex digits.
    EXPECT_EQ(Write(&TfrmMain::WriteRM6EventsColumn, grid, 1, 0, 1), std::make_pair(QStringLiteral("640101"), QStringLiteral("1234")));
    EXPECT_EQ(Write(&TfrmMain::WriteRM6EventsColumn, grid, 1, 55, 1), std::make_pair(QStringLiteral("643801"), QStringLiteral("0000")));
    EXPECT_EQ(Write(&TfrmMain::WriteRM6EventsColumn, grid, 1, 9, 1), std::make_pair(QStringLiteral("640A01"), QStringLiteral("ABCD")));
    EXPECT_EQ(*W().VerifyRequests, (QStringList{"640101", "643801", "640A01"}));
    EXPECT_EQ(*W().VerifyData, (QStringList{"1234", "0000", "ABCD"}));

    grid.Cells(1, 3)->SetTag(0x12345);
    // 0x12345 does not fit four hex digits, so the write is refused. The verification list keeps
    // its three entries.
    EXPECT_THROW(Write(&TfrmMain::WriteRM6EventsColumn, grid, 1, 3, 1), platform::EConvertError);
    EXPECT_EQ(W().VerifyRequests->size(), 3);
}

// ---- Panel clock ----------------------------------------------------------------

TEST_F(ColumnCodecs, ClockIsReadAndWrittenWithTheSystemSeparators)
{
    // Three separator pairs, the last with the same character for time and date.
    for (const auto &[timeSeparator, dateSeparator] : {std::pair{u':', u'.'}, std::pair{u'.', u'/'}, std::pair{u'-', u'-'}}) {
        platform::SetTimeSeparator(QChar(timeSeparator));
        platform::SetDateSeparator(QChar(dateSeparator));
        SCOPED_TRACE(QString(QChar(timeSeparator)).toStdString() + QString(QChar(dateSeparator)).toStdString());
        // A new clock grid for each pair, so its starting texts use the separators just set. It
        // takes the same GridsData entry as the one before.
        TMultiGrid &grid = TimeDateGrid();
        const QString t(QChar{timeSeparator});
        const QString d(QChar{dateSeparator});

        // Time replies give minutes before hours ("0509" shows 09:05). Date replies give day,
        // month and the last two digits of the year, which read as 20yy ("131226" shows
        // 13.12.2026).
        W().ReadTimeDateColumn(&grid, 1, 0, 1, QStringLiteral("0509"));
        W().ReadTimeDateColumn(&grid, 1, 1, 1, QStringLiteral("131226"));
        EXPECT_EQ(Texts(grid, 1), (QStringList{"09" + t + "05", "13" + d + "12" + d + "2026"}));
        // Writing reverses the read, byte for byte: the shown time and date give back the same
        // "0509" and "131226".
        EXPECT_EQ(Write(&TfrmMain::WriteTimeDateColumn, grid, 1, 0, 1), std::make_pair(QStringLiteral("410101"), QStringLiteral("0509")));
        EXPECT_EQ(Write(&TfrmMain::WriteTimeDateColumn, grid, 1, 1, 1), std::make_pair(QStringLiteral("410201"), QStringLiteral("131226")));

        W().ReadTimeDateColumn(&grid, 1, 0, 1, QStringLiteral("5923"));
        // 29 February 2000 is accepted, so the year is a full 2000 and the date is checked as a
        // real date.
        W().ReadTimeDateColumn(&grid, 1, 1, 1, QStringLiteral("290200"));
        EXPECT_EQ(Texts(grid, 1), (QStringList{"23" + t + "59", "29" + d + "02" + d + "2000"}));
        EXPECT_EQ(Write(&TfrmMain::WriteTimeDateColumn, grid, 1, 0, 1).second, QStringLiteral("5923"));
        EXPECT_EQ(Write(&TfrmMain::WriteTimeDateColumn, grid, 1, 1, 1).second, QStringLiteral("290200"));
    }
    // The clock is not verified after a whole-configuration write.
    EXPECT_TRUE(W().VerifyRequests->isEmpty());
    // Reading the clock sets only texts, never Tags.
    EXPECT_TRUE(Changes.empty());
}

TEST_F(ColumnCodecs, MalformedClockRepliesChangeNothing)
{
    platform::SetTimeSeparator(QLatin1Char(':'));
    platform::SetDateSeparator(QLatin1Char('.'));
    TMultiGrid &grid = TimeDateGrid();
    // The starting texts are 12:34 and 01.02.2003, and every case must leave both as they were.
    const QStringList before = Texts(grid, 1);
    // The messages show that the reply is rearranged into display text before it is parsed. A
    // missing hour pair gives ':05', a short time gives '0:05', and a short date keeps the 20 year
    // prefix ('13.12.20', '..20'). Values with the right digits but no real time or date (09:61,
    // 25:05, 30 February) fail too.
    const std::vector<std::tuple<int, QString, QString>> cases = {
        {0, "", "':' is not a valid time"},
        {0, "05", "':05' is not a valid time"},
        {0, "050", "'0:05' is not a valid time"},
        {0, "0A09", "'09:0A' is not a valid time"},
        {0, "6109", "'09:61' is not a valid time"},   // digits, but no time
        {0, "0525", "'25:05' is not a valid time"},
        {1, "1312", "'13.12.20' is not a valid date"},
        {1, "", "'..20' is not a valid date"},
        {1, "13122G", "'13.12.202G' is not a valid date"},
        {1, "133226", "'13.32.2026' is not a valid date"},
        {1, "300226", "'30.02.2026' is not a valid date"},
    };
    for (const auto &[row, reply, message] : cases) {
        SCOPED_TRACE(reply.toStdString());
        try {
            W().ReadTimeDateColumn(&grid, 1, row, 1, reply);
            ADD_FAILURE() << "no error";
        } catch (const platform::EConvertError &e) {
            EXPECT_EQ(e.Message(), message);
        }
        EXPECT_EQ(Texts(grid, 1), before);
    }
}

TEST_F(ColumnCodecs, ClockTextsTooShortToWriteAreRefused)
{
    TMultiGrid &grid = TimeDateGrid();
    // The cells are switched to plain text so that the writer gets the text as it stands, not one
    // normalised by a date-time cell.
    grid.Cells(1, 0)->SetCellType(mctText);
    grid.Cells(1, 1)->SetCellType(mctText);
    // Times need two-digit hours and minutes, and dates a two-digit day and a four-digit year.
    // Anything shorter, or letters, is refused.
    const std::vector<std::pair<int, QString>> cases = {
        {0, "9:05"}, {0, "09:5"}, {0, ""}, {0, "ab:cd"}, {1, "1.12.2026"}, {1, "13.12.26"}, {1, ""}};
    for (const auto &[row, text] : cases) {
        SCOPED_TRACE(text.toStdString());
        grid.Cells(1, row)->SetText(text);
        EXPECT_THROW(Write(&TfrmMain::WriteTimeDateColumn, grid, 1, row, 1), platform::EConvertError);
    }
}

TEST_F(ColumnCodecs, RowRecordComesFromTheGridsOwnDeviceTable)
{
    // The logic keys grid: Tag 3 with records 15 to 26. Row 0 maps to record 15, so the header
    // carries 0F. Row 11 maps to record 26.
    TMultiGrid &grid = MakeGrid(3, 12, 8, 7, tcKeyText, Range(15, 12), false);   // the logic keys
    grid.Cells(7, 0)->SetText(QStringLiteral("A"));
    EXPECT_EQ(Write(&TfrmMain::WriteTextColumn, grid, 7, 0, 1).first, QStringLiteral("390F01"));
    EXPECT_EQ(W().CodecRecord(&grid, 11), 26);

    // A grid whose Tag names no device-table object has no records.
    TMultiGrid other;
    other.SetColCount(8);
    other.SetRowCount(2);
    other.SetTag(20);
    EXPECT_THROW(W().CodecRecord(&other, 0), platform::EListError);
    // Row 12 is one past the twelve records, so it raises the same list error.
    EXPECT_THROW(W().CodecRecord(&grid, 12), platform::EListError);
}

// ---- Through the device-table object, against the fake panel ----------------------

class ColumnCodecsPanel : public ColumnCodecs
{
protected:
    // The connection must open on the fake panel before any test. An ASSERT failure here stops the
    // test before it can use a closed port.
    void SetUp() override
    {
        ColumnCodecs::SetUp();
        ASSERT_TRUE(Panel.IsValid());
        W().Connection->Open(Panel.PortName(), 38400);
        ASSERT_TRUE(W().Connection->IsOpen);
    }

    // The loop settings grid with its three codec columns: type (block),
    // enable (block read, written row by row as commands), text (row by row).
    TDGridsData &LoopSettings()
    {
        // Tag 0 matches the entry this table is stored at below, which is FormulaCount plus 0 as
        // in MakeGrid.
        auto grid = std::make_unique<TMultiGrid>();
        grid->SetColCount(9);
        grid->SetRowCount(12);
        grid->SetTag(0);
        grid->Column(4)->SetTag(tcBusType);
        grid->Column(7)->SetTag(tcBusEnable);
        grid->Column(8)->SetTag(tcBusText);
        // The lambdas capture the window pointer. Readers take the reply by value, while writers
        // fill header and data through references.
        TfrmMain *w = &W();
        std::vector<TColumnReader> readers(9);
        std::vector<TColumnWriter> writers(9);
        readers[4] = [w](TMultiGrid *g, int c, int r, int n, QString d) { w->ReadBusTypeColumn(g, c, r, n, d); };
        writers[4] = [w](TMultiGrid *g, int c, int r, int n, QString &h, QString &d) { w->WriteBusTypeColumn(g, c, r, n, h, d); };
        readers[7] = [w](TMultiGrid *g, int c, int r, int n, QString d) { w->ReadBusEnableColumn(g, c, r, n, d); };
        writers[7] = [w](TMultiGrid *g, int c, int r, int n, QString &h, QString &d) { w->WriteBusEnableColumn(g, c, r, n, h, d); };
        readers[8] = [w](TMultiGrid *g, int c, int r, int n, QString d) { w->ReadTextColumn(g, c, r, n, d); };
        writers[8] = [w](TMultiGrid *g, int c, int r, int n, QString &h, QString &d) { w->WriteTextColumn(g, c, r, n, h, d); };
        std::vector<bool> blockRead(9, false);
        std::vector<bool> blockWrite(9, false);
        // Types are read and written as a block. Enable is block-read but written row by row as
        // commands, and text is handled row by row both ways.
        blockRead[4] = blockWrite[4] = true;
        blockRead[7] = true;
        auto *table = new TDGridsData(grid.get(), W().Connection.get(), QStringLiteral("Шлейфы"), false, true, true,
                                      Range(1, 12), QStringList(9, QString()), blockRead, blockWrite, readers, writers,
                                      W().VerifyRequests.get(), W().VerifyData.get());
        // Stored at index 3 and recorded in Registered, so TearDown clears it as it does grids
        // from MakeGrid.
        W().GridsData.Own(3, table);
        Registered.insert(3);
        Grids.push_back(std::move(grid));
        return *table;
    }

    void StoreLoops()
    {
        // Records of one byte for type and enable. Text records (and command records) of size 0
        // take whatever length is written.
        Panel.SetRecordSize(tcBusType, 1);
        Panel.SetRecordSize(tcBusEnable, 1);
        Panel.SetRecordSize(tcBusText, 0);   // as long as written
        Panel.SetRecordSize(tcCommands, 0);
        for (int r = 1; r <= 12; ++r) {
            // Records 3, 6, 9 and 12 hold 3F, which reads back as 0x30. The others alternate 10
            // and 20. Record 5 is the only loop whose enable byte lacks bit 7.
            Panel.SetRecord(tcBusType, r, QByteArray(1, char(r % 3 == 0 ? 0x3F : r % 3 == 1 ? 0x10 : 0x20)));
            Panel.SetRecord(tcBusEnable, r, QByteArray(1, char(r == 5 ? 0x7F : 0x80)));
            Panel.SetRecord(tcBusText, r, QByteArray::fromHex(TextToLcdCodes(QStringLiteral("Шлейф %1").arg(r)).toLatin1()));
        }
        // The command record starts at 000000, so after a write it shows the last command the
        // table sent.
        Panel.SetRecord(tcCommands, 1, QByteArray::fromHex("000000"));
    }


    FakePanel Panel;
};

TEST_F(ColumnCodecsPanel, LoopSettingsAreReadAndWrittenThroughTheirCodecs)
{
    StoreLoops();
    TDGridsData &table = LoopSettings();
    TMultiGrid &grid = *table.Grid;
    // Text column Tags start at -1, to show that reading texts leaves them alone.
    for (int r = 0; r < 12; ++r)
        grid.Cells(8, r)->SetTag(-1);
    Changes.clear();
    {
        // The capture lives only for the read, so the write below runs under a capture of its own.
        TExchangeCapture capture(W().VaComPort, W().VaCapture);
        ASSERT_TRUE(table.Read(false));
    }
    // Bytes 10, 20 and 3F give 0x10, 0x20 and 0x30.
    EXPECT_EQ(Tags(grid, 4),
              (std::vector<int>{0x10, 0x20, 0x30, 0x10, 0x20, 0x30, 0x10, 0x20, 0x30, 0x10, 0x20, 0x30}));
    // Only row 4 (loop 5, byte 7F) reads as 64.
    EXPECT_EQ(Tags(grid, 7), (std::vector<int>{128, 128, 128, 128, 64, 128, 128, 128, 128, 128, 128, 128}));
    EXPECT_EQ(grid.Cells(8, 0)->Text(), QStringLiteral("Шл") + QChar(u'e') + QStringLiteral("йф 1"));
    EXPECT_EQ(grid.Cells(8, 11)->Text(), QStringLiteral("Шл") + QChar(u'e') + QStringLiteral("йф 12"));
    EXPECT_EQ(Tags(grid, 8), std::vector<int>(12, -1));
    // The first three frames are the type block (twelve records from 01), the enable block, and
    // the first text row.
    EXPECT_EQ(Panel.FrameBodies().mid(0, 3), (QStringList{"000024010C", "000011010C", "0000250101"}));
    // Fourteen frames: two block reads and twelve single-row text reads.
    EXPECT_EQ(Panel.Frames.size(), 14);

    // Edit a type, switch loop 4 off, rename loop 1, and write.
    grid.Cells(4, 1)->SetTag(0x30);
    grid.Cells(7, 3)->SetTag(64);
    grid.Cells(8, 0)->SetText(QStringLiteral("Склад"));
    // Cleared so the frame bodies below come only from the write.
    Panel.Frames.clear();
    {
        TExchangeCapture capture(W().VaComPort, W().VaCapture);
        ASSERT_TRUE(table.Write(false));
    }
    // Row 1 is record 2 and now holds the edited 0x30.
    EXPECT_EQ(Panel.Record(tcBusType, 2), QByteArray(1, char(0x30)));
    EXPECT_EQ(Panel.Record(tcBusType, 3), QByteArray(1, char(0x30)));   // the unused bits go as 0
    EXPECT_EQ(Panel.Record(tcBusText, 1), QByteArray::fromHex(TextToLcdCodes(QStringLiteral("Склад")).toLatin1()));
    // Enable is written one loop at a time, so the command record ends with loop 12's command:
    // action 02 for Tag 128, then record 0C.
    EXPECT_EQ(Panel.Record(tcCommands, 1), QByteArray::fromHex("020C01"));   // the last loop's command
    const QStringList bodies = Panel.FrameBodies();
    // One block frame carries all twelve types, including the edited second one.
    EXPECT_TRUE(bodies.contains(QStringLiteral("000124010C103030102030102030102030")));
    EXPECT_TRUE(bodies.contains(QStringLiteral("0001060101010401")));   // loop 4 off
    EXPECT_TRUE(bodies.contains(QStringLiteral("0001060101010501")));   // loop 5 stays off, as read
    EXPECT_TRUE(bodies.contains(QStringLiteral("0001250101") + TextToLcdCodes(QStringLiteral("Склад"))));
    // Only the texts are queued for the verification.
    ASSERT_EQ(W().VerifyRequests->size(), 12);
    EXPECT_EQ(W().VerifyRequests->first(), QStringLiteral("250101"));
    EXPECT_EQ(W().VerifyData->first(), TextToLcdCodes(QStringLiteral("Склад")));
}

TEST_F(ColumnCodecsPanel, AShortBlockReplyEndsTheReadWithTheConversionErrorAndNoCellChanged)
{
    StoreLoops();
    TDGridsData &table = LoopSettings();
    TMultiGrid &grid = *table.Grid;
    // All twelve type Tags start at 0x10 and Changes is cleared, so any cell touched before the
    // error would show.
    SetTags(grid, 4, std::vector<int>(12, 0x10));
    // Eleven bytes for twelve loops.
    Panel.Faults = {FakePanel::TFault::Reply(QStringLiteral("000024010C") + QStringLiteral("30").repeated(11))};
    // This capture lasts to the end of the test, covering the failing read and the checks after
    // it.
    TExchangeCapture capture(W().VaComPort, W().VaCapture);
    // The conversion error comes out of Read itself. It is not turned into a false return.
    EXPECT_THROW(table.Read(false), platform::EConvertError);
    EXPECT_EQ(Tags(grid, 4), std::vector<int>(12, 0x10));
    EXPECT_TRUE(Changes.empty());
    // After this failed exchange the connection's Done flag is false.
    EXPECT_FALSE(W().Connection->Done);
}

} // namespace
