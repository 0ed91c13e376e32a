// In-place editing: placement of the editors, commits and their order,
// cancelling, vetoes, focus, keyboard and mouse events.
#include <QCalendarWidget>
#include <QDialog>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include "support/CellPictures.h"
#include "tests/grid/GridFixture.h"

namespace {

// Each test starts with a 4 × 4 grid on top of the shared fixture.
class EditingTest : public GridFixture
{
protected:
    void SetUp() override
    {
        GridFixture::SetUp();
        Grid->SetColCount(4);
        Grid->SetRowCount(4);
    }

    // Types characters, non-ASCII ones included.
    void TypeInto(QWidget *w, const QString &text)
    {
        // ASCII characters are sent as their upper-case key code, which is how Qt numbers letter
        // keys; any other character goes as Key_unknown, and only the event's text carries it to
        // the editor.
        for (const QChar c : text) {
            const Qt::Key key = c.unicode() < 128 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
            QTest::sendKeyEvent(QTest::Click, w, key, QString(c), Qt::NoModifier);
        }
    }
    // Events are processed after the click, so that work posted by the key is done before the test
    // checks anything.
    void Key(QWidget *w, Qt::Key key) { QTest::keyClick(w, key); QApplication::processEvents(); }
};

// Selecting the cell places the text editor 1 pixel inside the cell's rectangle and loads it with
// the cell's text, length limit and font colour; the spin editor and the button stay hidden.
TEST_F(EditingTest, SelectingATextCellPlacesTheEditorInsideItWithTheCellsSettings)
{
    TMultiCell *cell = Grid->Cells(2, 1);
    cell->SetText(QStringLiteral("abc"));
    cell->SetMaxLength(5);
    cell->SetFontColor(platform::clNavy);
    ClickCell(2, 1);
    EXPECT_EQ(Grid->Col(), 2);
    EXPECT_EQ(Grid->Row(), 1);
    TMaskEdit *edit = Grid->Edit();
    ASSERT_TRUE(edit->isVisible());
    EXPECT_FALSE(edit->hasFocus()) << "a placed editor does not take the focus";
    const QRect r = Grid->CellRect(2, 1).ToQRect();
    EXPECT_EQ(edit->geometry(), r.adjusted(1, 1, -1, -1));
    EXPECT_EQ(edit->text(), QStringLiteral("abc"));
    EXPECT_EQ(edit->maxLength(), 5);
    EXPECT_EQ(edit->palette().color(QPalette::Text), platform::clNavy);
    EXPECT_FALSE(Grid->SpinEdit()->isVisible());
    EXPECT_FALSE(Grid->Button()->isVisible());
}

// A placed editor shows the value where the cell draws it (in the room its
// arrows leave), in the cell's colour, inside the cell's lines and focus
// rectangle: selecting a cell changes nothing the user sees but that frame.
TEST_F(EditingTest, PlacedEditorsShowTheValueWhereTheCellDrawsIt)
{
    Grid->SetColWidths(2, 70);
    Grid->SetRowHeights(2, 26);
    struct Case { const char *name; TCellType type; TAlignmentH h; TAlignmentV v; const char *text; };
    const Case cases[] = {
        {"text, centred", mctText, mahCenter, mavCenter, "4.8"},
        {"text, top left", mctText, mahLeft, mavTop, "Ключ #04"},
        {"spin, centred", mctSpin, mahCenter, mavCenter, "250"},
        {"time, centred", mctDateTime, mahCenter, mavCenter, "12:30"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Selecting another cell first means (2,2) is not current while it is set up, so the later
        // click places a fresh editor over it.
        ClickCell(1, 1);
        TMultiCell *cell = Grid->Cells(2, 2);
        cell->SetCellType(c.type);
        cell->SetMaxValue(2550);
        if (c.type == mctDateTime) {
            cell->SetDTKind(dtkTime);
            cell->SetText(QString::fromUtf8(c.text));
            cell->SetDTFormat(QStringLiteral("HH:mm"));
            cell->SetDTTextFormat(QStringLiteral("hh:nn"));
        }
        cell->SetAlignmentH(c.h);
        cell->SetAlignmentV(c.v);
        cell->SetBackColor(platform::clWhite);
        cell->SetText(QString::fromUtf8(c.text));
        ClickCell(2, 2);
        const TRect r = Grid->CellRect(2, 2);
        // The value's room ends where the editor's own arrows begin: for a spin editor that is its
        // up/down control, and for a picker the end of its text area.
        int right = r.Right;
        QWidget *editor = Grid->Edit();
        if (c.type == mctSpin) {
            editor = Grid->SpinEdit();
            right = editor->x() + Grid->SpinEdit()->UpDown()->x();
        } else if (c.type == mctDateTime) {
            editor = Grid->DateTimePicker();
            right = editor->x() + Grid->DateTimePicker()->TextArea().right() + 1;
        }
        ASSERT_TRUE(editor->isVisible());
        ASSERT_FALSE(editor->hasFocus()) << "no caret in the picture";

        const QImage shown = ShownGrid(Grid);
        const QImage drawn = DrawnGrid(Grid, shown);
        // Both pictures are searched in the same room, 2 pixels inside the cell, so the editor's
        // text must land where the cell itself would draw it.
        const QRect room(r.Left + 2, r.Top + 2, right - r.Left - 4, r.Height() - 4);
        const QRect inEditor = InkBox(shown, room, platform::clWhite);
        const QRect inCell = InkBox(drawn, room, platform::clWhite);
        ASSERT_FALSE(inCell.isEmpty());
        // Text is laid out by the editor's own rules: a pixel either way.
        const int slack = qCeil(shown.devicePixelRatio());
        EXPECT_TRUE(SameBoxWithin(inEditor, inCell, slack));

        // The cell's edge, with its focus rectangle, shows round the editor.
        const qreal ratio = shown.devicePixelRatio();
        // Every device pixel of the cell that lies outside the editor must match the drawn picture
        // exactly. The editor area is the cell inset by 1 pixel, scaled by the device pixel ratio;
        // toAlignedRect rounds it outward, so pixels the editor only partly covers are left out of
        // the comparison.
        const QRect outer = DevicePixels(shown, r.ToQRect());
        const QRectF place = r.ToQRect().adjusted(1, 1, -1, -1);
        const QRect inner = QRectF(place.topLeft() * ratio, place.size() * ratio).toAlignedRect();
        int differing = 0;
        for (int y = outer.top(); y <= outer.bottom(); ++y)
            for (int x = outer.left(); x <= outer.right(); ++x)
                if (!inner.contains(x, y) && shown.pixel(x, y) != drawn.pixel(x, y))
                    ++differing;
        EXPECT_EQ(differing, 0);
    }
}

// Enter on the grid opens the editor with focus. Enter in the editor commits once, hides the
// editor and gives the focus back to the grid; later focus changes add no further "edit" entry.
TEST_F(EditingTest, EnterCommitsOnceAndALaterFocusLossCommitsNothing)
{
    Record();
    ClickCell(1, 1);
    Log.clear();
    Key(Grid, Qt::Key_Return);
    ASSERT_TRUE(Grid->Edit()->hasFocus());
    Grid->Edit()->selectAll();
    TypeInto(Grid->Edit(), QStringLiteral("Шлейф"));
    Key(Grid->Edit(), Qt::Key_Return);
    EXPECT_EQ(Log, QStringList{QStringLiteral("edit 1,1 Шлейф")});
    EXPECT_EQ(Grid->Cells(1, 1)->Text(), QStringLiteral("Шлейф"));
    EXPECT_FALSE(Grid->Edit()->isVisible());
    EXPECT_TRUE(Grid->hasFocus());
    Other->setFocus();
    QApplication::processEvents();
    FocusGrid();
    Other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(Log.filter(QStringLiteral("edit")).size(), 1);
}

// Space opens the editor as well. Escape hides it without writing the typed text to the cell, and
// the later focus loss commits nothing either.
TEST_F(EditingTest, EscapeHidesTheEditorAndCommitsNothing)
{
    Record();
    Grid->Cells(1, 1)->SetText(QStringLiteral("old"));
    ClickCell(1, 1);
    Key(Grid, Qt::Key_Space);
    TypeInto(Grid->Edit(), QStringLiteral("new"));
    Key(Grid->Edit(), Qt::Key_Escape);
    EXPECT_FALSE(Grid->Edit()->isVisible());
    EXPECT_EQ(Grid->Cells(1, 1)->Text(), QStringLiteral("old"));
    Other->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(Log.filter(QStringLiteral("edit")).isEmpty());
}

// The pending text is committed to the old current cell before the new cell is selected, and the
// log keeps that order; the editor is then placed over (2,2).
TEST_F(EditingTest, ClickingAnotherCellCommitsToTheCellThatWasCurrentThenSelects)
{
    Record();
    ClickCell(1, 1);
    QTest::mouseClick(Grid->Edit(), Qt::LeftButton);
    ASSERT_TRUE(Grid->Edit()->hasFocus());
    Grid->Edit()->selectAll();
    TypeInto(Grid->Edit(), QStringLiteral("x1"));
    Log.clear();
    ClickCell(2, 2);
    EXPECT_EQ(Log, (QStringList{QStringLiteral("edit 1,1 x1"), QStringLiteral("select 2,2")}));
    EXPECT_EQ(Grid->Cells(1, 1)->Text(), QStringLiteral("x1"));
    EXPECT_TRUE(Grid->Edit()->isVisible());
    EXPECT_EQ(Grid->Edit()->geometry(), Grid->CellRect(2, 2).ToQRect().adjusted(1, 1, -1, -1));
}

// While the focus is elsewhere the editor stays visible, and clicking straight into it gives one
// OnEnter and one reselection of the current cell; the editor then keeps the focus, so typing and
// Enter commit normally.
TEST_F(EditingTest, ClickingIntoTheShownEditorFromOutsideEntersTheGridAndKeepsTheFocusThere)
{
    Record();
    int enters = 0;
    Grid->OnEnter = [&](QObject *) { ++enters; };
    ClickCell(1, 1);
    Other->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(Grid->Edit()->isVisible());
    enters = 0;
    Log.clear();
    QTest::mouseClick(Grid->Edit(), Qt::LeftButton);
    EXPECT_TRUE(Grid->Edit()->hasFocus());
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(Log, QStringList{QStringLiteral("select 1,1")});
    TypeInto(Grid->Edit(), QStringLiteral("q"));
    Key(Grid->Edit(), Qt::Key_Return);
    EXPECT_EQ(Grid->Cells(1, 1)->Text(), QStringLiteral("q"));
}

TEST_F(EditingTest, AVetoKeepsTheSelectionAndTheEditorOverTheCurrentCell)
{
    Record();
    ClickCell(1, 1);
    // The handler logs every request but refuses column 2, so the click on (2,2) leaves (1,1)
    // current with the editor still over it.
    Grid->OnSelectCell = [this](QObject *, int c, int r, bool &can) {
        Log << QStringLiteral("select %1,%2").arg(c).arg(r);
        if (c == 2)
            can = false;
    };
    ClickCell(2, 2);
    EXPECT_EQ(Grid->Col(), 1);
    EXPECT_EQ(Grid->Row(), 1);
    EXPECT_EQ(Grid->Edit()->geometry(), Grid->CellRect(1, 1).ToQRect().adjusted(1, 1, -1, -1));
    // A commit now lands in the current cell, never in the refused one.
    Key(Grid, Qt::Key_Return);
    Grid->Edit()->selectAll();
    TypeInto(Grid->Edit(), QStringLiteral("v"));
    Key(Grid->Edit(), Qt::Key_Return);
    EXPECT_EQ(Grid->Cells(1, 1)->Text(), QStringLiteral("v"));
    EXPECT_EQ(Grid->Cells(2, 2)->Text(), QString());
    EXPECT_TRUE(Log.contains(QStringLiteral("edit 1,1 v")));
}

// The commit logs a reselection of the cell before the edit, and it stores the masked "****", not
// the typed "1234"; the editor then shows the same characters.
TEST_F(EditingTest, PasswordCellCommitsItsPasswordCharactersAndForgetsTheTypedText)
{
    Record();
    TMultiCell *cell = Grid->Cells(1, 2);
    cell->SetPasswordChar(QLatin1Char('*'));
    ClickCell(1, 2);
    Key(Grid, Qt::Key_Return);
    TypeInto(Grid->Edit(), QStringLiteral("1234"));
    Log.clear();
    Key(Grid->Edit(), Qt::Key_Return);
    EXPECT_EQ(Log, (QStringList{QStringLiteral("select 1,2"), QStringLiteral("edit 1,2 ****")}));
    EXPECT_EQ(cell->Text(), QStringLiteral("****"));
    EXPECT_EQ(Grid->Edit()->text(), QStringLiteral("****"));
}

// With UseEditText the commit includes the mask's literal, which becomes the platform's time
// separator: typing 1230 over "24:00" from position 0 gives "12", the separator, then "30".
TEST_F(EditingTest, MaskedCellWithEditTextCommitsLiteralsAndBlanks)
{
    TMultiCell *cell = Grid->Cells(1, 1);
    cell->SetEditMask(QStringLiteral("!00:00;1;_"));
    cell->SetUseEditText(true);
    cell->SetText(QStringLiteral("24:00"));
    ClickCell(1, 1);
    Key(Grid, Qt::Key_Return);
    Grid->Edit()->setCursorPosition(0);
    TypeInto(Grid->Edit(), QStringLiteral("1230"));
    Key(Grid->Edit(), Qt::Key_Return);
    EXPECT_EQ(cell->Text(), QStringLiteral("12") + platform::TimeSeparator() + QStringLiteral("30"));

    // The next cell without a mask keeps its own length limit.
    Grid->Cells(2, 1)->SetMaxLength(7);
    ClickCell(2, 1);
    EXPECT_TRUE(Grid->Edit()->inputMask().isEmpty());
    EXPECT_EQ(Grid->Edit()->maxLength(), 7);
}

TEST_F(EditingTest, TextEditorRefusesCharactersOutsideTheCodePageAndAppliesTheCase)
{
    TMultiCell *cell = Grid->Cells(1, 1);
    cell->SetCharCase(ecUpperCase);
    ClickCell(1, 1);
    Key(Grid, Qt::Key_Return);
    Grid->Edit()->clear();
    // The smiley and the CJK character are refused as they are typed, and "в" is upper-cased under
    // ecUpperCase, leaving "ABВ".
    TypeInto(Grid->Edit(), QStringLiteral("ab\u263Aв\u4E2D"));
    EXPECT_EQ(Grid->Edit()->text(), QStringLiteral("ABВ"));
    Grid->Edit()->insert(QStringLiteral("\u20AC\u263A")); // a paste by any route is checked too
    EXPECT_EQ(Grid->Edit()->text(), QStringLiteral("ABВ"));
}

// The spin editor takes its limits from the cell, and a text that is no integer loads the minimum,
// 3.
TEST_F(EditingTest, SpinCellEditorIsConfiguredFromTheCell)
{
    TMultiCell *cell = Grid->Cells(2, 2);
    cell->SetCellType(mctSpin);
    cell->SetMinValue(3);
    cell->SetMaxValue(16);
    cell->SetText(QStringLiteral("x"));
    ClickCell(2, 2);
    TWinSpinEdit *spin = Grid->SpinEdit();
    ASSERT_TRUE(spin->isVisible());
    EXPECT_EQ(spin->MinValue(), 3);
    EXPECT_EQ(spin->MaxValue(), 16);
    EXPECT_EQ(spin->text(), QStringLiteral("3")) << "a text that is no integer loads the minimum";
    EXPECT_EQ(Grid->EditorText(), QStringLiteral("3"));
}

TEST_F(EditingTest, SpinArrowClickCommitsAtOnceAndLeavingNormalises)
{
    Record();
    TMultiCell *cell = Grid->Cells(2, 2);
    cell->SetCellType(mctSpin);
    cell->SetMinValue(3);
    cell->SetMaxValue(16);
    cell->SetText(QStringLiteral("15"));
    ClickCell(2, 2);
    Log.clear();
    TWinSpinEdit *spin = Grid->SpinEdit();
    // Each arrow click commits at once. At 15 the first click gives 16, the maximum; the second
    // click cannot go higher but still commits "16" again.
    QTest::mouseClick(spin->UpDown(), Qt::LeftButton, Qt::NoModifier, spin->UpDown()->UpperRect().center());
    QTest::mouseClick(spin->UpDown(), Qt::LeftButton, Qt::NoModifier, spin->UpDown()->UpperRect().center());
    EXPECT_EQ(Log, (QStringList{QStringLiteral("edit 2,2 16"), QStringLiteral("edit 2,2 16")}));
    EXPECT_TRUE(spin->isVisible());
    EXPECT_EQ(cell->Text(), QStringLiteral("16"));

    // Typed beyond the limit, the value is clamped when the editor is left.
    spin->setFocus();
    spin->selectAll();
    TypeInto(spin, QStringLiteral("20"));
    Log.clear();
    Other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(Log, QStringList{QStringLiteral("edit 2,2 16")});
}

// With a step of 10 the typed 37 is committed as 30, and the later focus loss adds nothing, so the
// log holds one entry.
TEST_F(EditingTest, SpinEnterCommitsTheNormalisedValueOnce)
{
    Record();
    TMultiCell *cell = Grid->Cells(2, 2);
    cell->SetCellType(mctSpin);
    cell->SetMinValue(0);
    cell->SetMaxValue(2550);
    cell->SetIncrement(10);
    cell->SetText(QStringLiteral("100"));
    ClickCell(2, 2);
    Key(Grid, Qt::Key_Return);
    ASSERT_TRUE(Grid->SpinEdit()->hasFocus());
    Grid->SpinEdit()->selectAll();
    TypeInto(Grid->SpinEdit(), QStringLiteral("37"));
    Log.clear();
    Key(Grid->SpinEdit(), Qt::Key_Return);
    EXPECT_EQ(Log, QStringList{QStringLiteral("edit 2,2 30")});
    Other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(Log.size(), 1);
}

TEST_F(EditingTest, ComboChoiceReselectsTheCellBeforeTheEditEventAndTheEmptyItemDoesNot)
{
    Record();
    TMultiCell *cell = Grid->Cells(1, 1);
    cell->SetCellType(mctCombo);
    cell->SetItems(QStringList{QString(), QStringLiteral("Нет"), QStringLiteral("Да & нет")});
    ClickCell(1, 1);
    QPushButton *button = Grid->Button();
    ASSERT_TRUE(button->isVisible());
    const QRect r = Grid->CellRect(1, 1).ToQRect();
    // The button sits at the cell's right edge: for a QRect, right() + 1 is the exclusive right
    // edge, so x = right() + 1 − 18 − 1 gives the default width of 18 and a 1-pixel margin, with 1
    // pixel off the top and bottom.
    EXPECT_EQ(button->geometry(), QRect(r.right() + 1 - 18 - 1, r.top() + 1, 18, r.height() - 2));
    EXPECT_EQ(button->text(), QStringLiteral("..."));

    // The popup menu holds one action per item, the empty first item included.
    Key(Grid, Qt::Key_Return); // opens the list
    QMenu *menu = Grid->PopupMenu();
    ASSERT_EQ(menu->actions().size(), 3);
    Log.clear();
    // Choosing item 2 reselects the cell before the edit event, keeps the "&" of the item text as
    // written, and hides the button.
    menu->actions()[2]->trigger();
    EXPECT_EQ(Log, (QStringList{QStringLiteral("select 1,1"), QStringLiteral("edit 1,1 Да & нет")}));
    EXPECT_EQ(cell->ItemIndex(), 2);
    EXPECT_FALSE(button->isVisible());
    menu->hide();

    Log.clear();
    // The list opens again from the drop-down; choosing the empty item logs only an edit with an
    // empty text, with no reselection first.
    Grid->DropDownMouseDown();
    Grid->PopupMenu()->actions()[0]->trigger();
    EXPECT_EQ(Log, QStringList{QStringLiteral("edit 1,1 ")});
    Grid->PopupMenu()->hide();
}

TEST_F(EditingTest, DialogCellButtonReportsItsPlaceThenShowsTheFormModally)
{
    Record();
    QDialog form;
    form.setWindowTitle(QStringLiteral("Аргументы"));
    TMultiCell *cell = Grid->Cells(2, 1);
    cell->SetCellType(mctDialog);
    cell->SetDlgBtnCaption(QStringLiteral("Выбор"));
    cell->SetDlgBtnWidth(40);
    cell->SetDlgForm(&form);
    std::vector<int> shown;
    // The handler receives column and row, then the button's top, left, height and width: y comes
    // before x.
    Grid->OnDlgShow = [&](QObject *, int c, int r, int top, int left, int height, int width) {
        shown = {c, r, top, left, height, width};
    };
    ClickCell(2, 1);
    QPushButton *button = Grid->Button();
    ASSERT_TRUE(button->isVisible());
    EXPECT_EQ(button->text(), QStringLiteral("Выбор"));
    const QRect r = Grid->CellRect(2, 1).ToQRect();
    EXPECT_EQ(button->geometry(), QRect(r.right() + 1 - 40 - 1, r.top() + 1, 40, r.height() - 2));
    Log.clear();
    // The click reports the button's place and width, then opens the form modally, which the
    // recorder notes by its window title; no edit is committed.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(shown, (std::vector<int>{2, 1, button->y(), button->x(), button->height(), 40}));
    EXPECT_EQ(UiRecorder::Instance().ModalDialogs, QStringList{QStringLiteral("Аргументы")});
    EXPECT_TRUE(Log.isEmpty()) << "the dialog action commits nothing";
}

TEST_F(EditingTest, DateCellCommitsThePickersDateInTheCellsFormat)
{
    Record();
    const QString sep = platform::DateSeparator();
    TMultiCell *cell = Grid->Cells(1, 2);
    cell->SetCellType(mctDateTime);
    cell->SetDTKind(dtkDate);
    cell->SetMinDate(platform::EncodeDate(2000, 1, 1));
    cell->SetMaxDate(platform::EncodeDate(2255, 12, 31));
    cell->SetText(QStringLiteral("05") + sep + QStringLiteral("03") + sep + QStringLiteral("2024"));
    // The picker is loaded with the date parsed from the cell's day-first text and with the cell's
    // minimum date.
    ClickCell(1, 2);
    TDateTimePicker *picker = Grid->DateTimePicker();
    ASSERT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->date(), QDate(2024, 3, 5));
    EXPECT_EQ(picker->minimumDate(), QDate(2000, 1, 1));
    Key(Grid, Qt::Key_Return);
    ASSERT_TRUE(picker->hasFocus());
    picker->setDate(QDate(2025, 12, 24));
    Log.clear();
    // Enter in the focused picker commits its date in the cell's day-first format, with the
    // platform's date separator, and hides the picker.
    Key(picker, Qt::Key_Return);
    const QString expected = QStringLiteral("24") + sep + QStringLiteral("12") + sep + QStringLiteral("2025");
    EXPECT_EQ(Log, QStringList{QStringLiteral("edit 1,2 ") + expected});
    EXPECT_EQ(cell->Text(), expected);
    EXPECT_FALSE(picker->isVisible());
}

// The locale English, as on a system set to English or C: Qt names months
// and days in English unless asked otherwise.
class EnglishSystemEditingTest : public EditingTest
{
protected:
    void SetUp() override
    {
        // The locale is changed before the base set-up, so the grid and its editors are created
        // under the English default.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        EditingTest::SetUp();
    }
    void TearDown() override
    {
        EditingTest::TearDown();
        QLocale::setDefault(Saved);
    }
    // The member is initialised when the fixture is constructed, which is before SetUp changes the
    // default, so it holds the default locale that TearDown restores.
    const QLocale Saved;
};

TEST_F(EnglishSystemEditingTest, DateCalendarNamesMonthsAndDaysInRussianAndTheDateKeepsTheSystemsFormat)
{
    TMultiCell *cell = Grid->Cells(1, 2);
    cell->SetCellType(mctDateTime);
    cell->SetDTKind(dtkDate);
    const QString sep = platform::DateSeparator();
    cell->SetText(QStringLiteral("24") + sep + QStringLiteral("12") + sep + QStringLiteral("2025"));
    ClickCell(1, 2);
    TDateTimePicker *picker = Grid->DateTimePicker();
    ASSERT_TRUE(picker->isVisible());
    // The picker keeps the system's short date format and an English locale, while its calendar
    // pop-up uses Russian names.
    EXPECT_EQ(picker->displayFormat(), QLocale::system().dateFormat(QLocale::ShortFormat));
    EXPECT_EQ(picker->locale().language(), QLocale::English);

    QCalendarWidget *calendar = picker->calendarWidget();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->locale().language(), QLocale::Russian);
    // The calendar's parts are found through the object names Qt gives its own child widgets.
    auto *month = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"));
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->text(), QStringLiteral("декабрь"));
    // The days' header row, the week starting on Monday.
    auto *days = calendar->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
    ASSERT_NE(days, nullptr);
    QStringList header;
    // Empty header cells are skipped, so only day names are joined.
    for (int col = 0; col < days->model()->columnCount(); ++col)
        if (const QString name = days->model()->index(0, col).data().toString(); !name.isEmpty())
            header << name;
    EXPECT_EQ(header.join(QLatin1Char(' ')), QStringLiteral("пн вт ср чт пт сб вс"));
}

TEST_F(EditingTest, TimeCellKeepsItsShortFormat)
{
    const QString sep = platform::TimeSeparator();
    TMultiCell *cell = Grid->Cells(2, 1);
    cell->SetCellType(mctDateTime);
    cell->SetDTKind(dtkTime);
    cell->SetDTTextFormat(QStringLiteral("hh:nn"));
    // Under "hh:nn" the seconds are dropped and the hour gets two digits, so "9:41:07" is stored
    // as "09" and "41" with the separator.
    cell->SetText(QStringLiteral("9") + sep + QStringLiteral("41") + sep + QStringLiteral("07"));
    EXPECT_EQ(cell->Text(), QStringLiteral("09") + sep + QStringLiteral("41"));
    ClickCell(2, 1);
    EXPECT_EQ(Grid->DateTimePicker()->time().hour(), 9);
    EXPECT_EQ(Grid->DateTimePicker()->time().minute(), 41);
    Key(Grid, Qt::Key_Return);
    Grid->DateTimePicker()->setTime(QTime(23, 5));
    Key(Grid->DateTimePicker(), Qt::Key_Return);
    EXPECT_EQ(cell->Text(), QStringLiteral("23") + sep + QStringLiteral("05"));
}

TEST_F(EditingTest, CheckCellsToggleByEnterSpaceAndMouseUnlessLocked)
{
    TMultiCell *cell = Grid->Cells(1, 1);
    cell->SetCellType(mctCheck);
    int keys = 0;
    Grid->OnKeyDown = [&](QObject *, int &, TShiftState) { ++keys; };
    // Selecting a check cell with the mouse toggles it, so it is checked after the click. Space
    // and Enter toggle it again, and each key also reaches OnKeyDown.
    ClickCell(1, 1);
    EXPECT_TRUE(cell->Checked());
    Key(Grid, Qt::Key_Space);
    EXPECT_FALSE(cell->Checked());
    Key(Grid, Qt::Key_Return);
    EXPECT_TRUE(cell->Checked());
    EXPECT_EQ(keys, 2);
    // While the cell is read-only, or later disabled, neither Space nor the click changes it, yet
    // both Space presses still reach OnKeyDown, which makes 4 keys in all.
    cell->SetReadOnly(true);
    Key(Grid, Qt::Key_Space);
    ClickCell(1, 1);
    EXPECT_TRUE(cell->Checked());
    cell->SetReadOnly(false);
    cell->SetEnabled(false);
    Key(Grid, Qt::Key_Space);
    EXPECT_TRUE(cell->Checked());
    EXPECT_EQ(keys, 4);
}

TEST_F(EditingTest, DisabledOrReadOnlyCellsGetNoEditorAndEnterOnlyReportsTheKey)
{
    Grid->Cells(1, 1)->SetReadOnly(true);
    Grid->Cells(2, 1)->SetEnabled(false);
    std::vector<int> keys;
    Grid->OnKeyDown = [&](QObject *, int &k, TShiftState) { keys.push_back(k); };
    // Neither cell gets an editor: Enter only reaches OnKeyDown with its key code, and the grid
    // keeps the focus.
    for (int c : {1, 2}) {
        ClickCell(c, 1);
        EXPECT_FALSE(Grid->Edit()->isVisible());
        Key(Grid, Qt::Key_Return);
        EXPECT_TRUE(Grid->hasFocus());
    }
    EXPECT_EQ(keys, (std::vector<int>{Qt::Key_Return, Qt::Key_Return}));
    // Making the current cell read-only hides its editor.
    ClickCell(3, 1);
    ASSERT_TRUE(Grid->Edit()->isVisible());
    Grid->Cells(3, 1)->SetReadOnly(true);
    EXPECT_FALSE(Grid->Edit()->isVisible());
}

TEST_F(EditingTest, EnterAfterTheEditorsWereHiddenFromOutsidePlacesTheEditorFirst)
{
    // Once the editors are hidden from outside, Enter places the editor over the current cell
    // again and gives it the focus.
    ClickCell(1, 1);
    Grid->HideControls();
    EXPECT_FALSE(Grid->Edit()->isVisible());
    Key(Grid, Qt::Key_Return);
    EXPECT_TRUE(Grid->Edit()->isVisible());
    EXPECT_TRUE(Grid->Edit()->hasFocus());
}

TEST_F(EditingTest, MouseEventsReportTheCellUnderThePointer)
{
    std::vector<std::pair<int, int>> downs;
    Grid->OnMouseDown = [&](QObject *s, TMouseButton, TShiftState, int, int, int c, int r) {
        EXPECT_EQ(s, Grid);
        downs.push_back({c, r});
    };
    ClickCell(2, 3);
    const TRect last = Grid->CellRect(3, 3);
    // A click 20 pixels below and to the right of the last cell, (3,3), hits no cell and reports
    // -1, -1; a right click on the fixed cell (0,0) is still reported.
    QTest::mouseClick(Grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(last.Right + 20, last.Bottom + 20));
    QTest::mouseClick(Grid->viewport(), Qt::RightButton, Qt::NoModifier, CellCentre(0, 0));
    EXPECT_EQ(downs, (std::vector<std::pair<int, int>>{{2, 3}, {-1, -1}, {0, 0}}));
    EXPECT_EQ(Grid->Col(), 2); // neither outside nor a fixed cell moves the selection
    EXPECT_EQ(Grid->Row(), 3);
}

TEST_F(EditingTest, FocusEntryScrollingAndEditorTextSelectTheCurrentCellAgain)
{
    ClickCell(1, 1);
    Other->setFocus();
    QApplication::processEvents();
    QStringList events;
    Grid->OnSelectCell = [&](QObject *, int c, int r, bool &) { events << QStringLiteral("select %1,%2").arg(c).arg(r); };
    Grid->OnEnter = [&](QObject *) { events << QStringLiteral("enter"); };
    Grid->OnExit = [&](QObject *) { events << QStringLiteral("exit"); };
    Grid->OnTopLeftChanged = [&](QObject *) { events << QStringLiteral("topleft"); };
    // Focus returning to the grid reselects the current cell before OnEnter fires.
    FocusGrid();
    EXPECT_EQ(events, (QStringList{QStringLiteral("select 1,1"), QStringLiteral("enter")}));

    // Into the grid's own editor and back: no exit, no enter.
    events.clear();
    Key(Grid, Qt::Key_Return);
    Key(Grid->Edit(), Qt::Key_Escape);
    EXPECT_TRUE(events.isEmpty()) << events.join(QLatin1Char('|')).toStdString();

    // Setting the editor text reselects the current cell, and scrolling reselects it before
    // OnTopLeftChanged fires.
    Grid->SetEditorText(QStringLiteral("z"));
    EXPECT_EQ(events, QStringList{QStringLiteral("select 1,1")});

    events.clear();
    Grid->SetRowCount(60);
    Grid->SetTopRow(10);
    EXPECT_EQ(events, (QStringList{QStringLiteral("select 1,1"), QStringLiteral("topleft")}));

    events.clear();
    Other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(events, QStringList{QStringLiteral("exit")});
}

// Activating another window and coming back, or showing and hiding the combo's pop-up, fires
// neither OnEnter nor OnExit, and the grid keeps the focus.
TEST_F(EditingTest, AnotherWindowOrAPopUpIsNoExitFromTheGrid)
{
    ClickCell(1, 1);
    int enters = 0, exits = 0;
    Grid->OnEnter = [&](QObject *) { ++enters; };
    Grid->OnExit = [&](QObject *) { ++exits; };
    QWidget second;
    QLineEdit *edit = new QLineEdit(&second);
    second.show();
    second.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&second));
    edit->setFocus();
    QApplication::processEvents();
    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    QApplication::processEvents();
    EXPECT_TRUE(Grid->hasFocus());

    Grid->Cells(1, 1)->SetCellType(mctCombo);
    Grid->Cells(1, 1)->SetItems(QStringList{QStringLiteral("a")});
    Grid->DropDownMouseDown();
    QApplication::processEvents();
    Grid->PopupMenu()->hide();
    QApplication::processEvents();
    EXPECT_EQ(enters, 0);
    EXPECT_EQ(exits, 0);
}

TEST_F(EditingTest, HideFocusHidesTheEditorWhileTheFocusIsAway)
{
    // With HideFocus the editor is hidden only while the focus is away, and it shows again when
    // the grid gets the focus back.
    Grid->SetHideFocus(true);
    ClickCell(1, 1);
    ASSERT_TRUE(Grid->Edit()->isVisible());
    Other->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(Grid->Edit()->isVisible());
    FocusGrid();
    EXPECT_TRUE(Grid->Edit()->isVisible());
}

TEST_F(EditingTest, WritingTheCurrentCellsTextReloadsItsEditorOthersNever)
{
    Record();
    ClickCell(1, 1);
    Log.clear();
    // Writing the text of a cell that is not current neither reselects it nor touches the editor.
    Grid->Cells(2, 2)->SetText(QStringLiteral("elsewhere"));
    EXPECT_TRUE(Log.isEmpty());
    // Writing the current cell's text reselects it and reloads its editor; writing the same text
    // again changes nothing and logs nothing.
    Grid->Cells(1, 1)->SetText(QStringLiteral("here"));
    EXPECT_EQ(Log, QStringList{QStringLiteral("select 1,1")});
    EXPECT_EQ(Grid->Edit()->text(), QStringLiteral("here"));
    Log.clear();
    Grid->Cells(1, 1)->SetText(QStringLiteral("here")); // the editor already shows it
    EXPECT_TRUE(Log.isEmpty());
}

TEST_F(EditingTest, AnExceptionFromAnEditHandlerIsShownAndGoesNoFurther)
{
    // The exception's message is shown with a full stop added, and editing ends; the exception
    // goes no further than the grid.
    Grid->OnSetEditText = [](QObject *, int, int, const QString &) {
        throw platform::Exception(QStringLiteral("Неверное значение"));
    };
    ClickCell(1, 1);
    Key(Grid, Qt::Key_Return);
    TypeInto(Grid->Edit(), QStringLiteral("1"));
    Key(Grid->Edit(), Qt::Key_Return);
    EXPECT_EQ(UiRecorder::Instance().Messages, QStringList{QStringLiteral("Неверное значение.")});
    EXPECT_FALSE(Grid->Editing());
}

TEST_F(EditingTest, KeyboardMovesTheCurrentCellAndScrollsItIntoView)
{
    Grid->SetRowCount(100);
    ClickCell(1, 1);
    FocusGrid();
    // Down and Right from (1,1) give (2,2). Ctrl+End goes to the last column and row, (3,99), and
    // scrolls so that cell has a visible rectangle.
    Key(Grid, Qt::Key_Down);
    Key(Grid, Qt::Key_Right);
    EXPECT_EQ(Grid->Col(), 2);
    EXPECT_EQ(Grid->Row(), 2);
    QTest::keyClick(Grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(Grid->Row(), 99);
    EXPECT_EQ(Grid->Col(), 3);
    EXPECT_FALSE(Grid->CellRect(3, 99).IsEmpty());
    EXPECT_GT(Grid->TopRow(), 1);
    // Ctrl+Home stops at row 1, the first scrolling row, because row 0 is fixed.
    QTest::keyClick(Grid, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(Grid->Row(), 1);
    EXPECT_EQ(Grid->TopRow(), 1);
    // A handler that consumes the key stops the move.
    Grid->OnKeyDown = [](QObject *, int &k, TShiftState) { k = 0; };
    Key(Grid, Qt::Key_Down);
    EXPECT_EQ(Grid->Row(), 1);
}

// The translation swaps '0' and '9', since in Qt '9' requires a digit and '0' only permits one,
// and it turns 'L' into Qt's required letter 'A'. The ':' literal becomes the platform's time
// separator, and '!' is dropped. The second field (1 or 0) sets keep, and the third gives the
// blank, which is '_' when none is given.
TEST(MaskTranslation, ClassLibraryMasksBecomeQtMasks)
{
    bool keep = false;
    QChar blank;
    const QString sep = platform::TimeSeparator();
    EXPECT_EQ(TMaskEdit::TranslateMask(QStringLiteral("!00:00;1;_"), &keep, &blank),
              QStringLiteral("99") + sep + QStringLiteral("99;_"));
    EXPECT_TRUE(keep);
    EXPECT_EQ(blank, QLatin1Char('_'));
    EXPECT_EQ(TMaskEdit::TranslateMask(QStringLiteral(">LL-999;0; "), &keep, &blank), QStringLiteral(">AA-000; "));
    EXPECT_FALSE(keep);
    EXPECT_EQ(TMaskEdit::TranslateMask(QStringLiteral("\\A9")), QStringLiteral("\\A0;_"));
    EXPECT_EQ(TMaskEdit::TranslateMask(QString()), QString());
}

} // namespace
