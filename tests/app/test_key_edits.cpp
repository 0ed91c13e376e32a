// Edits of the key grids, the communicator's settings and event codes, the
// users and the event log filter: typed values, values of an opened file and
// values read from the panel, and the two copy buttons.
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "EditsFixture.h"
#include "model/untKey.h"
#include "model/untZulen.h"
#include "platform/Colors.h"

namespace {

class KeyEdits : public EditsFixture
{
protected:
    TKey *Key(int index) { return W().Zulen->GetKey(index); }
    // A logic key's row is editable for a logic loop only.
    void MakeLogic(int row) { Choose(W().mgdBusesSettings, 4, row, QStringLiteral("ЛОГ")); }
};

// ---- Keys -----------------------------------------------------------------------------------

TEST_F(KeyEdits, ActiveTimeCountsInTensOfSeconds)
{
    TMultiGrid *grid = W().mgdMainKeys;
    Type(grid, 1, 0, QStringLiteral("125"));
    EXPECT_EQ(grid->Cells(1, 0)->Text(), QStringLiteral("120"));
    EXPECT_EQ(grid->Cells(1, 0)->Tag(), 12);
    EXPECT_EQ(Key(kiMainFirst)->ActiveTimer->Period, 120);

    FromFile(grid, 1, 1, QStringLiteral("125"));
    EXPECT_EQ(grid->Cells(1, 1)->Text(), QStringLiteral("120"));
    EXPECT_EQ(grid->Cells(1, 1)->Tag(), 12);

    // From the panel.
    W().mgdSpecialKeys->Cells(1, 2)->SetTag(12);
    EXPECT_EQ(W().mgdSpecialKeys->Cells(1, 2)->Text(), QStringLiteral("120"));
    EXPECT_EQ(Key(kiTransmission)->ActiveTimer->Period, 120);
    EXPECT_TRUE(Messages().isEmpty());

    // An empty or broken text from a file changes nothing.
    for (const char *text : {"", "12x"}) {
        ClearMessages();
        FromFile(grid, 1, 0, QString::fromLatin1(text));
        EXPECT_EQ(Messages().size(), 1) << text;
        EXPECT_EQ(grid->Cells(1, 0)->Text(), QStringLiteral("120"));
        EXPECT_EQ(grid->Cells(1, 0)->Tag(), 12);
        EXPECT_EQ(Key(kiMainFirst)->ActiveTimer->Period, 120);
        EXPECT_FALSE(W().Editing);
    }
}

TEST_F(KeyEdits, FlashPeriodsAreBothZeroOrBothSet)
{
    MakeLogic(0);
    struct Case { TMultiGrid *grid; int row; int key; };
    const Case cases[] = {{W().mgdMainKeys, 4, kiMainFirst + 4},
                          {W().mgdLogicKeys, 0, kiLogicFirst},
                          {W().mgdSpecialKeys, 1, kiSound}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.grid->objectName().toStdString());
        TKey *key = Key(c.key);
        Type(c.grid, 2, c.row, QStringLiteral("5"));
        EXPECT_EQ(c.grid->Cells(2, c.row)->Tag(), 5);
        EXPECT_EQ(c.grid->Cells(3, c.row)->Text(), QStringLiteral("1"));
        EXPECT_EQ(c.grid->Cells(3, c.row)->Tag(), 1);
        EXPECT_EQ(key->FlashOnTimer->Period, 5);
        EXPECT_EQ(key->FlashOffTimer->Period, 1);
        // A set passive period stays.
        Type(c.grid, 3, c.row, QStringLiteral("7"));
        Type(c.grid, 2, c.row, QStringLiteral("9"));
        EXPECT_EQ(key->FlashOffTimer->Period, 7);
        // Zero on either side clears the other.
        Type(c.grid, 3, c.row, QStringLiteral("0"));
        EXPECT_EQ(c.grid->Cells(2, c.row)->Text(), QStringLiteral("0"));
        EXPECT_EQ(c.grid->Cells(2, c.row)->Tag(), 0);
        EXPECT_EQ(key->FlashOnTimer->Period, 0);
        EXPECT_EQ(key->FlashOffTimer->Period, 0);
        Type(c.grid, 3, c.row, QStringLiteral("4"));
        EXPECT_EQ(key->FlashOnTimer->Period, 1);
        // "00" from a file is zero too, in every key grid.
        FromFile(c.grid, 2, c.row, QStringLiteral("00"));
        EXPECT_EQ(key->FlashOnTimer->Period, 0);
        EXPECT_EQ(key->FlashOffTimer->Period, 0);
        EXPECT_EQ(c.grid->Cells(3, c.row)->Tag(), 0);
        // The delay, typed and from the panel.
        Type(c.grid, 4, c.row, QStringLiteral("30"));
        EXPECT_EQ(key->DelayTimer->Period, 30);
        c.grid->Cells(4, c.row)->SetTag(8);
        EXPECT_EQ(c.grid->Cells(4, c.row)->Text(), QStringLiteral("8"));
        EXPECT_EQ(key->DelayTimer->Period, 8);
        c.grid->Cells(2, c.row)->SetTag(3);
        EXPECT_EQ(key->FlashOnTimer->Period, 3);
    }
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
}

TEST_F(KeyEdits, ConnectionGreysTheFormulaTitle)
{
    struct Case { TMultiGrid *grid; int row; int key; TMultiGrid *formulas; };
    MakeLogic(2);
    const Case cases[] = {{W().mgdMainKeys, 1, kiMainFirst + 1, W().mgdMKFormulas},
                          {W().mgdLogicKeys, 2, kiLogicFirst + 2, W().mgdLKFormulas},
                          {W().mgdSpecialKeys, 0, kiLight, W().mgdSKFormulas},
                          {W().mgdSpecialKeys, 4, kiFire, nullptr}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        TKey *key = Key(c.key);
        Choose(c.grid, 6, c.row, QStringLiteral("ОТКЛ"));
        EXPECT_FALSE(key->Connected);
        EXPECT_EQ(c.grid->Cells(6, c.row)->Tag(), 8);
        if (c.formulas)
            EXPECT_EQ(c.formulas->Cells(0, c.row)->FontColor(), platform::clGray);
        if (QWidget *image = W().EmuControls.DisconnectedImages[c.key])
            EXPECT_FALSE(image->isHidden());
        Choose(c.grid, 6, c.row, QStringLiteral("ПОДКЛ"));
        EXPECT_TRUE(key->Connected);
        EXPECT_EQ(c.grid->Cells(6, c.row)->Tag(), 0);
        if (c.formulas)
            EXPECT_EQ(c.formulas->Cells(0, c.row)->FontColor(), platform::clBlack);
        // From the panel.
        c.grid->Cells(6, c.row)->SetTag(8);
        EXPECT_FALSE(key->Connected);
        EXPECT_EQ(c.grid->Cells(6, c.row)->Text(), QStringLiteral("ОТКЛ"));
        c.grid->Cells(6, c.row)->SetTag(0);
        EXPECT_EQ(c.grid->Cells(6, c.row)->Text(), QStringLiteral("ПОДКЛ"));
        EXPECT_TRUE(key->Connected);
    }
    // The fire key has no formula row to colour.
    EXPECT_EQ(W().mgdSKFormulas->RowCount(), 3);
}

// A logic key's cell shows the key's connection whatever its loop's type and
// however the window got there: a key shown connected gets its output
// switched on by a write, one shown disconnected does not.
TEST_F(KeyEdits, ALogicKeyShowsItsConnectionWhateverItsLoop)
{
    TMultiGrid *keys = W().mgdLogicKeys;
    TMultiGrid *loops = W().mgdBusesSettings;
    for (int r = 0; r < 12; ++r)
        EXPECT_EQ(keys->Cells(6, r)->Text(), QStringLiteral("ПОДКЛ")) << "start-up, loop " << r;

    // A fire loop's key that the panel reports disconnected; its loop made a
    // logic loop by the user, then a fire loop again.
    keys->Cells(6, 4)->SetTag(8);
    EXPECT_EQ(keys->Cells(6, 4)->Text(), QStringLiteral("ОТКЛ"));
    MakeLogic(4);
    EXPECT_EQ(keys->Cells(6, 4)->Text(), QStringLiteral("ОТКЛ"));
    EXPECT_EQ(keys->Cells(6, 4)->Tag(), 8);
    EXPECT_FALSE(Key(kiLogicFirst + 4)->Connected);
    Choose(loops, 4, 4, QStringLiteral("ПОЖ1"));
    EXPECT_EQ(keys->Cells(6, 4)->Text(), QStringLiteral("ОТКЛ"));
    // The same with the type read from the panel.
    keys->Cells(6, 5)->SetTag(8);
    loops->Cells(4, 5)->SetTag(0);
    EXPECT_EQ(keys->Cells(6, 5)->Text(), QStringLiteral("ОТКЛ"));

    // A connected key stays shown connected when its loop becomes a fire
    // loop again.
    MakeLogic(6);
    Choose(loops, 4, 6, QStringLiteral("ПОЖ2"));
    EXPECT_EQ(keys->Cells(6, 6)->Text(), QStringLiteral("ПОДКЛ"));
    EXPECT_EQ(keys->Cells(6, 6)->Tag(), 0);
    EXPECT_TRUE(Key(kiLogicFirst + 6)->Connected);
    loops->Cells(4, 6)->SetTag(0x30);
    EXPECT_EQ(keys->Cells(6, 6)->Text(), QStringLiteral("ПОДКЛ"));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
}

// A configuration saved and opened again has the key connections of the
// window that saved it; a connection text that is no item of the list is
// refused with the list named.
TEST_F(KeyEdits, SaveAndOpenKeepTheKeysConnections)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TMultiGrid *loops = W().mgdBusesSettings;
    // Loop 1 was a logic loop and is a fire loop again, its key connected;
    // loop 2 likewise with its key switched off; loop 3 stays a logic loop
    // with its key off; main key 4 and "Пожар" off.
    MakeLogic(0);
    Choose(loops, 4, 0, QStringLiteral("ПОЖ1"));
    MakeLogic(1);
    Choose(W().mgdLogicKeys, 6, 1, QStringLiteral("ОТКЛ"));
    Choose(loops, 4, 1, QStringLiteral("ПОЖ2"));
    MakeLogic(2);
    Choose(W().mgdLogicKeys, 6, 2, QStringLiteral("ОТКЛ"));
    Choose(W().mgdMainKeys, 6, 1, QStringLiteral("ОТКЛ"));
    Choose(W().mgdSpecialKeys, 6, 4, QStringLiteral("ОТКЛ"));
    auto connections = [this] {
        QStringList state;
        for (int i = 0; i < 26; ++i)
            state << QString::number(Key(i)->Connected);
        for (TMultiGrid *grid : {W().mgdMainKeys, W().mgdLogicKeys, W().mgdSpecialKeys})
            for (int r = 0; r < grid->RowCount(); ++r)
                state << grid->Cells(6, r)->Text() + QLatin1Char('/') + QString::number(grid->Cells(6, r)->Tag());
        return state;
    };
    const QStringList saved = connections();
    const QString path = dir.filePath(QStringLiteral("keys.d4c"));
    UiRecorder::Instance().FileAnswers.push_back(path);
    W().btnSave->click();

    // Every key connected again, as a panel read leaves them; then the file.
    for (TMultiGrid *grid : {W().mgdMainKeys, W().mgdLogicKeys, W().mgdSpecialKeys})
        for (int r = 0; r < grid->RowCount(); ++r)
            grid->Cells(6, r)->SetTag(0);
    UiRecorder::Instance().FileAnswers.push_back(path);
    W().btnOpen->click();
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
    EXPECT_EQ(connections(), saved);

    FromFile(W().mgdLogicKeys, 6, 0, QStringLiteral("ВКЛ"));
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("Необходимо выбрать значение из списка: ОТКЛ, ПОДКЛ.")});
    EXPECT_EQ(Flashes(), 1);
    EXPECT_EQ(connections(), saved);
}

TEST_F(KeyEdits, LogEntryAndName)
{
    TMultiGrid *grid = W().mgdSpecialKeys;
    Choose(grid, 5, 3, QStringLiteral("Нет"));
    EXPECT_FALSE(Key(kiFault)->LogEntry);
    EXPECT_EQ(grid->Cells(5, 3)->Tag(), 0);
    grid->Cells(5, 3)->SetTag(1);
    EXPECT_TRUE(Key(kiFault)->LogEntry);
    EXPECT_EQ(grid->Cells(5, 3)->Text(), QStringLiteral("Да"));

    Type(W().mgdMainKeys, 7, 2, QStringLiteral("Насос"));
    EXPECT_EQ(Key(kiMainFirst + 2)->Name, QStringLiteral("Насос"));
    // A file's name longer than the panel keeps is cut to 31 characters.
    FromFile(W().mgdMainKeys, 7, 2, QString(35, QLatin1Char('x')));
    EXPECT_EQ(Key(kiMainFirst + 2)->Name, QString(31, QLatin1Char('x')));
    EXPECT_EQ(W().mgdMainKeys->Cells(7, 2)->Text(), QString(31, QLatin1Char('x')));
    EXPECT_TRUE(Messages().isEmpty());
}

// ---- Communicator ---------------------------------------------------------------------------------

TEST_F(KeyEdits, ObjectAndEventCodesAreHexadecimal)
{
    struct Case { TMultiGrid *grid; int col, row; const char *old; QString message; };
    const Case cases[] = {
        {W().mgdRM6Settings, 1, 2, "7777", QStringLiteral("Необходимо ввести шестнадцатеричный код объекта.")},
        {W().mgdRM6Events, 1, 4, "0000", QStringLiteral("Необходимо ввести шестнадцатеричный код события.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.grid->objectName().toStdString());
        TMultiCell *cell = c.grid->Cells(c.col, c.row);
        const int oldTag = QString::fromLatin1(c.old).toInt(nullptr, 16);
        for (const char *text : {"G1", "12 3"}) {
            ClearMessages();
            Type(c.grid, c.col, c.row, QString::fromLatin1(text));
            EXPECT_EQ(Messages(), QStringList{c.message});
            EXPECT_EQ(Flashes(), 1);
            EXPECT_EQ(cell->Text(), QString::fromLatin1(c.old));
            EXPECT_EQ(cell->Tag(), oldTag);
        }
        Type(c.grid, c.col, c.row, QStringLiteral("a1b2"));
        EXPECT_EQ(cell->Tag(), 0xA1B2);
        cell->SetTag(cell->Tag());
        EXPECT_EQ(cell->Text(), QStringLiteral("A1B2"));
        cell->SetTag(0x12);
        EXPECT_EQ(cell->Text(), QStringLiteral("0012"));

        // A file's code beyond two bytes, or no code, gets the cell's own text
        // back even though the user last selected another cell.
        Click(c.grid, c.col, c.row + 1);
        for (const char *text : {"12345", "xyz"}) {
            ClearMessages();
            FromFile(c.grid, c.col, c.row, QString::fromLatin1(text));
            EXPECT_EQ(Messages(), QStringList{c.message});
            EXPECT_EQ(cell->Text(), QStringLiteral("0012"));
            EXPECT_EQ(cell->Tag(), 0x12);
        }
        FromFile(c.grid, c.col, c.row, QStringLiteral("ffff"));
        EXPECT_EQ(cell->Tag(), 0xFFFF);
        EXPECT_FALSE(W().Editing);
    }
}

TEST_F(KeyEdits, CommunicatorProtocolAndInterval)
{
    TMultiGrid *grid = W().mgdRM6Settings;
    Choose(grid, 2, 1, QStringLiteral("Franklin 4/2 20pps"));
    EXPECT_EQ(grid->Cells(2, 1)->Tag(), 7);
    grid->Cells(2, 1)->SetTag(9);
    EXPECT_EQ(grid->Cells(2, 1)->Text(), QStringLiteral("Radionics 4/2 Ext 40pps"));
    Type(grid, 1, 4, QStringLiteral("23"));
    EXPECT_EQ(grid->Cells(1, 4)->Tag(), 23);
    grid->Cells(1, 4)->SetTag(5);
    EXPECT_EQ(grid->Cells(1, 4)->Text(), QStringLiteral("5"));
    // Phone and test time are their texts.
    Type(grid, 1, 0, QStringLiteral("84951234567"));
    EXPECT_EQ(grid->Cells(1, 0)->Text(), QStringLiteral("84951234567"));
    EXPECT_EQ(grid->Cells(1, 0)->Tag(), 0);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
}

TEST_F(KeyEdits, CopyButtonsCopyOnePhonesSettingsToTheOther)
{
    TMultiGrid *grid = W().mgdRM6Settings;
    Type(grid, 1, 0, QStringLiteral("0123"));
    Choose(grid, 1, 1, QStringLiteral("Express 4/2 DTMF"));
    Type(grid, 1, 2, QStringLiteral("BEEF"));
    grid->Cells(1, 3)->SetText(QStringLiteral("07:30"));
    Type(grid, 1, 4, QStringLiteral("12"));

    W().btnCopySettingsT1toT2->click();
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(grid->Cells(2, r)->Text(), grid->Cells(1, r)->Text()) << r;
        EXPECT_EQ(grid->Cells(2, r)->Tag(), grid->Cells(1, r)->Tag()) << r;
    }
    EXPECT_EQ(grid->Cells(2, 1)->Text(), QStringLiteral("Express 4/2 DTMF"));
    EXPECT_EQ(grid->Cells(2, 1)->Tag(), 4);
    EXPECT_EQ(grid->Cells(2, 2)->Tag(), 0xBEEF);
    EXPECT_EQ(grid->Cells(2, 3)->Text(), QStringLiteral("07:30"));

    // Back the other way; the object code shows from the copied Tag.
    grid->Cells(2, 2)->SetTag(0x1F);
    grid->Cells(2, 1)->SetTag(0);
    W().btnCopySettingsT2toT1->click();
    EXPECT_EQ(grid->Cells(1, 2)->Text(), QStringLiteral("001F"));
    EXPECT_EQ(grid->Cells(1, 2)->Tag(), 0x1F);
    EXPECT_EQ(grid->Cells(1, 1)->Text(), QStringLiteral("SurGard4/3+ODTMF"));
    EXPECT_EQ(W().btnCopySettingsT1toT2->text(), QStringLiteral("Скопировать в телефон №2"));
    EXPECT_EQ(W().btnCopySettingsT2toT1->toolTip(),
              QStringLiteral("Скопировать события телефона №2 в события телефона №1"));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
}

// ---- Users and the log filter ----------------------------------------------------------------------

TEST_F(KeyEdits, PasswordsAreDigitsOnly)
{
    TMultiGrid *grid = W().mgdAccess;
    const QString before = grid->Cells(1, 3)->Text();
    for (const char *text : {"12a4", "1-2", ""}) {
        ClearMessages();
        Type(grid, 1, 3, QString::fromLatin1(text));
        EXPECT_EQ(Messages(), QStringList{QStringLiteral("Пароль должен состоять только из цифр.")}) << text;
        EXPECT_EQ(Flashes(), 1);
        EXPECT_EQ(grid->Cells(1, 3)->Text(), before);
    }
    Type(grid, 1, 3, QStringLiteral("0012"));
    EXPECT_EQ(grid->Cells(1, 3)->Text(), QStringLiteral("0012"));
    EXPECT_EQ(grid->Cells(1, 3)->Tag(), -1);
    // From a file, a refusal gives the cell's own password back.
    Click(grid, 1, 5);
    ClearMessages();
    FromFile(grid, 1, 3, QStringLiteral("12 34"));
    EXPECT_EQ(Messages().size(), 1);
    EXPECT_EQ(grid->Cells(1, 3)->Text(), QStringLiteral("0012"));
}

TEST_F(KeyEdits, AccessLevelsAndLogFilter)
{
    Choose(W().mgdAccess, 2, 6, QStringLiteral("3"));
    EXPECT_EQ(W().mgdAccess->Cells(2, 6)->Tag(), 2);
    W().mgdAccess->Cells(2, 6)->SetTag(1);
    EXPECT_EQ(W().mgdAccess->Cells(2, 6)->Text(), QStringLiteral("2B"));

    Choose(W().mgdLogFilter, 1, 1, QStringLiteral("Не записывать в журнал событий"));
    EXPECT_EQ(W().mgdLogFilter->Cells(1, 1)->Tag(), 0);
    W().mgdLogFilter->Cells(1, 0)->SetTag(0);
    EXPECT_EQ(W().mgdLogFilter->Cells(1, 0)->Text(), QStringLiteral("Не записывать в журнал событий"));
    FromFile(W().mgdLogFilter, 1, 0, QStringLiteral("Записывать в журнал событий"));
    EXPECT_EQ(W().mgdLogFilter->Cells(1, 0)->Tag(), 1);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
}

} // namespace
