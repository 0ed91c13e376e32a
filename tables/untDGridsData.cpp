/*
 * Moves one settings grid's cell Tags to and from the panel through the link, one panel table a
 * column. The constructor copies the per-row and per-column settings, trimmed to the grid's size.
 * Read fetches each column with one request or a request per row. Write classifies each column by
 * its block flags and its cells' editability, then writes it whole, reads it back whole, or goes
 * row by row. Every failure goes through Fail, and each handled group advances the gauge once, as
 * ReadCount and WriteCount predict.
 */
#include "tables/untDGridsData.h"

#include <chrono>
#include <stdexcept>
#include <thread>

#include "dialogs/untProgress.h"
#include "grid/Tmultigrid.h"
#include "link/untConnection.h"
#include "platform/CGauge.h"
#include "platform/Exceptions.h"
#include "platform/SysUtils.h"

namespace {

// Keeps the first `count` entries: a source of five with count 3 yields three entries, and a
// source of two throws std::invalid_argument carrying `what`.
template <class T>
std::vector<T> CopyEntries(const std::vector<T> &source, int count, const char *what)
{
    if (static_cast<int>(source.size()) < count)
        throw std::invalid_argument(what);
    return std::vector<T>(source.begin(), source.begin() + count);
}

// The pause before every column of a write.
constexpr auto ColumnPause = std::chrono::milliseconds(10);

} // namespace

TDGridsData::TDGridsData(TMultiGrid *grid, TConnection *link, const QString &title, bool standalone,
                         bool switchKeys, bool exported, const std::vector<int> &rowRecords,
                         const QStringList &colNames, const std::vector<bool> &blockRead,
                         const std::vector<bool> &blockWrite, const std::vector<TColumnReader> &readers,
                         const std::vector<TColumnWriter> &writers, QStringList *verifyRequests,
                         QStringList *verifyData)
    : Grid(grid),
      Rows(grid->RowCount()),
      Cols(grid->ColCount()),
      Standalone(standalone),
      SwitchKeys(switchKeys),
      Exported(exported),
      Title(title),
      Link(link),
      VerifyRequests(verifyRequests),
      VerifyData(verifyData)
{
    RowRecords = CopyEntries(rowRecords, Rows, "row records");
    if (colNames.size() < Cols)
        throw std::invalid_argument("column names");
    ColNames = colNames.mid(0, Cols);
    BlockRead = CopyEntries(blockRead, Cols, "block read flags");
    BlockWrite = CopyEntries(blockWrite, Cols, "block write flags");
    // With no codecs given, every column gets an empty function, which Read, Write and DecodeRow
    // test as false, so they take the default encoding.
    Readers = readers.empty() ? std::vector<TColumnReader>(Cols) : CopyEntries(readers, Cols, "column readers");
    Writers = writers.empty() ? std::vector<TColumnWriter>(Cols) : CopyEntries(writers, Cols, "column writers");
}

TDGridsData::~TDGridsData() = default;

QString TDGridsData::Hex2(int value)
{
    return platform::Hex2(value);
}

QString TDGridsData::EncodeTag(int tag)
{
    // The width grows by two digits for each whole 256: 255 gives 255 / 256 + 1 = 1, so "FF"; 256
    // gives 2, so "0100".
    return platform::IntToHex(tag, 2 * (tag / 256 + 1));
}

void TDGridsData::AdvanceGauge(int count)
{
    if (frmProgress && frmProgress->cggProgress)
        frmProgress->cggProgress->AddProgress(count);
}

bool TDGridsData::Editable(const TMultiCell *cell)
{
    return cell->Enabled() && !cell->ReadOnly();
}

int TDGridsData::ColumnTag(int col) const
{
    return Grid->Column(col)->Tag();
}

TDGridsData::TColumnMode TDGridsData::Classify(int col) const
{
    int editable = 0;
    for (int r = 0; r < Rows; ++r)
        if (Editable(Grid->Cells(col, r)))
            ++editable;
    // The block flags alone do not decide. A block-write column with one locked cell, or a
    // block-read column with one editable cell, falls back to ByRows.
    if (BlockWrite[col] && editable == Rows)
        return TColumnMode::AllEditable;
    if (BlockRead[col] && editable == 0)
        return TColumnMode::AllLocked;
    return TColumnMode::ByRows;
}

bool TDGridsData::Fail(int col)
{
    Link->LastTable = ColumnTag(col);
    return false;
}

bool TDGridsData::IsWritten(int col, int row) const
{
    return col >= 0 && col < Cols && row >= 0 && row < Rows && Editable(Grid->Cells(col, row));
}

bool TDGridsData::ReadBlock(int col)
{
    const int tag = ColumnTag(col);
    // The address is the table code, the first record and the record count, two hex digits each:
    // table 0x21 from record 1 over 8 rows gives "210108".
    const bool ok = Link->Request(Hex2(tag) + Hex2(RowRecords[0]) + Hex2(Rows), false);
    // A failed request, a reply not marked good or a cancel all fail the column.
    if (!ok || !Link->ReplyOk || Link->Aborted)
        return Fail(col);
    const QString data = Link->ReplyData;
    if (Readers[col]) {
        Readers[col](Grid, col, 0, Rows, data);
        return true;
    }
    // One byte a row. A reply that does not cover every row leaves the
    // column as it was and fails as a missing reply would; a byte that is
    // not hexadecimal is a conversion error, raised before any cell changes.
    if (data.size() < 2 * Rows)
        return Fail(col);
    std::vector<int> values(Rows);
    for (int r = 0; r < Rows; ++r) {
        // Row r is the byte at characters 2r and 2r + 1, so row 3 is characters 6 and 7.
        values[r] = platform::HexByteAt(data, 2 * r);
        if (values[r] < 0)
            throw platform::InvalidInteger(QStringLiteral("0x") + data.mid(2 * r, 2));
    }
    for (int r = 0; r < Rows; ++r)
        Grid->Cells(col, r)->SetTag(values[r]);
    return true;
}

bool TDGridsData::ReadRow(int col, int row)
{
    const int tag = ColumnTag(col);
    const bool ok = Link->Request(Hex2(tag) + Hex2(RowRecords[row]) + QStringLiteral("01"), false);
    if (!ok || !Link->ReplyOk || Link->Aborted)
        return Fail(col);
    // A reply without data fails as a missing reply would.
    return DecodeRow(col, row, Link->ReplyData) || Fail(col);
}

bool TDGridsData::DecodeRow(int col, int row, const QString &data)
{
    if (Readers[col]) {
        Readers[col](Grid, col, row, 1, data);
        return true;
    }
    // The whole record as one number.
    if (data.isEmpty())
        return false;
    Grid->Cells(col, row)->SetTag(platform::StrToInt(QStringLiteral("0x") + data));
    return true;
}

bool TDGridsData::WriteAndCheck(int col, const QString &header, const QString &data, bool logged)
{
    // Both lists must exist for the group to be queued. Write passes `logged` only for
    // default-encoded groups, so groups built by a column writer are not queued.
    if (logged && VerifyRequests && VerifyData) {
        VerifyRequests->append(header);
        VerifyData->append(data);
    }
    return Link->WriteVerified(header, data, false, Qt::CaseSensitive) || Fail(col);
}

bool TDGridsData::Read(bool)
{
    // Cleared first so that any early return, by cancel or by failure, leaves the exchange marked
    // unfinished.
    Link->Done = false;
    for (int c = 0; c < Cols; ++c) {
        // A cancel found before a request ends the read with true and Done clear; it is checked
        // before each column and before each row request.
        if (Link->Aborted)
            return true;
        // Columns with table code 0 carry no panel table and are skipped without a request.
        if (ColumnTag(c) == 0 || Rows == 0)
            continue;
        if (BlockRead[c]) {
            if (!ReadBlock(c))
                return false;
            AdvanceGauge();
            continue;
        }
        for (int r = 0; r < Rows; ++r) {
            if (Link->Aborted)
                return true;
            if (!ReadRow(c, r))
                return false;
            AdvanceGauge();
        }
    }
    Link->Done = true;
    return true;
}

bool TDGridsData::Write(bool)
{
    Link->Done = false;
    QString header;
    QString data;
    for (int c = 0; c < Cols; ++c) {
        if (Link->Aborted)
            return true;
        // The pause comes before the tag test, so skipped columns also wait.
        std::this_thread::sleep_for(ColumnPause);
        if (ColumnTag(c) <= 0 || Rows == 0)
            continue;

        const TColumnWriter &writer = Writers[c];
        switch (Classify(c)) {
        case TColumnMode::AllEditable:
            header.clear();
            data.clear();
            if (writer) {
                // If the writer leaves either part empty, the send below is skipped, but the gauge
                // still advances.
                writer(Grid, c, 0, Rows, header, data);
            } else {
                // Tags 5 and 300 encode as "05" and "012C", so the data is "05012C".
                for (int r = 0; r < Rows; ++r)
                    data += EncodeTag(Grid->Cells(c, r)->Tag());
                header = Hex2(ColumnTag(c)) + Hex2(RowRecords[0]) + Hex2(Rows);
            }
            if (!header.isEmpty() && !data.isEmpty() && !WriteAndCheck(c, header, data, !writer))
                return false;
            AdvanceGauge();
            break;
        case TColumnMode::AllLocked:
            // A block-read column with no editable cell is refreshed from the panel instead of
            // being written.
            if (!ReadBlock(c))
                return false;
            AdvanceGauge();
            break;
        case TColumnMode::ByRows:
            for (int r = 0; r < Rows; ++r) {
                if (Link->Aborted)
                    return true;
                if (!Editable(Grid->Cells(c, r))) {
                    // Locked rows are read back and editable rows are written, with one gauge step
                    // each.
                    if (!ReadRow(c, r))
                        return false;
                } else {
                    header.clear();
                    data.clear();
                    if (writer) {
                        writer(Grid, c, r, 1, header, data);
                    } else {
                        data = EncodeTag(Grid->Cells(c, r)->Tag());
                        header = Hex2(ColumnTag(c)) + Hex2(RowRecords[r]) + QStringLiteral("01");
                    }
                    if (!header.isEmpty() && !data.isEmpty() && !WriteAndCheck(c, header, data, !writer))
                        return false;
                }
                AdvanceGauge();
            }
            break;
        }
    }
    Link->Done = true;
    return true;
}

int TDGridsData::ReadCount(bool)
{
    // Starting at -1 gives the less-one count: a title column with tag 0, one block column and one
    // 8-row column give -1 + 1 + 8 = 8.
    int count = -1;
    for (int c = 0; c < Cols; ++c)
        if (ColumnTag(c) != 0)
            count += BlockRead[c] ? 1 : Rows;
    return count;
}

int TDGridsData::WriteCount(bool)
{
    int count = -1;
    for (int c = 0; c < Cols; ++c)
        if (ColumnTag(c) != 0)
            count += Classify(c) == TColumnMode::ByRows ? Rows : 1;
    return count;
}
