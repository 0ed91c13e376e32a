// Configuration files (".d4c"): a sequence of text records, each with its
// length and a check word, in sections introduced by one-letter records.
//
// Saving writes the whole file beside the target and puts it in place only
// when every record has been written, so a failed save leaves the old file
// as it was. Opening reads and checks the whole file before anything is
// applied; a sound file is then replayed cell by cell through the grids' own
// edit handlers, so that every value passes the checks of a user's edit.
#include "app/untMain.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QtEndian>
#include <limits>
#include <vector>

#include "app/FormBuilder.h"
#include "formulas/untFGridsData.h"
#include "formulas/untFormulaStrings.h"
#include "grid/Tmultigrid.h"
#include "link/untConnection.h"
#include "model/untFormulaCodes.h"
#include "model/untKey.h"
#include "model/untZulen.h"
#include "platform/Application.h"
#include "platform/Cp1251.h"
#include "platform/Exceptions.h"
#include "platform/FlagScope.h"
#include "platform/LimitedTextEdit.h"
#include "platform/SysUtils.h"
#include "platform/UiHooks.h"
#include "tables/untDGridsData.h"

namespace {

const QString FileMagic = QStringLiteral("ZULEN 1/8 D4 Configuration File");
const QString FileFormatVersion = QStringLiteral("01");
const QString FileFilter = QStringLiteral("Файл конфигурации (*.d4c)");
const QString FileSuffix = QStringLiteral("d4c");

const QString MsgCannotSave = QStringLiteral("Не возможно сохранить файл");
const QString MsgCannotOpen = QStringLiteral("Не возможно открыть файл");
const QString MsgNotConfigFile = QStringLiteral("Данный файл не является файлом конфигурации ЗУЛЕН 1/8 Д4");
const QString MsgDamaged = QStringLiteral("Файл поврежден");

// The record buffer: the characters and the closing zero byte.
constexpr int MaxRecordLength = TfrmMain::MaxFileRecordText + 1;
// Far more than any configuration needs; a bigger file is not read.
constexpr qint64 MaxFileSize = 16 * 1024 * 1024;

constexpr int SettingsGridCount = 10;   // settings grids: Tags 0 to 9
constexpr int FileKeyCount = 26;
constexpr int LoopTypeColumn = 4;       // of mgdBusesSettings

// Byte 0x98 has no character in Windows-1251, and a zero byte ends a text:
// neither may stand inside a record's text.
bool IsTextByte(unsigned char byte)
{
    return byte != 0 && byte != 0x98;
}

// The check word: the bytes as signed characters, sign-extended and XORed.
qint32 CheckWord(const char *bytes, qsizetype count)
{
    qint32 check = 0;
    for (qsizetype i = 0; i < count; ++i)
        check ^= static_cast<qint32>(static_cast<signed char>(bytes[i]));
    return check;
}

enum class TRecordRead { Ok, Malformed, Damaged };

// One record. Malformed: the length is outside the format or the file ends
// inside the record. Damaged: the text or its check word is wrong.
TRecordRead ReadRecord(QString &text, QIODevice &file)
{
    char word[4];
    if (file.read(word, 4) != 4)
        return TRecordRead::Malformed;
    const qint32 length = qFromLittleEndian<qint32>(word);
    if (length < 1 || length > MaxRecordLength)
        return TRecordRead::Malformed;
    char bytes[MaxRecordLength];
    if (file.read(bytes, length) != length || file.read(word, 4) != 4)
        return TRecordRead::Malformed;
    const qsizetype count = length - 1;
    if (bytes[count] != 0)
        return TRecordRead::Damaged;
    for (qsizetype i = 0; i < count; ++i)
        if (!IsTextByte(static_cast<unsigned char>(bytes[i])))
            return TRecordRead::Damaged;
    if (CheckWord(bytes, count) != qFromLittleEndian<qint32>(word))
        return TRecordRead::Damaged;
    text = platform::FromCp1251(QByteArray::fromRawData(bytes, count));
    return TRecordRead::Ok;
}

// A number record: hexadecimal digits of either case, at most eight, that
// fit an int.
bool ParseNumber(const QString &text, int &value)
{
    if (text.isEmpty() || text.size() > 8)
        return false;
    qint64 result = 0;
    for (const QChar c : text) {
        const int digit = platform::HexDigitValue(c);
        if (digit < 0)
            return false;
        result = result * 16 + digit;
    }
    if (result > std::numeric_limits<int>::max())
        return false;
    value = static_cast<int>(result);
    return true;
}

bool IsHexText(const QString &text)
{
    for (const QChar c : text)
        if (platform::HexDigitValue(c) < 0)
            return false;
    return true;
}

using platform::Hex2;

// One section of a file, as read and checked, before it is applied.
struct TFileSection
{
    QChar Tag;
    QStringList Texts;      // C: port, speed; P: bits; I: dates, name, text;
                            // T: description; F: tokens, args
    int Number = 0;         // D: the grid's Tag; F: the key index
    bool Ignored = false;   // D of a grid that files do not hold
    struct TColumn
    {
        int Index = 0;
        QStringList Rows;
    };
    std::vector<TColumn> Columns;   // D
};

enum class TFileFault { None, NotConfigFile, Damaged };

// Reads and checks a whole file; sections are kept only when the file is
// sound to its end record.
class TFileReader
{
public:
    TFileReader(TfrmMain &window, QIODevice &file)
        : FWindow(window)
        , FFile(file)
    {
    }

    TFileFault Read(std::vector<TFileSection> &sections)
    {
        QString text;
        switch (ReadRecord(text, FFile)) {
        case TRecordRead::Malformed:
            return TFileFault::NotConfigFile;
        case TRecordRead::Damaged:
            return TFileFault::Damaged;
        case TRecordRead::Ok:
            break;
        }
        if (text != FileMagic)
            return TFileFault::NotConfigFile;
        if (!Next(text))   // the format version: read, its value not used
            return TFileFault::Damaged;

        for (;;) {
            if (!Next(text) || text.size() != 1)
                return TFileFault::Damaged;
            const QChar tag = text.at(0);
            if (tag == QLatin1Char('E'))
                return TFileFault::None;
            TFileSection section;
            section.Tag = tag;
            bool sound = false;
            switch (tag.unicode()) {
            case 'C': sound = Texts(section, 2); break;
            case 'P': sound = Texts(section, 1) && Permissions(section.Texts.at(0)); break;
            case 'I': sound = Texts(section, 3); break;
            case 'T': sound = Texts(section, 1); break;
            case 'D': sound = Grid(section); break;
            case 'F': sound = Formula(section); break;
            default: break;
            }
            if (!sound)
                return TFileFault::Damaged;
            if (!section.Ignored)
                sections.push_back(std::move(section));
        }
    }

private:
    bool Next(QString &text) { return ReadRecord(text, FFile) == TRecordRead::Ok; }

    bool Number(int &value)
    {
        QString text;
        return Next(text) && ParseNumber(text, value);
    }

    bool Texts(TFileSection &section, int count)
    {
        QString text;
        for (int i = 0; i < count; ++i) {
            if (!Next(text))
                return false;
            section.Texts << text;
        }
        return true;
    }

    // One bit for every permission cell, as hexadecimal digits: the whole
    // record, no more and no less.
    bool Permissions(const QString &bits) const
    {
        int cells = 0;
        for (const TMultiGrid *grid : FWindow.PermissionGrids)
            if (grid)
                cells += grid->RowCount() * (grid->ColCount() - grid->FixedCols());
        return IsHexText(bits) && bits.size() == (cells + 7) / 8 * 2;
    }

    bool Grid(TFileSection &section)
    {
        int columns = 0;
        int rows = 0;
        if (!Number(section.Number) || !Number(columns) || !Number(rows))
            return false;
        if (section.Number >= SettingsGridCount)
            return false;
        const TDGridsData *table = FWindow.GridsData.Table(TGridsDataList::FormulaCount + section.Number);
        const TMultiGrid *grid = table ? table->Grid : nullptr;
        if (!grid)
            return false;
        // The communicator, clock and access grids never travel in files:
        // their sections are read and dropped.
        section.Ignored = table->Standalone;
        if (!section.Ignored && rows > grid->RowCount())
            return false;
        for (int c = 0; c < columns; ++c) {
            TFileSection::TColumn column;
            if (!Number(column.Index))
                return false;
            // Only the columns that hold panel data: never the row titles.
            if (!section.Ignored
                && (column.Index >= grid->ColCount() || grid->Column(column.Index)->Tag() == 0))
                return false;
            QString text;
            for (int r = 0; r < rows; ++r) {
                if (!Next(text))
                    return false;
                if (!section.Ignored)
                    column.Rows << text;
            }
            if (!section.Ignored)
                section.Columns.push_back(std::move(column));
        }
        return true;
    }

    bool Formula(TFileSection &section)
    {
        if (!Number(section.Number) || section.Number >= FileKeyCount || !Texts(section, 2))
            return false;
        // The formula must render: its arguments are hexadecimal.
        try {
            const QString &args = section.Texts.at(1);
            int offset = 0;
            for (const QChar c : CutTokens(section.Texts.at(0))) {
                if (c == ftEnd)
                    break;
                if (c == ftArg) {
                    ArgByte(args, offset);
                    ArgByte(args, offset + 2);
                    offset += ArgTextLength;
                }
            }
        } catch (const platform::Exception &) {
            return false;
        }
        return true;
    }

    TfrmMain &FWindow;
    QIODevice &FFile;
};

// Selects the combo box's item of this text (fires no change event) and
// checks the matching item of its menu. False when there is no such item.
bool SelectItem(QComboBox *combo, QActionGroup *menu, const QString &text)
{
    const int index = combo->findText(text);
    if (index < 0)
        return false;
    {
        const QSignalBlocker blocker(combo);
        combo->setCurrentIndex(index);
    }
    if (menu)
        for (QAction *item : menu->actions())
            if (item->text() == combo->currentText())
                item->setChecked(true);
    return true;
}

// The description as the memo takes it: line breaks of any kind.
QString MemoText(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QString FullFileName(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

} // namespace

void TfrmMain::BuildFileControls()
{
    gbxGeneral = form::Named(new QGroupBox(QStringLiteral(" Общие параметры "), tabshtMain), "gbxGeneral");
    gbxGeneral->setGeometry(8, 340, 250, 128);
    lblFile = form::MakeLabel(gbxGeneral, "lblFile", QStringLiteral("Новый файл конфигурации"), 10, 22, 230, 96);
    lblFile->setToolTip(lblFile->text());
    lblFile->setTextFormat(Qt::PlainText);   // a file name is never markup
    lblFile->setWordWrap(true);
    lblFile->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    BindHandler(btnOpen, &QPushButton::clicked, &TfrmMain::btnOpenClick);
    BindHandler(mnuConfig_Open, &QAction::triggered, &TfrmMain::btnOpenClick);
    BindHandler(btnSave, &QPushButton::clicked, &TfrmMain::btnSaveClick);
    BindHandler(mnuConfig_Save, &QAction::triggered, &TfrmMain::btnSaveClick);
}

// ---- Records -------------------------------------------------------------------

bool TfrmMain::WriteFileString(const QString &text, QIODevice &file)
{
    if (text.size() > MaxFileRecordText)
        return false;
    QByteArray record(4 + text.size() + 1 + 4, '\0');
    char *bytes = record.data() + 4;
    for (qsizetype i = 0; i < text.size(); ++i) {
        unsigned char byte = 0;
        if (!platform::ToCp1251(text.at(i), byte) || !IsTextByte(byte))
            return false;
        bytes[i] = static_cast<char>(byte);
    }
    qToLittleEndian<qint32>(static_cast<qint32>(text.size() + 1), record.data());
    qToLittleEndian<qint32>(CheckWord(bytes, text.size()), record.data() + 4 + text.size() + 1);
    return file.write(record) == record.size();
}

bool TfrmMain::ReadFileString(QString &text, QIODevice &file)
{
    return ReadRecord(text, file) == TRecordRead::Ok;
}

// ---- Saving -----------------------------------------------------------------------

void TfrmMain::btnSaveClick(QObject *)
{
    platform::TFileDialogRequest request;
    request.Kind = platform::TFileDialogKind::Save;
    request.Title = QStringLiteral("Сохранить конфигурацию");
    request.Filter = FileFilter;
    request.DefaultSuffix = FileSuffix;
    const QString path = platform::ChooseFile(this, request);
    if (path.isEmpty())
        return;

    // Until the file is in place the save counts as failed.
    SaveFailed = true;
    const TConfigID previousID = ConfigID;

    QSaveFile file(path);
    bool written = false;
    try {
        if (file.open(QIODevice::WriteOnly)) {
            auto put = [&file](const QString &text) { return WriteFileString(text, file); };
            written = put(FileMagic) && put(FileFormatVersion);
            written = written && put(QStringLiteral("C")) && put(cbxComPort->currentText())
                      && put(cbxBaudrate->currentText());
            written = written && put(QStringLiteral("P")) && put(PackPermissions());

            StampConfigIDSave(path, QDateTime::currentDateTime());
            QString dates;
            for (const QString &field : ConfigID.Dates)
                dates += field;
            written = written && put(QStringLiteral("I")) && put(dates) && put(ConfigID.FileName)
                      && put(ConfigID.Text);
            QString description = memDescription->toPlainText();
            description.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
            written = written && put(QStringLiteral("T")) && put(description);

            for (int tag = 0; written && tag < SettingsGridCount; ++tag) {
                const TDGridsData *table = GridsData.Table(TGridsDataList::FormulaCount + tag);
                if (!table || table->Standalone || !table->Grid)
                    continue;
                const TMultiGrid *grid = table->Grid;
                std::vector<int> columns;
                for (int c = 0; c < grid->ColCount(); ++c)
                    if (grid->Column(c)->Tag() != 0)
                        columns.push_back(c);
                written = put(QStringLiteral("D")) && put(Hex2(tag)) && put(Hex2(static_cast<int>(columns.size())))
                          && put(Hex2(grid->RowCount()));
                for (const int c : columns) {
                    written = written && put(Hex2(c));
                    for (int r = 0; written && r < grid->RowCount(); ++r)
                        written = put(grid->Cells(c, r)->Text());
                }
            }
            for (int k = 0; written && k < FileKeyCount; ++k) {
                const TKey *key = Zulen->GetKey(k);
                written = put(QStringLiteral("F")) && put(Hex2(key->Index)) && put(key->Tokens) && put(key->Args);
            }
            // Records are buffered: a full disk or a file-size limit shows
            // only when the buffer is flushed, and the file must not replace
            // the old one then.
            written = written && put(QStringLiteral("E")) && file.flush() && file.commit();
        }
    } catch (const platform::Exception &) {
        written = false;
    }
    if (!written) {
        file.cancelWriting();
        ConfigID = previousID;
        platform::ShowError(MsgCannotSave);
        return;
    }

    SaveFailed = false;
    lblFile->setText(QStringLiteral("Сохранено: ") + FullFileName(path));
    lblFile->setToolTip(lblFile->text());
    ShowConfigID(ConfigID);
}

// ---- Opening ----------------------------------------------------------------------

void TfrmMain::btnOpenClick(QObject *)
{
    platform::TFileDialogRequest request;
    request.Kind = platform::TFileDialogKind::Open;
    request.Title = QStringLiteral("Открыть конфигурацию");
    request.Filter = FileFilter;
    request.DefaultSuffix = FileSuffix;
    const QString path = platform::ChooseFile(this, request);
    if (path.isEmpty())
        return;

    // Read and check the whole file first: a damaged file changes nothing.
    std::vector<TFileSection> sections;
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            platform::ShowError(MsgCannotOpen);
            return;
        }
        const TFileFault fault = file.size() > MaxFileSize ? TFileFault::Damaged
                                                            : TFileReader(*this, file).Read(sections);
        if (fault != TFileFault::None) {
            platform::ShowError(fault == TFileFault::NotConfigFile ? MsgNotConfigFile : MsgDamaged);
            return;
        }
    }

    // Both flags are cleared however the replay ends.
    const platform::TFlagScope loading(Loading, true);
    const platform::TFlagScope fileLoading(FileLoading, true);
    const QString selectedCellText = OldCellText;

    if (btn_Emu_ResetFire)
        btn_Emu_ResetFire->click();

    for (const TFileSection &section : sections) {
        switch (section.Tag.unicode()) {
        case 'C':
            // The port and speed belong to the computer as much as to the
            // file: while connected they stay, and a port this computer does
            // not have leaves the choice as it is.
            if (!Connection->IsOpen) {
                SelectItem(cbxComPort, grpComPort, section.Texts.at(0));
                if (!SelectItem(cbxBaudrate, grpBaudrate, section.Texts.at(1)) && cbxBaudrate->count() > 0) {
                    const QSignalBlocker blocker(cbxBaudrate);
                    cbxBaudrate->setCurrentIndex(0);
                    SelectItem(cbxBaudrate, grpBaudrate, cbxBaudrate->currentText());
                }
            }
            break;
        case 'P':
            UnpackPermissions(section.Texts.at(0));
            break;
        case 'I':
            LoadConfigID(section.Texts.at(0), section.Texts.at(1), section.Texts.at(2));
            break;
        case 'T':
            memDescription->setPlainText(MemoText(section.Texts.at(0)));
            break;
        case 'D': {
            TMultiGrid *grid = GridsData.Table(TGridsDataList::FormulaCount + section.Number)->Grid;
            for (const TFileSection::TColumn &column : section.Columns) {
                for (int row = 0; row < column.Rows.size(); ++row) {
                    const QString &text = column.Rows.at(row);
                    TMultiCell *cell = grid->Cells(column.Index, row);
                    // A refused value puts back this cell's own text.
                    OldCellText = cell->Text();
                    cell->SetText(text);
                    if (grid->OnSetEditText) {
                        // A value the handler refuses is reported as a user's
                        // edit would be; the rest of the file still loads.
                        try {
                            grid->OnSetEditText(grid, column.Index, row, text);
                        } catch (...) {
                            platform::TApplication::Instance().HandleCurrentException();
                        }
                    }
                }
            }
            break;
        }
        case 'F': {
            TKey *key = Zulen->GetKey(section.Number);
            key->Tokens = section.Texts.at(0);
            key->Args = section.Texts.at(1);
            break;
        }
        default:
            break;
        }
    }
    OldCellText = selectedCellText;

    // The end record: the formula rows from the keys, then the checks that
    // the loading held back.
    if (pnlError)
        pnlError->hide();
    for (int i = 0; i < TGridsDataList::FormulaCount; ++i)
        if (TFGridsData *formulas = GridsData.Formula(i))
            for (int row = 0; row < formulas->Rows; ++row)
                formulas->Decode(row);
    Loading = FileLoading = false;
    if (NoFormulaRowModified())
        for (int row = 0; row < mgdBusesSettings->RowCount(); ++row)
            mgdBusesSettings->Cells(LoopTypeColumn, row)->SetEnabled(true);
    SetWriteLocked(CheckFormulaArguments(true));
    lblFile->setText(QStringLiteral("Открыто: ") + FullFileName(path));
    lblFile->setToolTip(lblFile->text());
}
