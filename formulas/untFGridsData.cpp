/*
 * Keeps the formula grid and the keys' stored formulas in step. Each grid row shows one key's
 * formula: the title in column 0, then one cell per token, an argument taking two cells, object
 * then state. Decode turns a key's token and argument strings into the row's cells and colours,
 * and Encode turns the cells back into those strings, refusing rows the panel could not hold.
 * AnalyseContext works out which kinds of cell may stand at a column, and Fits tests a text
 * against that result. ReadFormula and WriteFormula move a row's two records between the key and
 * the panel through the link, calling the progress step after each record.
 */
#include "formulas/untFGridsData.h"

#include <algorithm>
#include <array>

#include "formulas/untFormulaStrings.h"
#include "grid/Tmultigrid.h"
#include "link/untConnection.h"
#include "model/untKey.h"
#include "platform/Colors.h"
#include "platform/Exceptions.h"
#include "platform/SysUtils.h"

namespace {

// Font colour of a state cell by its suffix.
QColor SuffixColor(const QString &text)
{
    using namespace platform;
    // Each state suffix has its own colour; the five .L suffixes share green, and any other text
    // falls to blue.
    if (text == u".ПОЖ")
        return clRed;
    if (text == u".НРМ")
        return clGreen;
    if (text == u".ВНМ")
        return clOlive;
    if (text == u".ВЫКЛ" || text == u".ОТКЛ")
        return clGray;
    if (text == u".ВКЛ")
        return clBlue;
    if (text == u".ОБР")
        return clPurple;
    if (text == u".КЗ")
        return clTeal;
    if (text == u".L1" || text == u".L2" || text == u".L3" || text == u".L4" || text == u".L5")
        return clGreen;
    return clBlue;
}

bool IsConstant(const QString &text)
{
    return text == ctFalse || text == ctTrue;
}

template <class T>
std::vector<T> RowsOf(const std::vector<T> &source, int rows, T fill)
{
    // Copies at most rows entries and pads with fill: 5 entries for 3 rows keep the first 3, 2
    // entries for 3 rows gain one fill value.
    std::vector<T> copy(source.begin(), source.begin() + std::min<std::size_t>(source.size(), rows));
    copy.resize(rows, fill);
    return copy;
}

} // namespace

TFGridsData::TFGridsData(TMultiGrid *grid, TConnection *link, const QString &title, const std::vector<int> &rowRecords,
                         const std::vector<bool> &modified, const std::vector<TKey *> &keys, int tokensTable,
                         int argsTable)
    : Grid(grid)
    , Title(title)
    , Rows(grid ? grid->RowCount() : 0)
    , Cols(grid ? grid->ColCount() : 0)
    , TokensTable(tokensTable)
    , ArgsTable(argsTable)
    , Link(link)
{
    // Every per-row vector must reach Rows; longer ones are cut to Rows below, so the padding
    // never happens here. A null grid gives zero rows and passes.
    if (static_cast<int>(rowRecords.size()) < Rows || static_cast<int>(modified.size()) < Rows ||
        static_cast<int>(keys.size()) < Rows)
        throw platform::Exception(QStringLiteral("Formula grid data: one record, flag and key a row are needed"));
    RowRecords = RowsOf(rowRecords, Rows, 0);
    Modified = RowsOf(modified, Rows, false);
    Keys = RowsOf<TKey *>(keys, Rows, nullptr);
    // Each row is decoded from its key at once, so the grid shows the stored formulas from
    // construction on; an error thrown by Decode leaves the constructor.
    for (int row = 0; row < Rows; ++row)
        Decode(row);
}

TFGridsData::~TFGridsData() = default;

bool TFGridsData::ValidRow(int row) const
{
    // A row is usable only inside both the row count taken at construction and the grid's present
    // count, and only with a key.
    return Grid && row >= 0 && row < Rows && row < Grid->RowCount() && Keys[row] != nullptr;
}

int TFGridsData::LastCol() const
{
    // The smaller of the column count at construction and the present one, so a grid that shrank
    // is not read past its end.
    return Grid ? std::min(Cols, Grid->ColCount()) : 0;
}

int TFGridsData::LastTokenCol() const
{
    // Two columns come off LastCol, the title and one left empty for the end: 20 columns give
    // token cells 1 to 18, further capped by FormulaTokenCells.
    return std::min(LastCol() - 2, FormulaTokenCells);
}

QString TFGridsData::CellText(int col, int row) const
{
    // Cells out of range read as empty, which every scan below takes as the end of the formula.
    if (!Grid || col < 0 || col >= LastCol() || row < 0 || row >= Grid->RowCount())
        return QString();
    return Grid->Cells(col, row)->Text();
}

void TFGridsData::Step()
{
    if (OnProgressStep)
        OnProgressStep();
}

void TFGridsData::SetTitleColor(int row)
{
    if (LastCol() < 1)
        return;
    TMultiCell *title = Grid->Cells(0, row);
    // Blue marks a row changed but not stored; otherwise black means a connected key and grey one
    // that is not.
    if (Modified[row])
        title->SetFontColor(platform::clBlue);
    else
        title->SetFontColor(Keys[row]->Connected ? platform::clBlack : platform::clGray);
}

// ---- look -------------------------------------------------------------------

void TFGridsData::ColorCell(int col, int row)
{
    if (!ValidRow(row) || col < 1 || col >= LastCol())
        return;
    TMultiCell *cell = Grid->Cells(col, row);
    const QString text = cell->Text();
    QColor color = platform::clBlue;
    TAlignmentH alignment = mahCenter;
    // Brackets and constants are navy and operators black; state cells take their suffix colour
    // and lie left, and anything else, objects included, stays blue and centred until a state
    // after it recolours it.
    if (text == ctOpen || text == ctClose || text == ctMajOpen || text == ctNotOpen || IsConstant(text)) {
        color = platform::clNavy;
    } else if (text == ctAnd || text == ctOr || text == ctXor) {
        color = platform::clBlack;
    } else if (IsStateCell(text)) {
        color = SuffixColor(text);
        alignment = mahLeft;
        // Object and state read as one word. The title is no object.
        if (col > 1) {
            // The object cell takes the state's colour and is right-aligned so that the two texts
            // meet.
            TMultiCell *object = Grid->Cells(col - 1, row);
            object->SetFontColor(color);
            object->SetAlignmentH(mahRight);
        }
    }
    cell->SetFontColor(color);
    cell->SetAlignmentH(alignment);
}

void TFGridsData::ClearMarks(int row)
{
    if (LastCol() < 1)
        return;
    TMultiCell *title = Grid->Cells(0, row);
    // A positive tag on the title means the row carries marks; a row without one is left as it is.
    if (title->Tag() <= 0)
        return;
    title->SetTag(0);
    SetTitleColor(row);
    for (int col = 1; col < LastCol(); ++col) {
        TMultiCell *cell = Grid->Cells(col, row);
        if (cell->Tag() > 0) {
            cell->SetTag(0);
            // A marked cell gets the grid's background and its normal colour and alignment back.
            cell->SetBackColor(Grid->BackColor());
            ColorCell(col, row);
        }
    }
}

void TFGridsData::RefreshAll()
{
    for (int row = 0; row < Rows; ++row) {
        if (ValidRow(row))
            ClearMarks(row);
    }
    if (Grid)
        Grid->InvalidateGrid();
}

void TFGridsData::RefreshRow(int row)
{
    if (!ValidRow(row))
        return;
    ClearMarks(row);
    Grid->InvalidateGrid();
}

void TFGridsData::ClearRow(int row)
{
    if (!ValidRow(row))
        return;
    // Marks are cleared first, then every formula cell is emptied; the title in column 0 stays.
    RefreshRow(row);
    for (int col = 1; col < LastCol(); ++col) {
        TMultiCell *cell = Grid->Cells(col, row);
        cell->SetText(QString());
        cell->SetFontColor(platform::clWindowText);
    }
}

// ---- analysis ---------------------------------------------------------------

void TFGridsData::AnalyseContext(int col, int row)
{
    // Both results are reset first, so an invalid row leaves nothing expected.
    Expected = 0;
    OpenKind = okNone;
    if (!ValidRow(row))
        return;
    // col is kept between 1 and LastCol; col equal to LastCol asks about the place after the last
    // cell.
    col = std::clamp(col, 1, std::max(1, LastCol()));

    // Kinds of the open brackets; entry 0 is the bottom and stays okNone.
    std::array<std::uint8_t, FormulaTokenCells + 1> stack{};
    int depth = 0;
    int tokens = 0;
    int args = 0;
    int majOperands = 0;

    // An opening past FormulaTokenCells levels is not recorded, so the stack cannot overflow; its
    // ")" then pops an outer level.
    auto push = [&](std::uint8_t kind) {
        if (depth < FormulaTokenCells)
            stack[++depth] = kind;
    };

    // The cells on the left.
    for (int i = 1; i < col; ++i) {
        const QString text = CellText(i, row);
        if (text.isEmpty())
            break;
        const bool state = IsStateCell(text);
        if (!state)
            ++tokens;
        if (text == ctClose) {
            // A ")" that closes nothing is passed over.
            if (depth > 0) {
                stack[depth] = okNone;
                --depth;
            }
        } else if (text == ctOpen) {
            push(okBracket);
        } else if (text == ctNotOpen) {
            push(okNot);
        } else if (text == ctMajOpen) {
            push(okMaj);
            // A new majority group starts its operand count at zero.
            majOperands = 0;
        } else {
            if (IsObjectCell(text))
                ++args;
            // Inside a majority group each state, which ends an argument, and each constant counts
            // as one operand.
            if (stack[depth] == okMaj && (state || IsConstant(text)))
                ++majOperands;
        }
    }
    // The rest of the row, for the limits.
    for (int i = col; i < LastCol(); ++i) {
        const QString text = CellText(i, row);
        if (text.isEmpty())
            break;
        if (!IsStateCell(text))
            ++tokens;
        if (IsObjectCell(text))
            ++args;
    }

    // The kind of the innermost open bracket, okNone when none is open.
    OpenKind = stack[depth];
    std::uint16_t bits = 0;
    if (args >= MaxFormulaArgs)
        bits |= exArgsFull;
    if (tokens >= MaxFormulaTokens)
        bits |= exTokensFull;

    // Finds the nearest non-empty cell left of col; there is none when the formula starts here.
    int previous = col - 1;
    while (previous > 0 && CellText(previous, row).isEmpty())
        --previous;
    const bool atStart = previous <= 0;
    const bool inMaj = OpenKind == okMaj;
    const QString p = atStart ? QString() : CellText(previous, row);
    const bool endsOperand = !atStart && (p == ctClose || IsStateCell(p) || IsConstant(p));
    const bool opensPlace =
        !atStart && (p == ctOpen || p == ctAnd || p == ctOr || p == ctXor || p == ctNotOpen);

    if (!atStart && IsObjectCell(p)) {
        // An argument is its object and its state: while the previous cell
        // is an object only the state fits, inside a majority group too.
        Expected = bits | (IsBusObjectCell(p) ? exBusState : exKeyState);
        return;
    }
    // An operand may start the formula, follow an opening bracket or an operator, and follow
    // anything inside a majority group, where operands come without operators.
    if (atStart || inMaj || opensPlace)
        bits |= exOperand;
    // Brackets, NOT and majority groups open only at the start or after an opening or an operator
    // outside a majority group.
    if (atStart || (opensPlace && !inMaj))
        bits |= exOpen | exNot | exMaj;
    // Inside a majority group ")" fits after an odd number of operands, after 1 or 3 but not 2;
    // elsewhere it fits after a finished operand while a bracket is open.
    if (inMaj ? (majOperands % 2 == 1) : (endsOperand && OpenKind != okNone))
        bits |= exClose;
    // Operators follow a finished operand outside majority groups; the formula may end there only
    // with no bracket open. The limit bits are for callers, since Fits does not test them.
    if (endsOperand && !inMaj && !atStart) {
        bits |= exOperator;
        if (depth == 0)
            bits |= exEnd;
    }
    Expected = bits;
}

bool TFGridsData::Fits(const QString &text) const
{
    // True when text is of a kind Expected allows; an empty text fits only where the formula may
    // end.
    const std::uint16_t ex = Expected;
    if ((ex & exOperand) && (IsObjectCell(text) || IsConstant(text)))
        return true;
    if ((ex & (exBusState | exKeyState)) && IsStateCell(text))
        return true;
    if ((ex & exOpen) && text == ctOpen)
        return true;
    if ((ex & exClose) && text == ctClose)
        return true;
    if ((ex & exOperator) && (text == ctAnd || text == ctOr || text == ctXor))
        return true;
    if ((ex & exNot) && text == ctNotOpen)
        return true;
    if ((ex & exMaj) && text == ctMajOpen)
        return true;
    return (ex & exEnd) && text.isEmpty();
}

// ---- the two forms ----------------------------------------------------------

bool TFGridsData::Encode(int row)
{
    if (!ValidRow(row))
        return false;
    QString tokens;
    QString args;
    // Cells are read left to right up to the first empty one.
    for (int col = 1; col < LastCol(); ++col) {
        const QString text = CellText(col, row);
        if (text.isEmpty())
            break;
        if (IsObjectCell(text)) {
            // The panel knows no argument without a state of its kind.
            const QString state = CellText(col + 1, row);
            // A code below zero means the next cell holds no state of the object's kind; the row
            // is then not stored.
            const int code = IsKeyObjectCell(text) ? KeySuffixCode(state) : BusSuffixCode(state);
            if (code < 0)
                return false;
            tokens += ftArg;
            args += ArgText(code, ObjectNumber(text));
            // The state cell has been used with its object and is skipped.
            ++col;
        } else if (text == ctClose) {
            // The token for ")" depends on what it closes, found by analysing the context at its
            // column; a ")" that closes nothing adds no token.
            AnalyseContext(col, row);
            if (OpenKind == okBracket)
                tokens += ftClose;
            else if (OpenKind == okNot)
                tokens += ftNotClose;
            else if (OpenKind == okMaj)
                tokens += ftMaj;
        } else if (text == ctOpen) {
            tokens += ftOpen;
        } else if (text == ctNotOpen) {
            tokens += ftNotOpen;
        } else if (text == ctMajOpen) {
            tokens += ftMaj;
        } else if (text == ctAnd) {
            tokens += ftAnd;
        } else if (text == ctOr) {
            tokens += ftOr;
        } else if (text == ctXor) {
            tokens += ftXor;
        } else if (IsConstant(text)) {
            // Constants are stored as their cell text.
            tokens += text;
        }
        // Any other text is no token and never reaches the token string.
    }
    // Nothing longer than the panel holds is stored, and nothing is cut.
    if (tokens.size() > MaxFormulaTokens || args.size() > MaxArgsLength)
        return false;
    // The end token is added after the length check, so it does not count against
    // MaxFormulaTokens.
    tokens += ftEnd;
    TKey *key = Keys[row];
    key->Tokens = tokens;
    key->Args = args;
    // The key now holds the row, so the row is no longer marked as changed.
    Modified[row] = false;
    SetTitleColor(row);
    return true;
}

void TFGridsData::Decode(int row)
{
    if (!ValidRow(row))
        return;
    TKey *key = Keys[row];
    const QString tokens = CutTokens(key->Tokens);
    const int argCount = ArgTokenCount(tokens);
    // Every argument is read before anything changes: a damaged argument
    // raises the conversion error and leaves the key and the row as they are.
    std::vector<std::pair<int, int>> arguments;
    arguments.reserve(argCount);
    for (int i = 0; i < argCount; ++i)
        arguments.emplace_back(ArgByte(key->Args, i * ArgTextLength), ArgByte(key->Args, i * ArgTextLength + 2));

    key->Tokens = tokens;
    // The row is emptied before it is filled again.
    ClearRow(row);

    // A formula longer than the row stops at its last token cell; the end
    // cell stays empty for the syntax check to mark.
    const int lastCol = LastTokenCol();
    auto show = [&](int col, const QString &text) {
        if (col <= lastCol)
            Grid->Cells(col, row)->SetText(text);
    };
    // c is the current column; an argument moves it on by two, object then state.
    int c = 0;
    int arg = 0;
    bool majorityOpen = false;
    for (const QChar ch : tokens) {
        if (ch == ftEnd)
            break;
        ++c;
        if (ch == ftArg) {
            const auto [code, number] = arguments[arg++];
            show(c, ObjectText(code, number));
            ++c;
            show(c, ArgSuffix(code));
        } else if (ch == ftMaj) {
            // The same character opens and closes a majority group, so the second argument
            // alternates: true at the first occurrence, false at the next, and so on.
            show(c, TokenCellText(ch, !majorityOpen));
            majorityOpen = !majorityOpen;
        } else {
            // Characters that are no tokens leave their cell empty.
            show(c, TokenCellText(ch));
        }
        // Cells past the last token column hold nothing and are not coloured.
        if (c <= lastCol)
            ColorCell(c, row);
    }
    // key->Args is rebuilt for the argument count the tokens use, and the row is marked as
    // unchanged.
    key->Args = CutArgs(key->Args, argCount);
    Modified[row] = false;
    SetTitleColor(row);
}

// ---- panel ------------------------------------------------------------------

QString TFGridsData::Address(int table, int row) const
{
    // The address joins three two-digit hex fields: the table, the row's record number and the
    // record count, each cut to its low byte.
    return platform::Hex2(table & 0xFF) + platform::Hex2(RowRecords[row] & 0xFF) + platform::Hex2(FormulaRecordCount);
}

bool TFGridsData::ReadRecord(int table, int row, QString &data)
{
    const bool ok = Link->Request(Address(table, row), false);
    // A failed or aborted request records its table in LastTable; Aborted is what the progress
    // window's cancel sets.
    if (!ok || Link->Aborted) {
        Link->LastTable = table;
        return false;
    }
    data = Link->ReplyData;
    return true;
}

bool TFGridsData::WriteRecord(int table, int row, const QString &data, bool hexData)
{
    // Token characters are upper case; argument digits may come back in
    // either case.
    if (Link->WriteVerified(Address(table, row), data, false, hexData ? Qt::CaseInsensitive : Qt::CaseSensitive))
        return true;
    // A write that fails its check records its table for the caller.
    Link->LastTable = table;
    return false;
}

bool TFGridsData::ReadFormula(int row)
{
    if (!Link || !ValidRow(row))
        return false;
    // Done stays false until both records are read and decoded; every early return leaves it
    // false.
    Link->Done = false;
    QString tokens;
    if (!ReadRecord(TokensTable, row, tokens))
        return false;
    // One progress step after each record.
    Step();
    QString args;
    if (!ReadRecord(ArgsTable, row, args))
        return false;

    // The key takes the formula only when both records were read and fit
    // together: a damaged argument record leaves the key and the row as
    // they were.
    TKey *key = Keys[row];
    const QString oldTokens = key->Tokens;
    const QString oldArgs = key->Args;
    key->Tokens = tokens;
    key->Args = args;
    try {
        Decode(row);
    } catch (const platform::EConvertError &) {
        key->Tokens = oldTokens;
        key->Args = oldArgs;
        // The argument table is named as the record at fault.
        Link->LastTable = ArgsTable;
        return false;
    }
    Step();
    Link->Done = true;
    return true;
}

bool TFGridsData::WriteFormula(int row)
{
    if (!Link || !ValidRow(row))
        return false;
    Link->Done = false;
    TKey *key = Keys[row];
    // A row whose first formula cell is disabled, or a locked key, is not written; the panel's
    // formula is read back into the row instead.
    const bool disabled = LastCol() > 1 && !Grid->Cells(1, row)->Enabled();
    if (disabled || key->FormulaLocked)
        return ReadFormula(row);

    if (!WriteRecord(TokensTable, row, key->Tokens, false))
        return false;
    Step();
    // An empty argument string writes no argument record, but the step is still taken, so each row
    // counts two steps.
    if (!key->Args.isEmpty() && !WriteRecord(ArgsTable, row, key->Args, true))
        return false;
    Step();
    Link->Done = true;
    return true;
}
