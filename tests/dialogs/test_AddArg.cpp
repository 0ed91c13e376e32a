// The formula argument picker: its object and state lists, the states each
// object gets, and how the window answers.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <array>
#include <gtest/gtest.h>

#include "dialogs/untAddArg.h"
#include "formulas/untFormulaStrings.h"
#include "model/untZulenTypes.h"
#include "platform/Tag.h"
#include "support/UiRecorder.h"

namespace {

// Returns a combo box's item texts in order so whole lists can be compared at once.
QStringList Items(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// Builds a QStringList from UTF-8 literals; the Cyrillic texts need fromUtf8.
QStringList List(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *t : texts)
        list << QString::fromUtf8(t);
    return list;
}

// Fixture holding a per-loop type table that the dialog reads through its BusType callback.
class AddArg : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UiRecorder::Instance().Reset();
        // Every loop starts as btFire2, so only the loops a test changes are logic ones.
        Types.fill(btFire2);
        // The callback reads Types when called, so later writes to Types change what the dialog
        // sees without setting the callback again; at() throws for a loop index outside BusCount.
        Dialog.BusType = [this](int bus) { return Types.at(static_cast<std::size_t>(bus)); };
    }
    UiRecorder &Ui() { return UiRecorder::Instance(); }

    // Picks an object as the user does: by keyboard in the object list.
    void PickObject(int index)
    {
        // Showing the window and focusing the list let key clicks reach the combo box as they
        // would from a user.
        Dialog.show();
        Dialog.cbxArg->setFocus();
        // Home goes to the first item, then one Down per step: index 2 is Home, Down, Down.
        QTest::keyClick(Dialog.cbxArg, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(Dialog.cbxArg, Qt::Key_Down);
        // A failing ASSERT here returns from this helper only, not from the calling test.
        ASSERT_EQ(Dialog.cbxArg->currentIndex(), index);
    }

    // One type per loop, zeroed by the brace initialiser before SetUp fills it.
    std::array<std::uint8_t, BusCount> Types{};
    TfrmAddArg Dialog;
};

// Expected state lists: fire loop, logic loop, main key, and the three-state list that logic and
// special keys share.
const QStringList FireBus = List({"КЗ", "НРМ", "ВНМ", "ПОЖ", "ОБР", "ВКЛ", "ВЫКЛ"});
const QStringList LogicBus = List({"КЗ", "L1", "L2", "L3", "L4", "L5", "ОБР"});
const QStringList MainKey = List({"ВКЛ", "ВЫКЛ", "ОТКЛ", "КЗ", "ОБР"});
const QStringList OtherKey = List({"ВКЛ", "ВЫКЛ", "ОТКЛ"});

TEST_F(AddArg, LookAndListsAtCreation)
{
    EXPECT_TRUE(Dialog.windowFlags() & Qt::FramelessWindowHint);
    // Sizes allow four pixels either way for font and style differences.
    EXPECT_NEAR(Dialog.width(), 162, 4);
    EXPECT_NEAR(Dialog.height(), 109, 4);
    EXPECT_EQ(Dialog.lblStatus->text(), QStringLiteral("Состояние:"));
    // Both labels must fit the longer "Состояние:" text, and the state label must end before the
    // state list starts.
    for (QLabel *label : {Dialog.lblArg, Dialog.lblStatus})
        EXPECT_LE(label->fontMetrics().horizontalAdvance(QStringLiteral("Состояние:")), label->width());
    EXPECT_LE(Dialog.lblStatus->geometry().right(), Dialog.cbxStatus->x());
    EXPECT_EQ(Dialog.btnOK->text(), QStringLiteral("ОК"));
    EXPECT_TRUE(Dialog.btnOK->isDefault());
    EXPECT_EQ(Dialog.btnCancel->text(), QStringLiteral("Отмена"));
    EXPECT_FALSE(Dialog.cbxArg->isEditable());
    EXPECT_FALSE(Dialog.cbxStatus->isEditable());
    EXPECT_EQ(Dialog.cbxArg->maxVisibleItems(), 26);
    EXPECT_EQ(Dialog.cbxStatus->maxVisibleItems(), 16);

    EXPECT_EQ(Dialog.BusList, List({"ШС_01", "ШС_02", "ШС_03", "ШС_04", "ШС_05", "ШС_06", "ШС_07", "ШС_08",
                                    "ШС_09", "ШС_10", "ШС_11", "ШС_12"}));
    EXPECT_EQ(Dialog.FireBusStates, FireBus);
    EXPECT_EQ(Dialog.LogicBusStates, LogicBus);
    EXPECT_EQ(Dialog.MainKeyStates, MainKey);
    EXPECT_EQ(Dialog.LogicKeyStates, OtherKey);
    EXPECT_EQ(Dialog.SpecialKeyStates, OtherKey);
}

TEST_F(AddArg, ModesChooseLabelListAndTag)
{
    // Mode 1 picks keys: label "Ключ:", tag 1 and 14 fixed keys; any other mode, including 2 and
    // -1, falls back to loops: tag 0 and 12 loops.
    const struct { int mode; const char *label; int tag; int count; } cases[] = {
        {1, "Ключ:", 1, 14}, {0, "Шлейф:", 0, 12}, {2, "Шлейф:", 0, 12}, {-1, "Шлейф:", 0, 12}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        Dialog.SetMode(c.mode);
        EXPECT_EQ(Dialog.lblArg->text(), QString::fromUtf8(c.label));
        EXPECT_EQ(platform::Tag(Dialog.cbxArg), c.tag);
        EXPECT_EQ(Dialog.cbxArg->count(), c.count);
        EXPECT_EQ(Dialog.cbxArg->currentIndex(), 0) << "the first object is selected";
        EXPECT_EQ(Dialog.cbxStatus->currentIndex(), 0) << "and its first state";
        EXPECT_EQ(Items(Dialog.cbxArg), c.tag == 1 ? Dialog.KeyList : Dialog.BusList);
    }
}

TEST_F(AddArg, KeyListFollowsTheLoopTypesWhenTheModeIsSet)
{
    const QStringList fixedKeys = List({" К_СВЕТ", " К_ЗВУК", " К_03", " К_04", " К_05", " К_06", " К_07",
                                        " К_08", " К_09", " К_10", " К_11", " К_ППИ", " К_НЕИСП", " К_ПОЖАР"});
    // KeyList is built when SetMode runs, from the loop types at that moment.
    Dialog.SetMode(1);
    EXPECT_EQ(Dialog.KeyList, fixedKeys);

    // Loops are numbered from 1 while Types is indexed from 0, so index 1 is loop 2 and yields
    // "ЛК_02".
    Types[1] = btLogic;    // loop 2
    Types[10] = btLogic;   // loop 11
    EXPECT_EQ(Dialog.KeyList.size(), 14) << "rebuilt only by SetMode";
    Dialog.SetMode(1);
    // Each logic loop adds one logic key after the 14 fixed ones, in loop order.
    EXPECT_EQ(Dialog.KeyList, fixedKeys + List({"ЛК_02", "ЛК_11"}));
    EXPECT_EQ(Items(Dialog.cbxArg), Dialog.KeyList);

    Types[1] = btFire1;
    Dialog.SetMode(0);   // the loop mode rebuilds the key list too
    EXPECT_EQ(Dialog.KeyList, fixedKeys + List({"ЛК_11"}));
    EXPECT_EQ(Dialog.BusList.size(), 12);

    // A dialog whose BusType was never set treats every loop as a fire loop, so no logic keys are
    // added.
    TfrmAddArg noModel;   // without the model every loop is a fire loop
    noModel.SetMode(1);
    EXPECT_EQ(noModel.KeyList, fixedKeys);
}

TEST_F(AddArg, StatesOfThePickedObject)
{
    // Loops 1 and 5 are logic, so the key list gains ЛК_01 and ЛК_05 at indexes 14 and 15.
    Types[4] = btLogic;   // loop 5
    Types[0] = btLogic;   // loop 1
    Dialog.SetMode(1);
    // Loop objects take their states from the loop type; keys 0 to 11 are main keys with five
    // states, while 12, 13 and the logic keys get the three-state list.
    const struct { int mode; int object; const char *text; QStringList states; } cases[] = {
        {0, 4, "ШС_05", LogicBus}, {0, 2, "ШС_03", FireBus}, {0, 11, "ШС_12", FireBus},
        {1, 0, " К_СВЕТ", MainKey}, {1, 1, " К_ЗВУК", MainKey}, {1, 6, " К_07", MainKey},
        {1, 11, " К_ППИ", MainKey}, {1, 12, " К_НЕИСП", OtherKey}, {1, 13, " К_ПОЖАР", OtherKey},
        {1, 14, "ЛК_01", OtherKey}, {1, 15, "ЛК_05", OtherKey},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        Dialog.SetMode(c.mode);
        // Picking by keyboard refills the state list for the new object and selects its first
        // state.
        PickObject(c.object);
        EXPECT_EQ(Dialog.cbxArg->currentText(), QString::fromUtf8(c.text));
        EXPECT_EQ(Items(Dialog.cbxStatus), c.states);
        EXPECT_EQ(Dialog.cbxStatus->currentIndex(), 0);
    }
    // The loop mode's first object follows its type too.
    Dialog.SetMode(0);
    EXPECT_EQ(Items(Dialog.cbxStatus), LogicBus);
    // PickObject showed the window, so it is hidden again here.
    Dialog.hide();
}

TEST_F(AddArg, EveryOfferedPairIsAFormulaArgument)
{
    for (int bus = 0; bus < BusCount; ++bus)
        Types[static_cast<std::size_t>(bus)] = bus % 2 ? btLogic : btFire1;
    for (int mode : {0, 1}) {
        Dialog.SetMode(mode);
        for (int i = 0; i < Dialog.cbxArg->count(); ++i) {
            Dialog.cbxArg->setCurrentIndex(i);
            // The state list is refilled directly after the object is selected by code.
            Dialog.FillStates();
            const QString object = Dialog.cbxArg->currentText();
            SCOPED_TRACE(object.toStdString());
            EXPECT_GT(ObjectNumber(object), 0);
            for (const QString &state : Items(Dialog.cbxStatus)) {
                // A state after "." forms the cell text the formula parser checks; each pair must
                // parse with a non-negative suffix code for its object kind.
                const QString cell = QStringLiteral(".") + state;
                EXPECT_TRUE(IsStateCell(cell));
                if (mode == 0) {
                    EXPECT_TRUE(IsBusObjectCell(object));
                    EXPECT_GE(BusSuffixCode(cell), 0) << state.toStdString();
                } else {
                    EXPECT_TRUE(IsKeyObjectCell(object));
                    EXPECT_GE(KeySuffixCode(cell), 0) << state.toStdString();
                }
            }
        }
    }
}

TEST_F(AddArg, OkAndCancelByButtonAndKey)
{
    // The caller places the window; showing it leaves it there.
    Dialog.move(210, 130);
    Dialog.SetMode(0);

    // The answer picks ШС_03 by keyboard and the fire state ПОЖ, then presses OK.
    Ui().ModalAnswers.push_back([this](QDialog &) {
        PickObject(2);
        Dialog.cbxStatus->setCurrentIndex(Dialog.FireBusStates.indexOf(QStringLiteral("ПОЖ")));
        Dialog.btnOK->click();
        return Dialog.result();
    });
    Dialog.ShowModal();
    EXPECT_TRUE(Dialog.Accepted);
    EXPECT_FALSE(Dialog.isVisible());
    EXPECT_EQ(Dialog.cbxArg->currentText(), QStringLiteral("ШС_03"));
    EXPECT_EQ(QStringLiteral(".") + Dialog.cbxStatus->currentText(), QStringLiteral(".ПОЖ"));
    EXPECT_EQ(Dialog.pos(), QPoint(210, 130));
    // This window is recorded by its object name "frmAddArg", not by a title.
    EXPECT_EQ(Ui().ModalDialogs, QStringList{QStringLiteral("frmAddArg")});

    struct Case { const char *what; std::function<void()> act; bool accepted; };
    // Enter accepts wherever the focus is, even on Cancel, and Esc cancels even with focus on OK.
    const Case cases[] = {
        {"Cancel button", [this] { Dialog.btnCancel->click(); }, false},
        {"Enter in the object list", [this] { Dialog.cbxArg->setFocus(); QTest::keyClick(Dialog.cbxArg, Qt::Key_Return); }, true},
        {"Esc in the state list", [this] { Dialog.cbxStatus->setFocus(); QTest::keyClick(Dialog.cbxStatus, Qt::Key_Escape); }, false},
        {"keypad Enter in the state list", [this] { Dialog.cbxStatus->setFocus(); QTest::keyClick(Dialog.cbxStatus, Qt::Key_Enter, Qt::KeypadModifier); }, true},
        {"Esc on the OK button", [this] { Dialog.btnOK->setFocus(); QTest::keyClick(Dialog.btnOK, Qt::Key_Escape); }, false},
        {"Enter on the Cancel button", [this] { Dialog.btnCancel->setFocus(); QTest::keyClick(Dialog.btnCancel, Qt::Key_Return); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Accepted is preset to the opposite of the expected value so a path that leaves it
        // untouched fails.
        Dialog.Accepted = !c.accepted;
        // c is captured by reference; the answer runs inside ShowModal, while c is still alive.
        Ui().ModalAnswers.push_back([&c, this](QDialog &) {
            c.act();
            return Dialog.result();
        });
        Dialog.ShowModal();
        EXPECT_EQ(Dialog.Accepted, c.accepted);
        EXPECT_FALSE(Dialog.isVisible());
    }
}

TEST_F(AddArg, AcceptedKeepsItsValueUntilTheNextAnswer)
{
    Ui().ModalAnswers.push_back([this](QDialog &) { Dialog.btnOK->click(); return Dialog.result(); });
    Dialog.ShowModal();
    ASSERT_TRUE(Dialog.Accepted);
    // SetMode does not touch Accepted.
    Dialog.SetMode(1);
    EXPECT_TRUE(Dialog.Accepted) << "preparing the window is no answer";

    // With no answer queued the window closes without a button press, and Accepted ends up false.
    Dialog.ShowModal();   // closed without a button: Cancel
    EXPECT_FALSE(Dialog.Accepted);
}

} // namespace
