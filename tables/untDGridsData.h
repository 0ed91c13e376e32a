#pragma once
// The device-table object: binds one settings grid of the main window to
// tables of the panel.
//
// Every grid column whose Tag is not 0 holds one panel table (the column Tag
// is the table code); every grid row is one record of it, the record number
// given by RowRecords. A cell's Tag holds the panel's raw value; the grid's
// tag handler renders it. The object reads all panel columns of its grid,
// writes them back with a read-back check after every write, and tells how
// many progress steps a read or a write takes.
//
// Column codecs are installed per column: a reader decodes the data of a
// reply into the cells, a writer encodes cells into a write address and its
// data. A column without one uses the default: one byte a record, the cell's
// Tag in hexadecimal.
//
// The state of a running exchange is the link's: Done (cleared at the start
// of Read and Write, set at their successful end), Aborted (cancel or a
// failure the link has already reported) and LastTable (the table code of a
// failed column).

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TBus;
class TConnection;
class TFGridsData;
class TMultiGrid;
class TMultiCell;

// Decodes `count` consecutive records of the reply data (two hexadecimal
// digits a byte) into the cells of column `col` from row `firstRow` on.
using TColumnReader = std::function<void(TMultiGrid *grid, int col, int firstRow, int count, QString data)>;
// Encodes `count` cells of column `col` from row `firstRow` on into the
// write's address (header) and its hexadecimal payload (data); an empty
// header or data writes nothing. A writer must assign both.
using TColumnWriter =
    std::function<void(TMultiGrid *grid, int col, int firstRow, int count, QString &header, QString &data)>;

class TDGridsData
{
public:
    // Rows and Cols are taken from the grid now: its size must be final.
    // rowRecords needs an entry per row; colNames, blockRead and blockWrite
    // an entry per column; readers and writers an entry per column or none
    // at all (every column then uses the default). Shorter arrays raise
    // std::invalid_argument. The two verification lists may be null (writes
    // are then not queued); they are not owned.
    TDGridsData(TMultiGrid *grid, TConnection *link, const QString &title, bool standalone, bool switchKeys,
                bool exported, const std::vector<int> &rowRecords, const QStringList &colNames,
                const std::vector<bool> &blockRead, const std::vector<bool> &blockWrite,
                const std::vector<TColumnReader> &readers, const std::vector<TColumnWriter> &writers,
                QStringList *verifyRequests, QStringList *verifyData);
    virtual ~TDGridsData();

    TDGridsData(const TDGridsData &) = delete;
    TDGridsData &operator=(const TDGridsData &) = delete;

    TMultiGrid *Grid;
    int Rows;
    int Cols;
    std::vector<int> RowRecords;
    // Left out of the configuration file and of the whole-configuration write.
    bool Standalone;
    // A page write switches the keys off before and on after it.
    bool SwitchKeys;
    // Part of the HTML export.
    bool Exported;
    std::vector<bool> BlockRead;
    std::vector<bool> BlockWrite;
    QString Title;
    QStringList ColNames;
    std::vector<TColumnReader> Readers;
    std::vector<TColumnWriter> Writers;
    TConnection *Link;
    QStringList *VerifyRequests;
    QStringList *VerifyData;

    // `batch`: the call is one step of a longer sequence. Both return false
    // when a request got no valid reply (or was cancelled) or a read-back
    // still differed after three sends, with LastTable = the column's table
    // code; true when every column was handled (Done set) and also when a
    // cancel is found before a request (Done left clear).
    virtual bool Read(bool batch);
    virtual bool Write(bool batch);
    // Whether Write writes the cell of column `col` in row `row` (it is
    // enabled and not read-only); the others it reads back instead.
    bool IsWritten(int col, int row) const;
    // Decodes the data of one record, as a reply brings it, into the cell of
    // column `col` in row `row`, as Read does: through the column's reader
    // when it has one, else as one number (false when the data are empty).
    bool DecodeRow(int col, int row, const QString &data);
    // Requests Read makes, less one; request groups Write handles, less one
    // (on the cells' current state).
    virtual int ReadCount(bool batch);
    virtual int WriteCount(bool batch);

    // Two upper-case hexadecimal digits.
    static QString Hex2(int value);
    // The default encoding of a cell's Tag: 2 x (Tag div 256 + 1) upper-case
    // hexadecimal digits ("FF" for 255, "0100" for 256).
    static QString EncodeTag(int tag);
    // Adds `count` to the progress window's gauge, when there is one.
    static void AdvanceGauge(int count = 1);

protected:
    enum class TColumnMode { ByRows, AllEditable, AllLocked };

    // Enabled and not read-only.
    static bool Editable(const TMultiCell *cell);
    TColumnMode Classify(int col) const;
    int ColumnTag(int col) const;

    // Reads the whole column with one request and decodes it; false (with
    // LastTable) when the request failed or the reply is too short.
    bool ReadBlock(int col);
    // Reads the record of one row and decodes it into its cell.
    bool ReadRow(int col, int row);
    // Writes one group and reads it back until it matches, at most three
    // sends; `logged`: the write is queued for the later verification.
    bool WriteAndCheck(int col, const QString &header, const QString &data, bool logged);
    // Marks the column's table as failed and returns false.
    bool Fail(int col);
};

// The loop current levels grid: after a read, the title of every loop whose
// levels (as the grid shows them, in mA) lie outside their permitted ranges
// turns red. Fire loops are tested in columns 1 to 7, logic loops in columns
// 8 to 13. The marks stay until the next read.
class TDBLvlsGridsData : public TDGridsData
{
public:
    // The base arguments followed by the loop shown in each row (an entry a
    // row; the loops are not owned).
    TDBLvlsGridsData(TMultiGrid *grid, TConnection *link, const QString &title, bool standalone, bool switchKeys,
                     bool exported, const std::vector<int> &rowRecords, const QStringList &colNames,
                     const std::vector<bool> &blockRead, const std::vector<bool> &blockWrite,
                     const std::vector<TColumnReader> &readers, const std::vector<TColumnWriter> &writers,
                     QStringList *verifyRequests, QStringList *verifyData, const std::vector<TBus *> &buses);
    ~TDBLvlsGridsData() override;

    std::vector<TBus *> Buses;

    // The base read; when it has read every column, CheckLevels. Levels out
    // of range are only marked: the read still counts as successful.
    bool Read(bool batch) override;
    // Resets every row title to the window text colour, then marks red the
    // rows with a level outside its range (a level whose text is not a
    // number is out of range). True when no row was marked.
    bool CheckLevels();

    // Columns of the levels grid.
    enum : int {
        lcMaxOpen = 1,
        lcAttentionMinus,
        lcNormMinus,
        lcNorm,
        lcNormPlus,
        lcAttentionPlus,
        lcMinShort,
        lcMaxOpenLog,
        lcMaxL1,
        lcMaxL4 = lcMaxL1 + 3,
        lcMinShortLog,
    };
    // The permitted range [lo, hi] of column `col` given the values (in mA)
    // of the column on its left (`prev`, 0 for column 1), on its right
    // (`next`, 0 for column 13) and of "Норма" (`norm`). False for a column
    // that has no range.
    static bool LevelRange(int col, double prev, double next, double norm, double &lo, double &hi);
};

// The two grids of the optional RM-6 telephone communicator: every operation
// first asks the panel (record 1 of the equipment-check table) whether the
// communicator is installed. Within a longer sequence an absent communicator
// is skipped silently; for the page alone it is reported.
class TDRM6GridsData : public TDGridsData
{
public:
    using TDGridsData::TDGridsData;
    ~TDRM6GridsData() override;

    // The answer of the last probe.
    bool Installed = false;

    // False when the probe (LastTable = the equipment-check table) or a
    // table failed. Done is set only when the tables were read or written,
    // or, within a longer sequence, skipped.
    bool Read(bool batch) override;
    bool Write(bool batch) override;
    // Probe (one step of the gauge when it answers): the base count + 1 when
    // the communicator is installed, else 0 (also when the probe failed).
    int ReadCount(bool batch) override;
    int WriteCount(bool batch) override;

private:
    // The count of ReadCount or WriteCount; `probed` tells whether the probe
    // answered.
    int ProbedCount(bool write, bool batch, bool &probed);
    bool Run(bool write, bool batch);
};

// The loop settings grid: when its page alone is read or written, every key
// formula is read or written along with it.
class TDBusesGridsData : public TDGridsData
{
public:
    // The base arguments followed by the formula objects of the main, logic
    // and special keys, in this order (not owned).
    TDBusesGridsData(TMultiGrid *grid, TConnection *link, const QString &title, bool standalone, bool switchKeys,
                     bool exported, const std::vector<int> &rowRecords, const QStringList &colNames,
                     const std::vector<bool> &blockRead, const std::vector<bool> &blockWrite,
                     const std::vector<TColumnReader> &readers, const std::vector<TColumnWriter> &writers,
                     QStringList *verifyRequests, QStringList *verifyData,
                     const std::vector<TFGridsData *> &formulaGrids);
    ~TDBusesGridsData() override;

    static constexpr int FormulaGridCount = 3;
    std::vector<TFGridsData *> FormulaGrids;

    // The base operation, then, when `batch` is false, every formula row in
    // order; false when a table or a formula failed (LastTable names it).
    bool Read(bool batch) override;
    bool Write(bool batch) override;
    // The base count, plus two steps a formula row when `batch` is false.
    int ReadCount(bool batch) override;
    int WriteCount(bool batch) override;

private:
    bool Formulas(bool write);
    int FormulaSteps(bool batch) const;
};
