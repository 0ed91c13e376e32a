// Configuration files (".d4c"), saved and opened through the "Общие" page's
// buttons and the configuration menu, in both editions
// (ZULEN_TEST_CONFIGURATOR tells which one this program tests): the record
// format, the file's layout, round trips, damaged files, failed saves and
// files of the other edition.
#include <QAction>
#include <QActionGroup>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>

#include "FormsFixture.h"
#include "app/untMain.h"
#include "formulas/untFGridsData.h"
#include "grid/Tmultigrid.h"
#include "link/untConnection.h"
#include "model/untBus.h"
#include "model/untKey.h"
#include "model/untZulen.h"
#include "platform/Application.h"
#include "platform/Cp1251.h"
#include "platform/LimitedTextEdit.h"
#include "support/FakePanel.h"
#include "support/FileSizeLimit.h"
#include "support/UiRecorder.h"

namespace {

// Chooses which edition's behaviour the saving, opening and identifier checks expect.
constexpr bool Configurator = ZULEN_TEST_CONFIGURATOR != 0;

// The first record of every file; a file whose first record is anything else is refused as not a
// configuration.
const QString Magic = QStringLiteral("ZULEN 1/8 D4 Configuration File");
// Passed through DisplayText like the program's own messages, so the recorded messages can be
// compared exactly.
const QString Damaged = platform::DisplayText(QStringLiteral("Файл поврежден"));
const QString NotConfig = platform::DisplayText(QStringLiteral("Данный файл не является файлом конфигурации ЗУЛЕН 1/8 Д4"));
const QString CannotSave = platform::DisplayText(QStringLiteral("Не возможно сохранить файл"));
const QString CannotOpen = platform::DisplayText(QStringLiteral("Не возможно открыть файл"));

// A record as the format defines it, built independently of the program.
QByteArray Rec(const QString &text)
{
    // A record is: a little-endian 32-bit length that counts the closing NUL, the Windows-1251
    // bytes, the NUL, then a 32-bit XOR of the bytes. Each byte is sign-extended first, so a byte
    // of 0x80 or more sets all high bits of the check word. For "abc": length 4, check
    // 0x61^0x62^0x63 = 0x60.
    const QByteArray bytes = platform::ToCp1251(text);
    qint32 check = 0;
    for (const char c : bytes)
        check ^= static_cast<qint32>(static_cast<signed char>(c));
    QByteArray record(4, '\0');
    qToLittleEndian<qint32>(static_cast<qint32>(bytes.size() + 1), record.data());
    record += bytes;
    record += '\0';
    QByteArray word(4, '\0');
    qToLittleEndian<qint32>(check, word.data());
    return record + word;
}

QByteArray Recs(const QStringList &texts)
{
    QByteArray file;
    for (const QString &text : texts)
        file += Rec(text);
    return file;
}

// The texts of a file's records; fails the test on a malformed record.
QStringList Records(const QByteArray &file)
{
    QStringList texts;
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    while (!buffer.atEnd()) {
        QString text;
        if (!TfrmMain::ReadFileString(text, buffer)) {
            ADD_FAILURE() << "bad record after " << texts.size() << " records";
            break;
        }
        texts << text;
    }
    return texts;
}

// Returns an empty array when the file cannot be opened, so a missing file compares as empty.
QByteArray Bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The ASSERT returns only from this helper; the calling test runs on after a failed open.
void Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Uppercase, at least two digits: 8 gives "08" and 26 gives "1A".
QString Hex2(int value)
{
    return QString::number(value, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

class ConfigFile : public FormsFixture
{
protected:
    // The temporary folder is removed with the fixture, so each test writes its files afresh.
    void SetUp() override
    {
        FormsFixture::SetUp();
        ASSERT_TRUE(Dir.isValid());
    }

    UiRecorder &Ui() { return UiRecorder::Instance(); }
    QString Path(const QString &name) const { return Dir.filePath(name); }

    // The user saves through the button and picks the path.
    void Save(const QString &path)
    {
        Ui().FileAnswers.push_back(path);
        W().btnSave->click();
    }
    void Open(const QString &path)
    {
        Ui().FileAnswers.push_back(path);
        W().btnOpen->click();
    }

    // What a failed open must leave as it was.
    QStringList State()
    {
        // Entry 1 is the file label, which SaveOpenSaveIsByteIdentical skips. Grid cells are taken
        // from column 1 on, leaving out the row titles, with text and tag, so a load that changed
        // only a tag would still show.
        QStringList state{W().memDescription->toPlainText(), W().lblFile->text(), W().ConfigID.Text,
                          W().ConfigID.FileName, W().ConfigID.Dates[0], W().cbxBaudrate->currentText(),
                          W().Zulen->GetKey(2)->Tokens, W().Zulen->GetKey(2)->Args, W().PackPermissions()};
        for (TMultiGrid *grid : {W().mgdBusesSettings, W().mgdBusesLevels, W().mgdMainKeys, W().mgdLogFilter})
            for (int r = 0; r < grid->RowCount(); ++r)
                for (int c = 1; c < grid->ColCount(); ++c)
                    state << grid->Cells(c, r)->Text() + QLatin1Char('/') + QString::number(grid->Cells(c, r)->Tag());
        return state;
    }

    QTemporaryDir Dir;
};

// ---- Records -----------------------------------------------------------------

TEST(ConfigFileRecord, BytesOfARecord)
{
    // Each text is written and compared with its expected bytes, then read back from the same
    // buffer.
    struct Case { const char *text; QByteArray bytes; };
    const Case cases[] = {
        {"abc", QByteArray::fromHex("04000000" "61626300" "60000000")},
        {"Я", QByteArray::fromHex("02000000" "DF00" "DFFFFFFF")},
        {"Да", QByteArray::fromHex("03000000" "C4E000" "24000000")},
        {"", QByteArray::fromHex("01000000" "00" "00000000")},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(TfrmMain::WriteFileString(text, buffer)) << c.text;
        EXPECT_EQ(buffer.data().toHex(), c.bytes.toHex()) << c.text;

        // Reopening the buffer for reading starts again at its first byte.
        buffer.close();
        buffer.open(QIODevice::ReadOnly);
        // The variable starts non-empty, so the empty-text case proves the read really set it.
        QString read = QStringLiteral("x");
        EXPECT_TRUE(TfrmMain::ReadFileString(read, buffer));
        EXPECT_EQ(read, text);
    }
}

TEST(ConfigFileRecord, WhatARecordCannotHold)
{
    // The length field may not pass 1008, closing NUL included. 1007 characters of one byte each
    // give 1008 and are written; 1008 give 1009 and are refused.
    struct Case { QString text; bool written; };
    const Case cases[] = {
        {QString(1007, QChar(u'Ж')), true},
        {QString(1008, QLatin1Char('a')), false},   // more than the record buffer
        {QStringLiteral("снеговик ☃"), false},        // no Windows-1251 byte
        {QString(QChar(0x98)), false},               // no character in the code page
    };
    for (const Case &c : cases) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        EXPECT_EQ(TfrmMain::WriteFileString(c.text, buffer), c.written) << c.text.size();
        // A refused write leaves the buffer empty, so no partial record is ever written.
        EXPECT_EQ(buffer.data().isEmpty(), !c.written) << "nothing written when refused";
    }
}

TEST(ConfigFileRecord, DamagedRecordsAreRefused)
{
    // Layout of this record: length at bytes 0..3, five text bytes at 4..8, NUL at 9, check word
    // at 10..13.
    const QByteArray good = Rec(QStringLiteral("Шлейф"));
    auto patched = [&](int at, char value) { QByteArray b = good; b[at] = value; return b; };
    QByteArray longLength = good;
    qToLittleEndian<qint32>(1009, longLength.data());
    QByteArray zeroLength = good;
    qToLittleEndian<qint32>(0, zeroLength.data());
    // In the record "ab", the text is at bytes 4 and 5. The second byte is chosen so the XOR stays
    // the same, and only the byte with no code-page character makes the read fail.
    QByteArray bad98 = Rec(QStringLiteral("ab"));
    bad98[4] = char(0x98);
    bad98[5] = char(0x98 ^ 'a' ^ 'b');   // check word kept right
    bad98[8] = 0;
    // The NUL now inside the text changes the XOR to just 'a', and the check word at bytes 7..10
    // is set to match. Only the inner NUL is wrong.
    QByteArray innerZero = Rec(QStringLiteral("ab"));
    innerZero[5] = 0;
    qToLittleEndian<qint32>('a', innerZero.data() + 7);

    // The two short cases end the data before the last check byte and inside the length field.
    const QByteArray cases[] = {
        patched(5, 'x'),          // a changed character
        patched(11, 1),           // a changed check word
        longLength, zeroLength,   // lengths outside 1..1008
        good.left(good.size() - 1), good.left(3),   // the file ends inside the record
        bad98, innerZero,
    };
    int i = 0;
    for (const QByteArray &bytes : cases) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QString text;
        EXPECT_FALSE(TfrmMain::ReadFileString(text, buffer)) << "case " << i;
        ++i;
    }
}

// ---- Saving --------------------------------------------------------------------

TEST_F(ConfigFile, DefaultConfigurationLayout)
{
    const QString path = Path(QStringLiteral("layout.d4c"));
    const QString portBefore = W().cbxComPort->currentText();
    Save(path);
    ASSERT_TRUE(Ui().Messages.isEmpty()) << Ui().Messages.join(QLatin1Char('|')).toStdString();
    // One chooser request only; no file name is proposed for a configuration never saved.
    ASSERT_EQ(Ui().FileRequests.size(), 1u);
    EXPECT_EQ(Ui().FileRequests[0].Kind, platform::TFileDialogKind::Save);
    EXPECT_EQ(Ui().FileRequests[0].Title, QStringLiteral("Сохранить конфигурацию"));
    EXPECT_EQ(Ui().FileRequests[0].Filter, QStringLiteral("Файл конфигурации (*.d4c)"));
    EXPECT_EQ(Ui().FileRequests[0].DefaultSuffix, QStringLiteral("d4c"));
    EXPECT_TRUE(Ui().FileRequests[0].FileName.isEmpty());

    const QByteArray bytes = Bytes(path);
    const QStringList records = Records(bytes);
    // More than the twelve header records, or the section checks below could not apply.
    ASSERT_GT(records.size(), 12);

    // The identifier: the developer edition stamps the save, the
    // configurator edition stores it unchanged.
    const QString dates = records.at(8);
    // The configurator edition keeps the identifier all zeros. The developer edition stamps the
    // first twelve characters, which change with each save, and leaves the last twelve zero.
    QString expectedDates = QString(24, QLatin1Char('0'));
    if (!Configurator) {
        ASSERT_EQ(dates.size(), 24);
        expectedDates = dates.left(12) + QString(12, QLatin1Char('0'));
        EXPECT_NE(dates.left(12), QString(12, QLatin1Char('0')));
    }
    // The developer edition takes the saved file's base name; the configurator edition keeps the
    // name it had.
    const QString name = Configurator ? QStringLiteral("No Filename - Test") : QStringLiteral("layout");

    QStringList expected{Magic, QStringLiteral("01"), QStringLiteral("C"), portBefore, QStringLiteral("38400"),
                         QStringLiteral("P"), QStringLiteral("FF").repeated(29) + QStringLiteral("BE"),
                         QStringLiteral("I"), expectedDates, name.leftJustified(24, QLatin1Char(' ')),
                         QStringLiteral("No text description").leftJustified(24, QLatin1Char(' ')),
                         QStringLiteral("T"), QString()};
    // The settings grids that files hold, with their data columns and rows.
    struct Section { TMultiGrid *grid; int tag; int columns; int rows; };
    // Every D section gives its tag, column count and row count, then for each column its number
    // followed by the row texts. For the levels grid that is "D","01","0D","0C", then "01" and
    // twelve texts, and so on up to column 13.
    const Section sections[] = {
        {W().mgdBusesSettings, 0, 8, 12}, {W().mgdBusesLevels, 1, 13, 12}, {W().mgdMainKeys, 2, 7, 9},
        {W().mgdLogicKeys, 3, 7, 12},     {W().mgdSpecialKeys, 4, 7, 5},   {W().mgdLogFilter, 8, 1, 2},
    };
    for (const Section &s : sections) {
        expected << QStringLiteral("D") << Hex2(s.tag) << Hex2(s.columns) << Hex2(s.rows);
        for (int c = 1; c <= s.columns; ++c) {
            expected << Hex2(c);
            for (int r = 0; r < s.rows; ++r)
                expected << s.grid->Cells(c, r)->Text();
        }
    }
    // All 26 keys follow, each as F, its index, its tokens and its args; E closes the file.
    for (int k = 0; k < 26; ++k)
        expected << QStringLiteral("F") << Hex2(k) << W().Zulen->GetKey(k)->Tokens << W().Zulen->GetKey(k)->Args;
    expected << QStringLiteral("E");

    EXPECT_EQ(records, expected);
    // Matching the independent Rec encoder byte for byte checks lengths, NULs and check words, not
    // just the texts.
    EXPECT_EQ(bytes.toHex(), Recs(expected).toHex()) << "byte for byte";
    // Some of the shown texts as they stand in the file.
    EXPECT_EQ(records.at(expected.indexOf(QStringLiteral("D")) + 4 + 3 * 13 + 1), QStringLiteral("ПОЖ2"));
    EXPECT_EQ(W().mgdMainKeys->Cells(5, 0)->Text(), QStringLiteral("Да"));
    // 0x20 is 32: the magic's 31 Latin-1 characters plus the NUL.
    EXPECT_TRUE(bytes.startsWith(QByteArray::fromHex("20000000") + Magic.toLatin1() + QByteArray(1, '\0')));

    EXPECT_EQ(W().lblFile->text(), QStringLiteral("Сохранено: ") + QDir::toNativeSeparators(path));
    EXPECT_EQ(W().lblFile->toolTip(), W().lblFile->text());
    // The identifier's name label updates on save without a reopen.
    EXPECT_EQ(W().lblConfigID_FileName->text(), name) << "shown at once";
    EXPECT_FALSE(W().SaveFailed);
}

TEST_F(ConfigFile, MenuItemsSaveAndOpen)
{
    // The file label sits on the general group box in the main window.
    EXPECT_EQ(W().lblFile->text(), QStringLiteral("Новый файл конфигурации"));
    EXPECT_EQ(W().lblFile->parentWidget()->objectName(), QStringLiteral("gbxGeneral"));
    EXPECT_EQ(W().lblFile->window(), &W());

    const QString path = Path(QStringLiteral("menu.d4c"));
    Ui().FileAnswers.push_back(path);
    W().mnuConfig_Save->trigger();
    EXPECT_TRUE(QFileInfo::exists(path));

    // The description is changed after the save, so an empty description after the open shows it
    // came from the file.
    W().memDescription->setPlainText(QStringLiteral("другое"));
    Ui().FileAnswers.push_back(path);
    W().mnuConfig_Open->trigger();
    EXPECT_TRUE(Ui().Messages.isEmpty());
    EXPECT_EQ(W().memDescription->toPlainText(), QString());
    ASSERT_EQ(Ui().FileRequests.size(), 2u);
    EXPECT_EQ(Ui().FileRequests[1].Kind, platform::TFileDialogKind::Open);
    EXPECT_EQ(Ui().FileRequests[1].Title, QStringLiteral("Открыть конфигурацию"));
    EXPECT_EQ(Ui().FileRequests[1].Filter, QStringLiteral("Файл конфигурации (*.d4c)"));
    EXPECT_EQ(W().lblFile->text(), QStringLiteral("Открыто: ") + QDir::toNativeSeparators(path));

    // Cancelled choosers change nothing.
    const QStringList before = State();
    W().btnSave->click();
    W().btnOpen->click();
    EXPECT_EQ(State(), before);
    EXPECT_TRUE(Ui().Messages.isEmpty());
}

TEST_F(ConfigFile, SaveOpenSaveIsByteIdentical)
{
    // A configuration far from the defaults: levels as a panel read leaves
    // them, names and a description that read as tags, Cyrillic text of the
    // memo's full length, a formula.
    const int levels[] = {41, 69, 213};
    // The levels go on columns 1, 4 and 7 and rotate by row. Row 0 gets 41, 69, 213 and row 1 gets
    // 69, 213, 41. These are tags, so the file must keep the panel values and not the shown text.
    for (int r = 0; r < 12; ++r)
        for (int i = 0; i < 3; ++i)
            W().mgdBusesLevels->Cells(1 + 3 * i, r)->SetTag(levels[(r + i) % 3]);
    // A cell whose text equals the end-tag letter tests that the reader takes data records by
    // position, not by content.
    W().mgdBusesSettings->Cells(8, 0)->SetText(QStringLiteral("E"));
    W().mgdBusesSettings->Cells(8, 1)->SetText(QStringLiteral("Лестница, 2 этаж"));
    QString description = QStringLiteral("Объект: склад №3\nЯчейка ");
    // Filled with Я up to TLimitedTextEdit's count of 1000, which counts a line break as two.
    description += QString(1000 - platform::TLimitedTextEdit::TextLength(description), QChar(u'Я'));
    W().memDescription->setPlainText(description);
    ASSERT_EQ(W().memDescription->TextLength(), 1000);
    W().Zulen->GetKey(2)->Tokens = QStringLiteral("5B5F");
    W().Zulen->GetKey(2)->Args = QStringLiteral("12011402");
    W().GridsData.Formula(0)->Decode(0);

    const QString first = Path(QStringLiteral("first.d4c"));
    Save(first);
    const QStringList saved = State();

    // Change what the file holds, then open it again.
    W().memDescription->setPlainText(QStringLiteral("E"));
    W().mgdBusesSettings->Cells(8, 1)->SetText(QStringLiteral("другое"));
    W().Zulen->GetKey(2)->Tokens = QStringLiteral("0F");
    W().Zulen->GetKey(2)->Args.clear();
    // The formula is decoded again after the change, so the formula cell checked after the open
    // reflects what the open loaded.
    W().GridsData.Formula(0)->Decode(0);
    Open(first);
    ASSERT_TRUE(Ui().Messages.isEmpty()) << Ui().Messages.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(W().Loading || W().FileLoading);
    EXPECT_EQ(W().memDescription->toPlainText(), description);
    EXPECT_EQ(W().mgdBusesSettings->Cells(8, 0)->Text(), QStringLiteral("E")) << "a tag letter as data";
    EXPECT_EQ(W().mgdBusesSettings->Cells(8, 1)->Text(), QStringLiteral("Лестница, 2 этаж"));
    EXPECT_EQ(W().Zulen->GetKey(2)->Tokens, QStringLiteral("5B5F"));
    EXPECT_EQ(W().mgdMKFormulas->Cells(1, 0)->Text(), QStringLiteral("ШС_01")) << "formula rows rendered";
    // The levels come back as the panel values they were, not as the
    // shown milliamperes cut to panel units.
    int TBus::*const fields[3] = {&TBus::MaxOpen, &TBus::Norm, &TBus::MinShort};
    for (int r = 0; r < 12; ++r)
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(W().mgdBusesLevels->Cells(1 + 3 * i, r)->Tag(), levels[(r + i) % 3]) << r << "/" << i;
            EXPECT_EQ(W().Zulen->GetBus(r)->*fields[i], levels[(r + i) % 3]) << r << "/" << i;
        }
    {
        const QStringList now = State();
        ASSERT_EQ(now.size(), saved.size());
        // Entry 1, the file label, reads "opened" now and "saved" before, so it is skipped.
        for (int i = 0; i < now.size(); ++i)
            if (i != 1)   // the file label tells what was done last
                EXPECT_EQ(now.at(i), saved.at(i)) << "state entry " << i;
    }

    const QString second = Path(QStringLiteral("second.d4c"));
    Save(second);
    ASSERT_TRUE(Ui().Messages.isEmpty());
    // The save stamp moves with the clock and the file's name: compare the
    // rest, and the stamp's fields as saved.
    QStringList a = Records(Bytes(first));
    QStringList b = Records(Bytes(second));
    ASSERT_EQ(a.size(), b.size());
    // In the developer edition, records 8 (the stamp) and 9 (the name, now "second") differ
    // between the files, so they are copied over before the lists are compared.
    if (!Configurator) {
        EXPECT_EQ(b.at(9).trimmed(), QStringLiteral("second"));
        a[8] = b[8];
        a[9] = b[9];
    }
    EXPECT_EQ(a, b);
    if (Configurator)
        EXPECT_EQ(Bytes(first), Bytes(second)) << "byte for byte";
}

// ---- Damaged files -------------------------------------------------------------

TEST_F(ConfigFile, DamagedFilesChangeNothing)
{
    const QString good = Path(QStringLiteral("good.d4c"));
    Save(good);
    const QByteArray bytes = Bytes(good);
    const QStringList records = Records(bytes);
    // The first T, D and F records mark where the description, the grids and the keys begin; the
    // asserts require that order.
    const int t = records.indexOf(QStringLiteral("T"));
    const int d = records.indexOf(QStringLiteral("D"));
    const int f = records.indexOf(QStringLiteral("F"));
    ASSERT_GT(t, 0);
    ASSERT_GT(d, t);
    ASSERT_GT(f, d);

    // The file is re-encoded with one record's text replaced and every check word right, so only
    // the content is wrong.
    auto replaced = [&](int at, const QString &text) {
        QStringList r = records;
        r[at] = text;
        return Recs(r);
    };
    // The offset of a record is the total size of the records before it. Its length field is
    // overwritten there, and the check stays right.
    auto lengthAt = [&](int record, qint32 length) {
        QByteArray b = bytes;
        qToLittleEndian<qint32>(length, b.data() + Recs(records.mid(0, record)).size());
        return b;
    };
    // A section the program would read well, put in before the description.
    auto inserted = [&](const QStringList &section) {
        // Inserting from the last entry backwards at the same index leaves the section in its
        // given order before T.
        QStringList r = records;
        for (int i = section.size() - 1; i >= 0; --i)
            r.insert(t, section.at(i));
        return Recs(r);
    };
    QByteArray flipped = bytes;
    // Record d+6 is column 1's second row text. Four bytes past its start is its first byte after
    // the length, and flipping one bit there breaks the check word.
    flipped[Recs(records.mid(0, d + 6)).size() + 4] ^= 0x01;   // a cell text's character

    struct Case { const char *what; QByteArray file; QString message; };
    // The D offsets point into the first grid section, which has 8 columns and 12 rows. Column 09,
    // column 00, 0D rows and the non-hex 0G are each out of range. Key 1A is 26, one past the 26
    // keys 0..25. A permissions record of 28 bytes falls short of 30.
    const Case cases[] = {
        {"flipped byte", flipped, Damaged},
        {"unknown tag", replaced(t, QStringLiteral("X")), Damaged},
        {"tag of two letters", replaced(t, QStringLiteral("TT")), Damaged},
        {"length over 1008", lengthAt(t + 1, 1009), Damaged},
        {"short file", bytes.left(bytes.size() - 3), Damaged},
        {"no end record", Recs(records.mid(0, records.size() - 1)), Damaged},
        {"wrong first record", replaced(0, QStringLiteral("ZULEN 1/8 D4 Configuration")), NotConfig},
        {"first record unreadable", QByteArray("<html>some other file</html>"), NotConfig},
        {"empty file", QByteArray(), NotConfig},
        {"grid tag 0A", replaced(d + 1, QStringLiteral("0A")), Damaged},
        {"column outside the grid", replaced(d + 4, QStringLiteral("09")), Damaged},
        {"row titles column", replaced(d + 4, QStringLiteral("00")), Damaged},
        {"more rows than the grid", replaced(d + 3, QStringLiteral("0D")), Damaged},
        {"number not hexadecimal", replaced(d + 2, QStringLiteral("0G")), Damaged},
        {"key index 1A", replaced(f + 1, QStringLiteral("1A")), Damaged},
        {"formula argument not hexadecimal",
         inserted({QStringLiteral("F"), QStringLiteral("02"), QStringLiteral("5F"), QStringLiteral("12ZZ")}), Damaged},
        {"permissions too short",
         inserted({QStringLiteral("P"), QStringLiteral("FF").repeated(28)}), Damaged},
    };
    for (const Case &c : cases) {
        // Something of everything the file would change differs from it.
        W().memDescription->setPlainText(QStringLiteral("до открытия"));
        W().mgdBusesSettings->Cells(8, 0)->SetText(QStringLiteral("до открытия"));
        W().Zulen->GetKey(2)->Tokens = QStringLiteral("1F");
        W().cbxBaudrate->setCurrentIndex(4);
        const QStringList before = State();
        Ui().Reset();

        const QString path = Path(QStringLiteral("damaged.d4c"));
        Write(path, c.file);
        Open(path);
        EXPECT_EQ(Ui().Messages, QStringList{c.message}) << c.what;
        // Every refused open flashes once along with its one message.
        EXPECT_EQ(Ui().Flashes, 1) << c.what;
        EXPECT_EQ(State(), before) << c.what;
        EXPECT_FALSE(W().Loading || W().FileLoading) << c.what;
    }

    // The good file still opens after all that.
    Ui().Reset();
    Open(good);
    EXPECT_TRUE(Ui().Messages.isEmpty());
    EXPECT_EQ(W().memDescription->toPlainText(), QString());
}

TEST_F(ConfigFile, FileThatCannotBeOpened)
{
    const QStringList before = State();
    // A file that cannot be opened gets its own message, not the damaged-file one, and changes
    // nothing.
    Open(Path(QStringLiteral("missing.d4c")));
    EXPECT_EQ(Ui().Messages, QStringList{CannotOpen});
    EXPECT_EQ(State(), before);
}

// ---- Failed saves ----------------------------------------------------------------

TEST_F(ConfigFile, FailedSaveKeepsTheOldFile)
{
    const QString existing = Path(QStringLiteral("old.d4c"));
    Write(existing, QByteArray("the old file"));
    Write(Path(QStringLiteral("plain")), QByteArray("a file, not a folder"));

    struct Case { const char *what; QString path; std::function<void()> spoil; };
    // The first three paths fail on opening. The last two fail while encoding, since the snowman
    // has no Windows-1251 byte and 1008 characters overflow a record; the old file is the target
    // in both.
    const Case cases[] = {
        {"folder does not exist", Path(QStringLiteral("nowhere/new.d4c")), [] {}},
        {"folder is a file", Path(QStringLiteral("plain/new.d4c")), [] {}},
        {"target is a folder", Dir.path(), [] {}},
        {"text without a Windows-1251 byte", existing,
         [this] { W().mgdBusesSettings->Cells(8, 11)->SetText(QStringLiteral("☃")); }},
        {"text longer than a record", existing,
         [this] { W().mgdBusesSettings->Cells(8, 11)->SetText(QString(1008, QLatin1Char('x'))); }},
    };
    for (const Case &c : cases) {
        Ui().Reset();
        c.spoil();
        // Copied before the save, so a failed save can be shown to leave the identifier unchanged.
        const TfrmMain::TConfigID id = W().ConfigID;
        const QString label = W().lblFile->text();
        Save(c.path);
        EXPECT_EQ(Ui().Messages, QStringList{CannotSave}) << c.what;
        EXPECT_TRUE(W().SaveFailed) << c.what;
        EXPECT_EQ(Bytes(existing), QByteArray("the old file")) << c.what;
        EXPECT_EQ(W().lblFile->text(), label) << c.what;
        EXPECT_EQ(W().ConfigID.FileName, id.FileName) << c.what;
        EXPECT_EQ(W().ConfigID.Dates, id.Dates) << c.what;
        // Restored after each case, so the next case fails only for its own reason.
        W().mgdBusesSettings->Cells(8, 11)->SetText(QStringLiteral("Шлейф 12"));
    }
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("nowhere"))));
    // Hidden files are listed too, so a leftover dot-named temporary file would also fail this
    // check.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("old.d4c"), QStringLiteral("plain")}))
        << "no temporary file left behind";

    // A later good save replaces the old file.
    Ui().Reset();
    Save(existing);
    EXPECT_TRUE(Ui().Messages.isEmpty());
    EXPECT_FALSE(W().SaveFailed);
    // A good save afterwards writes a complete new file in place of the old text.
    EXPECT_TRUE(Bytes(existing).startsWith(Rec(Magic)));
}

// A full disk shows only when the buffered records reach the file: a limit
// that cuts the file early and one that cuts only its last bytes.
TEST_F(ConfigFile, SaveOnAFullDiskKeepsTheOldFile)
{
    const QString path = Path(QStringLiteral("object.d4c"));
    W().memDescription->setPlainText(QStringLiteral("Первая"));
    Save(path);
    ASSERT_TRUE(Ui().Messages.isEmpty());
    const QByteArray old = Bytes(path);
    ASSERT_GT(old.size(), 2000);
    const QString label = W().lblFile->text();
    // A description of the same length: the new file is as long as the old.
    W().memDescription->setPlainText(QStringLiteral("Вторая"));

    // 2000 bytes cuts the file well before its end. old.size()-8 lets all but its last eight bytes
    // through, so the failure comes only when the last buffered bytes are written.
    for (const qsizetype limit : {qsizetype(2000), old.size() - 8}) {
        SCOPED_TRACE(limit);
        Ui().Reset();
        // An identifier the save would stamp anew (the developer edition).
        W().ConfigID.Dates.fill(QStringLiteral("07"));
        W().ShowConfigID(W().ConfigID);
        const TfrmMain::TConfigID id = W().ConfigID;
        const QString shownDates = W().lblConfigID_Dates->text();
        {
            // The limit holds only inside this block and is lifted before the checks; Active()
            // proves it took effect.
            const TFileSizeLimit full(static_cast<rlim_t>(limit));
            ASSERT_TRUE(full.Active());
            Save(path);
        }
        EXPECT_EQ(Ui().Messages, QStringList{CannotSave});
        EXPECT_TRUE(W().SaveFailed);
        EXPECT_EQ(Bytes(path), old);
        EXPECT_EQ(W().lblFile->text(), label);
        EXPECT_EQ(W().ConfigID.Dates, id.Dates);
        EXPECT_EQ(W().ConfigID.FileName, id.FileName);
        EXPECT_EQ(W().lblConfigID_Dates->text(), shownDates);
        EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("object.d4c")})
            << "no temporary file left behind";
    }

    // With room again the save goes through.
    Ui().Reset();
    Save(path);
    EXPECT_TRUE(Ui().Messages.isEmpty());
    EXPECT_FALSE(W().SaveFailed);
    EXPECT_NE(Bytes(path), old);
    // A last record of E shows the file was written to its end.
    EXPECT_EQ(Records(Bytes(path)).last(), QStringLiteral("E"));
}

// ---- Port and speed, the other edition's files, grids files do not hold -----

// A small file as the other edition writes it: the developer edition stamps
// its identifier, the configurator edition keeps the one it has.
QStringList OtherEditionFile()
{
    // Port COM1 and speed 19200 differ from the defaults. The permissions start with 7F in place
    // of FF. The description uses CR LF line breaks.
    QStringList file{Magic, QStringLiteral("01"), QStringLiteral("C"), QStringLiteral("COM1"),
                     QStringLiteral("19200"), QStringLiteral("P"),
                     // Loop 1 may not change its processing delay.
                     QStringLiteral("7F") + QStringLiteral("FF").repeated(28) + QStringLiteral("BE"),
                     QStringLiteral("I"),
                     Configurator ? QStringLiteral("131226170509000000000000") : QString(24, QLatin1Char('0')),
                     QStringLiteral("Объект 12").leftJustified(24, QLatin1Char(' ')),
                     QStringLiteral("Склад").leftJustified(24, QLatin1Char(' ')), QStringLiteral("T"),
                     QStringLiteral("Первая строка\r\nВторая строка"),
                     QStringLiteral("D"), QStringLiteral("00"), QStringLiteral("01"), QStringLiteral("0C"),
                     QStringLiteral("08")};
    // A section may hold fewer columns than its grid: only column 08 of the 12 rows is given.
    for (int r = 0; r < 12; ++r)
        file << QStringLiteral("Зона ") + QString::number(r + 1);
    // The access grid is not part of a configuration: dropped.
    file << QStringLiteral("D") << QStringLiteral("09") << QStringLiteral("01") << QStringLiteral("02")
         << QStringLiteral("01") << QStringLiteral("1") << QStringLiteral("2");
    // Only key 2 is given; the keys the file leaves out are not checked below.
    file << QStringLiteral("F") << QStringLiteral("02") << QStringLiteral("5F") << QStringLiteral("1203");
    file << QStringLiteral("E");
    return file;
}

TEST_F(ConfigFile, OtherEditionsFileOpens)
{
    const QString path = Path(QStringLiteral("other.d4c"));
    Write(path, Recs(OtherEditionFile()));
    const QString port = W().cbxComPort->currentText();
    // Taken before the open, to show that the file's access section changes neither the port nor
    // the password.
    const QString password = W().mgdAccess->Cells(1, 0)->Text();

    Open(path);
    ASSERT_TRUE(Ui().Messages.isEmpty()) << Ui().Messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(W().cbxComPort->currentText(), port) << "a port this computer lacks leaves the choice";
    EXPECT_EQ(W().cbxBaudrate->currentText(), QStringLiteral("19200"));
    QStringList checked;
    for (QAction *item : W().grpBaudrate->actions())
        if (item->isChecked())
            checked << item->text();
    EXPECT_EQ(checked, QStringList{QStringLiteral("19200")}) << "the speed menu follows";
    // The CR LF pairs become single line breaks in the memo.
    EXPECT_EQ(W().memDescription->toPlainText(), QStringLiteral("Первая строка\nВторая строка"));
    EXPECT_EQ(W().lblConfigID_FileName->text(), QStringLiteral("Объект 12"));
    EXPECT_EQ(W().lblConfigID_Text->text(), QStringLiteral("Склад"));
    // In the configurator edition, the identifier's first field comes from the file's stamp;
    // otherwise it stays zero.
    EXPECT_EQ(W().ConfigID.Dates[0], Configurator ? QStringLiteral("13") : QStringLiteral("00"));
    EXPECT_EQ(W().mgdBusesSettings->Cells(8, 11)->Text(), QStringLiteral("Зона 12"));
    EXPECT_EQ(W().mgdAccess->Cells(1, 0)->Text(), password);
    EXPECT_EQ(W().Zulen->GetKey(2)->Tokens, QStringLiteral("5F"));
    EXPECT_EQ(W().mgdMKFormulas->Cells(1, 0)->Text(), QStringLiteral("ШС_03"));
    EXPECT_EQ(W().lblFile->text(), QStringLiteral("Открыто: ") + QDir::toNativeSeparators(path));
    EXPECT_FALSE(W().Loading || W().FileLoading);
    // The file's permissions; the configurator edition takes them as locks.
    EXPECT_EQ(W().mgdBusesPermission->Cells(1, 0)->Tag(), 0);
    EXPECT_EQ(W().mgdBusesSettings->Cells(1, 0)->ReadOnly(), Configurator);
    EXPECT_FALSE(W().mgdBusesSettings->Cells(1, 1)->ReadOnly());

    // Saved again, the description's line breaks are CR LF as they came.
    Save(Path(QStringLiteral("again.d4c")));
    const QStringList again = Records(Bytes(Path(QStringLiteral("again.d4c"))));
    EXPECT_EQ(again.at(again.indexOf(QStringLiteral("T")) + 1), QStringLiteral("Первая строка\r\nВторая строка"));
}

// A description longer than the memo's limit comes in cut to the limit, a
// line break counting as two and never kept half.
TEST_F(ConfigFile, LongDescriptionOpensCutToTheLimit)
{
    const QString ya(1, QChar(u'Я'));
    struct Case { const char *what; QString stored; QString shown; };
    // The limit is 1000, and a line break counts as two. 998 Я plus CR LF makes exactly 1000, so
    // the break is kept. 999 Я plus CR LF would make 1001, so the whole break is dropped and 999
    // remain.
    const Case cases[] = {
        {"one character over", QString(1001, QLatin1Char('a')), QString(1000, QLatin1Char('a'))},
        {"the longest record", ya.repeated(1007), ya.repeated(1000)},
        {"cut after a line break", ya.repeated(998) + QStringLiteral("\r\nbbbbb"), ya.repeated(998) + QStringLiteral("\n")},
        {"cut through a line break", ya.repeated(999) + QStringLiteral("\r\nb"), ya.repeated(999)},
    };
    // Static so that the lambda, which captures nothing, can convert to the QtMessageHandler
    // function pointer and still reach the list.
    static QStringList warnings;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Ui().Reset();
        QStringList file = OtherEditionFile();
        file[file.indexOf(QStringLiteral("T")) + 1] = c.stored;
        const QString path = Path(QStringLiteral("long.d4c"));
        Write(path, Recs(file));

        warnings.clear();
        // The handler is installed only around the open and then restored, so only warnings raised
        // while cutting the description are counted.
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &, const QString &text) {
                if (type != QtDebugMsg && type != QtInfoMsg)
                    warnings << text;
            });
        Open(path);
        qInstallMessageHandler(previous);
        ASSERT_TRUE(Ui().Messages.isEmpty()) << Ui().Messages.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(warnings, QStringList());
        EXPECT_EQ(W().memDescription->toPlainText(), c.shown);
        const QString length = QString::number(platform::TLimitedTextEdit::TextLength(c.shown));
        // The counter shows the cut text's length as the memo counts it, for example 1000 for 998
        // Я plus one break.
        EXPECT_EQ(W().sttxtSymbolsCount->text(), length);

        // A save keeps what the memo holds.
        Save(Path(QStringLiteral("again.d4c")));
        const QStringList again = Records(Bytes(Path(QStringLiteral("again.d4c"))));
        QString saved = c.shown;
        // A save writes each memo line break back as CR LF.
        saved.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        EXPECT_EQ(again.at(again.indexOf(QStringLiteral("T")) + 1), saved);
    }
}

TEST_F(ConfigFile, OpeningWhileConnectedKeepsPortAndSpeed)
{
    FakePanel panel;
    // With the connection open, the port and speed stay as they are, while the file's other
    // sections still load.
    W().Connection->Open(panel.PortName(), 38400);
    ASSERT_TRUE(W().Connection->IsOpen);
    W().cbxBaudrate->setCurrentIndex(2);
    const QString path = Path(QStringLiteral("other.d4c"));
    Write(path, Recs(OtherEditionFile()));
    Open(path);
    EXPECT_TRUE(Ui().Messages.isEmpty());
    // The connection's 38400 stays, not the file's 19200.
    EXPECT_EQ(W().cbxBaudrate->currentText(), QStringLiteral("38400"));
    EXPECT_EQ(W().mgdBusesSettings->Cells(8, 0)->Text(), QStringLiteral("Зона 1")) << "the rest is read";
}

} // namespace
