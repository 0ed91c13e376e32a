// The column codecs of the settings grids: the readers and writers of the
// columns whose panel tables do not hold one byte a cell. The device-table
// objects call them with the grid, the column, the first row, the number of
// rows and the reply's data part (readers) or the write's address and data
// to fill (writers). The record of a row is the one the grid's own
// device-table object gives it.
//
// A reply the panel should never give (too short, not hexadecimal, not the
// digits a field holds) raises the conversion error before any cell changes;
// a cell value that does not fit its panel field raises it before anything
// is written.
#include "app/untMain.h"

#include <vector>

#include "texts/untMainTexts.h"
#include "texts/untPanelText.h"
#include "grid/Tmultigrid.h"
#include "platform/Cp1251.h"
#include "platform/Exceptions.h"
#include "platform/SysUtils.h"
#include "tables/untDGridsData.h"

namespace {

using platform::Hex2;
using platform::TwoDigits;

// Byte i of a reply (digits 2i and 2i + 1), read as hexadecimal; the
// conversion error when it is missing.
int ReplyByte(const QString &reply, int i)
{
    const int value = platform::DataByte(reply, i);
    if (value < 0)
        throw platform::InvalidInteger(QStringLiteral("0x") + reply.mid(2 * i, 2));
    return value;
}

// Bytes 0 to count - 1 of a reply, all read before any is used.
std::vector<int> ReplyBytes(const QString &reply, int count)
{
    std::vector<int> bytes;
    for (int i = 0; i < count; ++i)
        bytes.push_back(ReplyByte(reply, i));
    return bytes;
}

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool AllDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (!IsDigit(c))
            return false;
    return true;
}

// A whole text of decimal digits as a number.
int DecimalNumber(const QString &text)
{
    if (!AllDigits(text))
        throw platform::InvalidInteger(text);
    return platform::StrToInt(text);
}

// Byte i of a reply read as a decimal number (a BCD byte).
int DecimalByte(const QString &reply, int i)
{
    const QString pair = reply.mid(2 * i, 2);
    if (pair.size() != 2)
        throw platform::InvalidInteger(pair);
    return DecimalNumber(pair);
}

// The characters of a reply's byte i, when they are two decimal digits.
bool DigitPair(const QString &reply, int i, QString &pair)
{
    pair = reply.mid(2 * i, 2);
    return pair.size() == 2 && AllDigits(pair);
}

// A value as exactly `digits` upper-case hexadecimal digits; a value that
// does not fit them is refused.
QString FixedHex(int value, int digits)
{
    if (value < 0 || value >= (1 << (4 * digits)))
        throw platform::InvalidInteger(platform::IntToStr(value));
    return platform::IntToHex(value, digits);
}

// Characters `first` and `first + 1` (counting from 0) of a text, when both
// are decimal digits.
bool TextDigits(const QString &text, int first, QString &digits)
{
    digits = text.mid(first, 2);
    return digits.size() == 2 && AllDigits(digits);
}

int ColumnTable(TMultiGrid *grid, int col)
{
    return grid->Column(col)->Tag();
}

// The Tag of a key's connection cell as the installer set it: the panel's
// disconnected bit of the key's state byte (KeyDisconnectedBit when the
// output is disconnected, 0 when connected), except for an output the
// program itself left off in a failed write, which the panel held connected
// before that write.
int InstalledDisconnectedBit(const TKeySet &leftOff, int key, int state)
{
    const bool programLeftItOff = key >= 0 && key < KeyCount && leftOff[key];
    return programLeftItOff ? 0 : state & KeyDisconnectedBit;
}

} // namespace

int TfrmMain::CodecRecord(TMultiGrid *grid, int row) const
{
    const TDGridsData *table = GridsData.Table(TGridsDataList::FormulaCount + grid->Tag());
    if (!table || row < 0 || row >= static_cast<int>(table->RowRecords.size()))
        throw platform::ListIndexOutOfBounds(row);
    return table->RowRecords[row];
}

void TfrmMain::LogVerifiedWrite(const QString &header, const QString &data)
{
    if (VerifyRequests && VerifyData) {
        VerifyRequests->append(header);
        VerifyData->append(data);
    }
}

// ---- Loop type -----------------------------------------------------------------

void TfrmMain::ReadBusTypeColumn(TMultiGrid *grid, int col, int row, int count, const QString &reply)
{
    const std::vector<int> bytes = ReplyBytes(reply, count);
    for (int i = 0; i < count; ++i)
        grid->Cells(col, row + i)->SetTag(bytes[i] & 0x30);
}

void TfrmMain::WriteBusTypeColumn(TMultiGrid *grid, int col, int row, int count, QString &header, QString &data)
{
    QString bytes;
    for (int i = 0; i < count; ++i)
        bytes += FixedHex(grid->Cells(col, row + i)->Tag(), 2);
    header = Hex2(ColumnTable(grid, col)) + Hex2(CodecRecord(grid, row)) + Hex2(count);
    data = bytes;
}

// ---- Text identifiers ----------------------------------------------------------

void TfrmMain::ReadTextColumn(TMultiGrid *grid, int col, int row, int, const QString &reply)
{
    // Only the text: the cell's Tag, and with it the model's name, stay.
    grid->Cells(col, row)->SetText(LcdCodesToText(reply));
}

void TfrmMain::WriteTextColumn(TMultiGrid *grid, int col, int row, int count, QString &header, QString &data)
{
    data = TextToLcdCodes(grid->Cells(col, row)->Text());
    header = Hex2(ColumnTable(grid, col)) + Hex2(CodecRecord(grid, row)) + Hex2(count);
    LogVerifiedWrite(header, data);
}

// ---- Loop enable ---------------------------------------------------------------

void TfrmMain::ReadBusEnableColumn(TMultiGrid *grid, int col, int row, int count, const QString &reply)
{
    const std::vector<int> bytes = ReplyBytes(reply, count);
    for (int i = 0; i < count; ++i)
        grid->Cells(col, row + i)->SetTag((bytes[i] & 0x80) ? 128 : 64);
}

void TfrmMain::WriteBusEnableColumn(TMultiGrid *grid, int col, int row, int, QString &header, QString &data)
{
    // Switching a loop on or off is a command, not a write of its table.
    const int command = grid->Cells(col, row)->Tag() == 128 ? ccBusOn : ccBusOff;
    header = Hex2(tcCommands) + QStringLiteral("0101");
    data = Hex2(command) + Hex2(CodecRecord(grid, row)) + QStringLiteral("01");
}

// ---- Key output connection -----------------------------------------------------

void TfrmMain::ReadKeyConnectColumn(TMultiGrid *grid, int col, int row, int count, const QString &reply)
{
    const std::vector<int> bytes = ReplyBytes(reply, count);
    // A write reads the locked cells back after it has switched the outputs
    // off: the panel then reports every key disconnected, which is not the
    // key's connection. A write never changes the connections.
    if (Writing)
        return;
    // An output the program itself left off in a failed write is shown as
    // the panel held it before that write, so that the next write switches
    // it on: the panel's present state is not the installer's setting.
    for (int i = 0; i < count; ++i)
        grid->Cells(col, row + i)->SetTag(InstalledDisconnectedBit(KeysLeftOff.All(), CodecRecord(grid, row + i) - 1, bytes[i]));
}

void TfrmMain::SkipWriteColumn(TMultiGrid *, int, int, int, QString &header, QString &data)
{
    // The connections reach the panel through the commands that switch the
    // connected keys on after a write.
    header.clear();
    data.clear();
}

// ---- Passwords -----------------------------------------------------------------

void TfrmMain::ReadPasswordColumn(TMultiGrid *grid, int col, int row, int, const QString &reply)
{
    const int digits = DecimalByte(reply, 0);
    QString password;
    for (int i = 1; i <= digits; ++i) {
        const int code = ReplyByte(reply, i);
        if (code < 0x30 || code > 0x39)
            throw platform::InvalidInteger(QStringLiteral("0x") + reply.mid(2 * i, 2));
        password += QChar(code);
    }
    grid->Cells(col, row)->SetText(password);
}

void TfrmMain::WritePasswordColumn(TMultiGrid *grid, int col, int row, int, QString &header, QString &data)
{
    const QString password = grid->Cells(col, row)->Text();
    QString bytes = FixedHex(static_cast<int>(password.size()), 2);
    for (const QChar c : password) {
        if (!IsDigit(c))
            throw platform::InvalidInteger(QString(c));
        bytes += Hex2(c.unicode());
    }
    data = bytes;
    header = Hex2(tcPasswords) + Hex2(row + 1) + QStringLiteral("01");
    LogVerifiedWrite(header, data);
}

// ---- Communicator settings -----------------------------------------------------

void TfrmMain::ReadRM6SettingsColumn(TMultiGrid *grid, int col, int row, int, const QString &reply)
{
    TMultiCell *cell = grid->Cells(col, row);
    switch (row) {
    case 0: {
        // The phone number up to its "#" or the end of the reply.
        QString number;
        for (int i = 0; 2 * i + 1 < reply.size(); ++i) {
            const int code = ReplyByte(reply, i);
            if (code == 0x23)
                break;
            number += platform::FromCp1251(static_cast<unsigned char>(code));
        }
        cell->SetText(number);
        break;
    }
    case 1:
    case 2:
        // The protocol index; the object code.
        cell->SetTag(platform::StrToInt(QStringLiteral("0x") + reply));
        break;
    case 3: {
        // The next test message's time: hours and minutes, BCD.
        const int hours = DecimalByte(reply, 0);
        const int minutes = DecimalByte(reply, 1);
        cell->SetText(TwoDigits(hours) + QLatin1Char(':') + TwoDigits(minutes));
        break;
    }
    case 4:
        // The test interval in hours, BCD.
        cell->SetTag(DecimalNumber(reply));
        break;
    default:
        break;
    }
}

void TfrmMain::WriteRM6SettingsColumn(TMultiGrid *grid, int col, int row, int, QString &header, QString &data)
{
    const TMultiCell *cell = grid->Cells(col, row);
    QString bytes;
    switch (row) {
    case 0:
        for (const QChar c : cell->Text()) {
            unsigned char code = 0;
            if (!platform::ToCp1251(c, code))
                code = '?';
            bytes += Hex2(code);
        }
        bytes += QStringLiteral("23");
        break;
    case 1:
        bytes = FixedHex(cell->Tag(), 2);
        break;
    case 2:
        bytes = FixedHex(cell->Tag(), 4);
        break;
    case 3: {
        // "чч:мм": the digits travel as they stand, as BCD.
        const QString text = cell->Text();
        QString hours;
        QString minutes;
        if (!TextDigits(text, 0, hours) || !TextDigits(text, 3, minutes))
            throw platform::InvalidTime(text);
        bytes = hours + minutes;
        break;
    }
    case 4: {
        const int hours = cell->Tag();
        if (hours < 0 || hours > 99)
            throw platform::InvalidInteger(platform::IntToStr(hours));
        bytes = TwoDigits(hours);
        break;
    }
    default:
        break;
    }
    data = bytes;
    header = Hex2(ColumnTable(grid, col)) + Hex2(CodecRecord(grid, row)) + QStringLiteral("01");
    if (!data.isEmpty())
        LogVerifiedWrite(header, data);
}

void TfrmMain::WriteRM6EventsColumn(TMultiGrid *grid, int col, int row, int, QString &header, QString &data)
{
    data = FixedHex(grid->Cells(col, row)->Tag(), 4);
    header = Hex2(tcRM6Events1) + Hex2(CodecRecord(grid, row)) + QStringLiteral("01");
    LogVerifiedWrite(header, data);
}

// ---- Panel clock ---------------------------------------------------------------

void TfrmMain::ReadTimeDateColumn(TMultiGrid *grid, int col, int row, int, const QString &reply)
{
    QString first;
    QString second;
    QString third;
    if (row == 0) {
        // Minutes, then hours.
        const bool minutesOk = DigitPair(reply, 0, first);
        const bool ok = DigitPair(reply, 1, second) && minutesOk;
        const QString text = second + platform::TimeSeparator() + first;
        if (!ok)
            throw platform::InvalidTime(text);
        grid->Cells(col, 0)->SetText(text);
    } else if (row == 1) {
        // Day, month, year within the century.
        const bool dayOk = DigitPair(reply, 0, first);
        const bool monthOk = DigitPair(reply, 1, second);
        const bool ok = DigitPair(reply, 2, third) && dayOk && monthOk;
        const QChar separator = platform::DateSeparator();
        const QString text = first + separator + second + separator + QStringLiteral("20") + third;
        if (!ok)
            throw platform::InvalidDate(text);
        grid->Cells(col, 1)->SetText(text);
    }
}

void TfrmMain::WriteTimeDateColumn(TMultiGrid *grid, int col, int row, int, QString &header, QString &data)
{
    const QString text = grid->Cells(col, row)->Text();
    QString first;
    QString second;
    QString third;
    QString bytes;
    if (row == 0) {
        // "hh:nn" goes as minutes, then hours.
        if (!TextDigits(text, 0, first) || !TextDigits(text, 3, second))
            throw platform::InvalidTime(text);
        bytes = second + first;
    } else if (row == 1) {
        // "dd/mm/yyyy" goes as day, month and the year's last two digits.
        if (!TextDigits(text, 0, first) || !TextDigits(text, 3, second) || !TextDigits(text, 8, third))
            throw platform::InvalidDate(text);
        bytes = first + second + third;
    }
    data = bytes;
    header = bytes.isEmpty() ? QString()
                             : Hex2(tcTimeDate) + Hex2(CodecRecord(grid, row)) + QStringLiteral("01");
}
