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

class TConnection;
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
