#pragma once
// One formula grid of the main window bound to the keys whose formulas it
// shows, one key a row: renders a key's formula into its row and back,
// colours the cells by token, analyses what may stand in a cell, clears the
// error marks of the checks, and reads and writes a row's formula from and to
// the panel (tables 0x37 and 0x38, record = key number) with read-back.
//
// Cell Tags of a formula grid: 0 normally, 1 marked by the syntax check, 2 by
// the argument check; the title cell (column 0) carries the mark of its row.

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class TConnection;
class TKey;
class TMultiGrid;

// The innermost bracket open to the left of an analysed column.
enum TOpenKind : std::uint8_t {
    okNone = 0,    // none: a ")" there is dropped
    okBracket = 1, // "(": its ")" encodes as "8"
    okNot = 2,     // "Not (": "9"
    okMaj = 3,     // "Maj (": "D"
};

// What an analysed column may hold (bit mask).
enum TExpectedBits : std::uint16_t {
    exOperand = 0x0001,    // an argument or a constant
    exBusState = 0x0002,   // a loop state cell (the cell on the left is a loop)
    exKeyState = 0x0004,   // a key state cell (the cell on the left is a key)
    exOpen = 0x0010,       // "("
    exClose = 0x0020,      // ")"
    exOperator = 0x0040,   // "And", "Or", "Xor"
    exNot = 0x0080,        // "Not ("
    exMaj = 0x0100,        // "Maj ("
    exEnd = 0x0200,        // the formula may end here
    exArgsFull = 0x0400,   // the row holds 32 or more arguments
    exTokensFull = 0x0800, // the row holds 64 or more tokens
};

class TFGridsData
{
public:
    // The three arrays hold one entry a grid row and are copied. Every row
    // is rendered from its key, which clears its modified flag.
    TFGridsData(TMultiGrid *grid, TConnection *link, const QString &title, const std::vector<int> &rowRecords,
                const std::vector<bool> &modified, const std::vector<TKey *> &keys, int tokensTable, int argsTable);
    virtual ~TFGridsData();
    TFGridsData(const TFGridsData &) = delete;
    TFGridsData &operator=(const TFGridsData &) = delete;

    TMultiGrid *Grid;           // not owned
    std::vector<TKey *> Keys;   // the key of each row (keys not owned)
    QString Title;              // heading of the grid's table in exports
    int Rows;                   // the grid's row count when constructed
    int Cols;                   // the grid's column count when constructed
    std::vector<int> RowRecords; // panel record of each row = key index + 1
    int TokensTable;            // table of the token strings (0x37)
    int ArgsTable;              // table of the argument strings (0x38)
    std::vector<bool> Modified; // the row was edited and not yet applied
    std::uint8_t OpenKind = okNone; // result of AnalyseContext
    TConnection *Link;          // not owned
    std::uint16_t Expected = 0; // result of AnalyseContext

    // One step of the running exchange's progress bar; set by the main
    // window (each formula read or write takes two steps). May be empty.
    std::function<void()> OnProgressStep;

    // Font colour and alignment of a cell by its text; a state cell also
    // colours the object cell on its left.
    void ColorCell(int col, int row);
    // Clears the error marks of every row, then repaints once.
    void RefreshAll();
    // Clears the row's error marks (when its title is marked) and repaints.
    void RefreshRow(int row);
    // RefreshRow, then empties the row's token cells.
    void ClearRow(int row);

    // Reads the row's formula from the panel into its key and renders it.
    // False on failure, with the failing table in the link's LastTable; the
    // key is then unchanged.
    bool ReadFormula(int row);
    // Writes the row's formula from its key to the panel, each string read
    // back and compared, at most three sends each. A locked row (disabled
    // first cell or the key's FormulaLocked) is read instead.
    bool WriteFormula(int row);

    // What may stand in column col (1 or more) of the row, given the cells
    // on its left: sets Expected and OpenKind.
    void AnalyseContext(int col, int row);

    // Whether a cell text may stand where the last AnalyseContext allows
    // (an empty text: where the formula may end).
    bool Fits(const QString &text) const;

    // The row's cells become its key's token and argument strings. A row
    // the panel cannot hold (an object without its state, more than 64
    // tokens or 32 arguments) is refused: false, the key and the row's flag
    // unchanged.
    bool Encode(int row);
    // The key's strings become the row's cells, cells 1 to 128 at most: the
    // end cell stays empty, where the syntax check marks a formula that is
    // longer than a row holds. An argument that is not hexadecimal raises
    // the conversion error and changes nothing.
    void Decode(int row);

private:
    bool ValidRow(int row) const;
    // Columns that can be addressed: the grid's count, never more than Cols.
    int LastCol() const;
    // The last column a token may take: the one before the end cell.
    int LastTokenCol() const;
    QString CellText(int col, int row) const;
    void SetTitleColor(int row);
    void ClearMarks(int row);
    void Step();
    QString Address(int table, int row) const;
    // One read of table/record; false (LastTable = table) on failure.
    bool ReadRecord(int table, int row, QString &data);
    // Write and read-back of one string; false (LastTable = table) on
    // failure.
    bool WriteRecord(int table, int row, const QString &data, bool hexData);
};
