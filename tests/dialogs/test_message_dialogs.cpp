// The success window, the overwrite question and the save-on-exit question.
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "dialogs/untRewrite.h"
#include "dialogs/untSaveOnExit.h"
#include "dialogs/untSuccess.h"
#include "support/UiRecorder.h"

namespace {

// An answer that shows the dialog and presses a key in it, as a user would.
std::function<int(QDialog &)> PressKey(Qt::Key key)
{
    // The dialog is shown first so the key event reaches it; the result the key leaves becomes the
    // modal result.
    return [key](QDialog &d) {
        d.show();
        QTest::keyClick(&d, key);
        return d.result();
    };
}

// An answer that clicks the named button.
std::function<int(QDialog &)> Click(const char *button)
{
    return [button](QDialog &d) {
        // The button is found by object name among the dialog's children.
        d.findChild<QPushButton *>(QString::fromLatin1(button))->click();
        return d.result();
    };
}

class MessageDialogs : public ::testing::Test
{
protected:
    void SetUp() override { UiRecorder::Instance().Reset(); }
    UiRecorder &Ui() { return UiRecorder::Instance(); }
};

TEST_F(MessageDialogs, LookOfTheThreeWindows)
{
    TfrmSuccess success;
    TfrmRewrite rewrite;
    TfrmSaveOnExit saveOnExit;
    const struct { QDialog *dialog; QSize size; } windows[] = {
        {&success, {287, 69}}, {&rewrite, {462, 89}}, {&saveOnExit, {344, 69}}};
    for (const auto &w : windows) {
        EXPECT_EQ(w.dialog->size(), w.size) << w.dialog->objectName().toStdString();
        EXPECT_TRUE(w.dialog->windowFlags() & Qt::FramelessWindowHint);
        // ASSERT stops the test before the next line would use a null label.
        ASSERT_NE(w.dialog->findChild<QLabel *>(QStringLiteral("imgConnect")), nullptr);
        EXPECT_FALSE(w.dialog->findChild<QLabel *>(QStringLiteral("imgConnect"))->pixmap().isNull());
        // Every push button in each of the three windows is 70 by 21.
        for (QPushButton *b : w.dialog->findChildren<QPushButton *>())
            EXPECT_EQ(b->size(), QSize(70, 21));
    }
    EXPECT_EQ(rewrite.lblCaption1->text(), QStringLiteral("В приборе установлен телефонный коммуникатор РМ-6"));
    EXPECT_EQ(rewrite.lblCaption2->text(), QStringLiteral("Перезаписать настройки РМ-6?"));
    EXPECT_EQ(saveOnExit.lblCaption->text(), QStringLiteral("Сохранить конфигурацию?"));
    EXPECT_EQ(saveOnExit.btnYes->text(), QStringLiteral("&Да"));
    EXPECT_EQ(saveOnExit.btnNo->text(), QStringLiteral("&Нет"));
    EXPECT_EQ(saveOnExit.btnCancel->text(), QStringLiteral("&Отмена"));
}

TEST_F(MessageDialogs, SuccessShowsTheTextOfItsModeAndFlashes)
{
    TfrmSuccess dialog;
    // A mode with no text of its own, such as 7, falls back to the read text.
    const struct { int mode; const char *text; } cases[] = {
        {smWrite, "Запись успешно завершена"},
        {smCommand, "Команда выполнена"},
        {smRead, "Чтение успешно завершено"},
        {7, "Чтение успешно завершено"},
    };
    for (const auto &c : cases) {
        // The recorder is reset on each pass so the flash count is per show.
        Ui().Reset();
        dialog.Mode = static_cast<std::uint8_t>(c.mode);
        dialog.ShowModal();
        EXPECT_EQ(dialog.lblCaption->text(), QString::fromUtf8(c.text)) << c.mode;
        // Even with no answer queued, each show flashes once.
        EXPECT_EQ(Ui().Flashes, 1);
        EXPECT_EQ(dialog.Mode, c.mode) << "the mode is kept between uses";
    }
}

TEST_F(MessageDialogs, SuccessClosesOnEnterAndEsc)
{
    TfrmSuccess dialog;
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        Ui().ModalAnswers.push_back(PressKey(key));
        dialog.ShowModal();
        EXPECT_FALSE(dialog.isVisible()) << key;
    }
}

TEST_F(MessageDialogs, RewriteAnswers)
{
    TfrmRewrite dialog;
    // Enter answers Yes and Esc answers No.
    Ui().ModalAnswers.push_back(PressKey(Qt::Key_Return));
    dialog.ShowModal();
    EXPECT_TRUE(dialog.Overwrite) << "Enter answers Yes";
    EXPECT_EQ(Ui().Flashes, 1);

    Ui().ModalAnswers.push_back(PressKey(Qt::Key_Escape));
    dialog.ShowModal();
    EXPECT_FALSE(dialog.Overwrite) << "Esc answers No";
    EXPECT_FALSE(dialog.isVisible());

    Ui().ModalAnswers.push_back(Click("btnYes"));
    dialog.ShowModal();
    EXPECT_TRUE(dialog.Overwrite);
    Ui().ModalAnswers.push_back(Click("btnNo"));
    dialog.ShowModal();
    EXPECT_FALSE(dialog.Overwrite);
}

TEST_F(MessageDialogs, RewriteNeverKeepsAnEarlierYes)
{
    TfrmRewrite dialog;
    // Overwrite is cleared when shown, so a leftover true cannot come back as the answer.
    dialog.Overwrite = true;
    dialog.ShowModal();   // closed without an answer
    EXPECT_FALSE(dialog.Overwrite);
}

TEST_F(MessageDialogs, SaveOnExitYesSavesThroughTheCallback)
{
    TfrmSaveOnExit dialog;
    int saves = 0;
    // Yes calls the Save callback once and, when it returns true, does not set Cancelled.
    dialog.Save = [&] { ++saves; return true; };
    Ui().ModalAnswers.push_back(PressKey(Qt::Key_Return));
    dialog.ShowModal();
    EXPECT_EQ(saves, 1) << "Enter saves";
    EXPECT_FALSE(dialog.Cancelled);
    EXPECT_EQ(Ui().Flashes, 1);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(MessageDialogs, SaveOnExitFailedSaveKeepsTheWindowOpen)
{
    TfrmSaveOnExit dialog;
    // A Save that returns false leaves Cancelled set.
    dialog.Save = [] { return false; };
    Ui().ModalAnswers.push_back(Click("btnYes"));
    dialog.ShowModal();
    EXPECT_TRUE(dialog.Cancelled);

    // An exception from Save is caught: Cancelled is set and exactly one message is recorded.
    dialog.Save = [] () -> bool { throw std::runtime_error("disk"); };
    Ui().ModalAnswers.push_back(Click("btnYes"));
    dialog.ShowModal();
    EXPECT_TRUE(dialog.Cancelled);
    EXPECT_EQ(Ui().Messages.size(), 1) << "the failure is shown";
}

TEST_F(MessageDialogs, SaveOnExitNoCancelAndEsc)
{
    TfrmSaveOnExit dialog;
    int saves = 0;
    dialog.Save = [&] { ++saves; return true; };

    Ui().ModalAnswers.push_back(Click("btnCancel"));
    dialog.ShowModal();
    // Cancel sets Cancelled.
    EXPECT_TRUE(dialog.Cancelled);

    Ui().ModalAnswers.push_back(Click("btnNo"));
    dialog.ShowModal();
    // Cancelled is cleared on each show, so No right after Cancel reports false.
    EXPECT_FALSE(dialog.Cancelled) << "cleared when shown, No does not cancel";

    Ui().ModalAnswers.push_back(PressKey(Qt::Key_Escape));
    dialog.ShowModal();
    EXPECT_TRUE(dialog.Cancelled) << "Esc cancels";

    Ui().ModalAnswers.push_back(Click("btnNo"));
    dialog.ShowModal();
    // With no answer queued the window closes without a button and this counts as Cancel.
    dialog.ShowModal();   // closed without an answer
    EXPECT_TRUE(dialog.Cancelled) << "no answer counts as Cancel";
    // Save is never called because Yes was never chosen.
    EXPECT_EQ(saves, 0);
}

} // namespace
