// How the windows look to the user: the main window stays drawn while it
// talks to the panel, Qt's own texts (file dialogs, the text fields' context
// menus) are Russian, and every window uses the program's one face.
#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include "ExchangeFixture.h"
#include "FormsFixture.h"
#include "app/untMain.h"
#include "dialogs/untAbout.h"
#include "dialogs/untAddArg.h"
#include "dialogs/untProgress.h"
#include "dialogs/untRewrite.h"
#include "dialogs/untSaveOnExit.h"
#include "dialogs/untSuccess.h"
#include "dialogs/untWrongArgs.h"
#include "platform/LimitedTextEdit.h"
#include "platform/UiHooks.h"
#include "support/CellPictures.h"
#include "support/UiRecorder.h"

namespace {

constexpr bool Configurator = ZULEN_TEST_CONFIGURATOR != 0;

// ---- The window during an exchange ---------------------------------------------------------

class DrawnDuringExchange : public ExchangeFixture
{
public:
    // The pages' rectangle in the window, in device pixels at `ratio`.
    QRect PagesRect(qreal ratio)
    {
        QWidget *pages = W().pclMain;
        const QPointF at = pages->mapTo(&W(), QPoint(0, 0));
        return QRectF(at * ratio, QSizeF(pages->size()) * ratio).toAlignedRect();
    }
    // The pages as the screen shows them: the window's backing store, not a
    // fresh rendering of the widgets, in device pixels. The offscreen screen
    // hands back no more of a window than its size in logical pixels, so at
    // a pixel ratio above 1 this is the pages' top left part.
    QImage ShownPages()
    {
        const QImage window = W().screen()->grabWindow(W().winId()).toImage();
        return window.copy(PagesRect(window.devicePixelRatio()) & window.rect()).convertToFormat(QImage::Format_RGB32);
    }
    // A fresh rendering of the pages, the part of them `shown` holds.
    QImage DrawnPages(const QImage &shown)
    {
        return W().pclMain->grab().toImage().copy(0, 0, shown.width(), shown.height()).convertToFormat(
            QImage::Format_RGB32);
    }
    static void Settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    // The share of pixels in which two pictures of one size differ.
    static double Differing(const QImage &a, const QImage &b)
    {
        if (a.size() != b.size() || a.isNull())
            return 1.0;
        qint64 differ = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                differ += a.pixel(x, y) != b.pixel(x, y);
        return double(differ) / (qint64(a.width()) * a.height());
    }
    static int Colours(const QImage &image)
    {
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                colours.insert(image.pixel(x, y));
        return colours.size();
    }
};

// Behind the progress window the pages stay on the screen as the disabled
// window draws them, tab bar, headings, buttons and page, while the read
// waits for the panel; afterwards they show what was read.
TEST_F(DrawnDuringExchange, PagesStayDrawnAndDisabledWhileAReadWaits)
{
    for (QWidget *page : {W().tabshtMain, W().tabshtBusesSettings}) {
        SCOPED_TRACE(page->objectName().toStdString());
        NextCase();
        W().pclMain->setCurrentWidget(page);
        Settle();
        W().setEnabled(false);
        Settle();
        const QImage disabled = ShownPages();
        W().setEnabled(true);
        Settle();

        QImage during;
        bool enabledDuring = true;
        int frames = 0;
        OnFirstFrame([&frames](const QString &) { return ++frames == 40; },
                     [&] {
                         during = ShownPages();
                         enabledDuring = W().isEnabled();
                     });
        W().btnRead->click();
        EXPECT_TRUE(Ui().Messages.isEmpty()) << Shown();
        ExpectEnded();

        ASSERT_FALSE(during.isNull());
        EXPECT_FALSE(enabledDuring);
        EXPECT_GT(Colours(during), 8);
        EXPECT_LT(Differing(during, disabled), 0.01);

        // Once the read is over, the screen shows the pages as they are now.
        Settle();
        const QImage after = ShownPages();
        EXPECT_LT(Differing(after, DrawnPages(after)), 0.01);
    }
}

// A read rewrites the text of the levels grid's current cell, which places
// that cell's editor again: its value still shows as every other cell's.
TEST_F(DrawnDuringExchange, AfterAReadTheCurrentLevelShowsItsValueAsTheOthers)
{
    W().pclMain->setCurrentWidget(W().tabshtBusesLevels);
    W().btnRead->click();
    EXPECT_TRUE(Ui().Messages.isEmpty()) << Shown();
    Settle();
    TMultiGrid *grid = W().mgdBusesLevels;
    ASSERT_EQ(grid->Col(), 1);
    ASSERT_EQ(grid->Row(), 0);
    ASSERT_EQ(grid->Cells(1, 0)->Text(), grid->Cells(1, 1)->Text()) << "the panel holds one level for all loops";
    const QImage shown = ShownGrid(grid);
    const int slack = qCeil(shown.devicePixelRatio());
    // Where the value lies in each cell, from the cell's first whole pixel.
    auto ink = [&](int row) {
        const QRect cell = grid->CellRect(1, row).ToQRect();
        return InkBox(shown, cell.adjusted(2, 2, -2, -2), grid->Cells(1, row)->BackColor())
            .translated(-DevicePixels(shown, cell).topLeft());
    };
    const QRect current = ink(0), below = ink(1);
    ASSERT_FALSE(below.isEmpty());
    EXPECT_TRUE(SameBoxWithin(current, below, slack));
}

// ---- The key grids' lists ---------------------------------------------------------------------

class KeyLists : public FormsFixture
{
};

// The selected connection cell of a key keeps "ПОДКЛ" whole beside its
// list button.
TEST_F(KeyLists, TheConnectionStaysWholeBesideTheListButton)
{
    W().pclMain->setCurrentWidget(W().tabshtKeys);
    QApplication::processEvents();
    TMultiGrid *grid = W().mgdMainKeys;
    TMultiCell *cell = grid->Cells(6, 0);
    ASSERT_EQ(cell->Text(), QStringLiteral("ПОДКЛ"));
    const TRect r = grid->CellRect(6, 0);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, r.ToQRect().center());
    QApplication::processEvents();
    const QPushButton *button = grid->Button();
    ASSERT_TRUE(button->isVisible());
    const TCellLook look = grid->CellLook(6, 0);
    EXPECT_GE(look.TextX, r.Left);
    EXPECT_LE(look.TextX + look.TextWidth, button->x());
    // What the grid draws: no ink under the button.
    const QImage drawn = DrawnGrid(grid, ShownGrid(grid));
    const QRect ink = InkBox(drawn, r.ToQRect().adjusted(2, 2, -2, -2), cell->BackColor());
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_LT(ink.right(), qCeil(button->x() * drawn.devicePixelRatio()));
}

// ---- Qt's own texts --------------------------------------------------------------------------

class RussianTexts : public FormsFixture
{
public:
    // The real file dialogs instead of the recorder's answers; the modal
    // seam still runs them without a nested event loop.
    // The dialogs open in the current folder, which holds one folder.
    void SetUp() override
    {
        FormsFixture::SetUp();
        FSaved = platform::UiHooks();
        platform::UiHooks().FileDialog = nullptr;
        ASSERT_TRUE(FFolder.isValid());
        ASSERT_TRUE(QDir(FFolder.path()).mkdir(QStringLiteral("configs")));
        FWorkingFolder = QDir::currentPath();
        QDir::setCurrent(FFolder.path());
    }
    void TearDown() override
    {
        QDir::setCurrent(FWorkingFolder);
        platform::SetUiHooks(FSaved);
        FormsFixture::TearDown();
    }

    // Every text the dialog shows: labels, buttons and the list's headings.
    static QStringList Texts(QWidget &dialog)
    {
        QStringList texts;
        for (QLabel *label : dialog.findChildren<QLabel *>())
            if (label->isVisible())
                texts << label->text();
        for (QAbstractButton *button : dialog.findChildren<QAbstractButton *>())
            if (button->isVisible())
                texts << button->text();
        for (QTreeView *view : dialog.findChildren<QTreeView *>()) {
            QAbstractItemModel *model = view->model();
            for (int c = 0; model && c < model->columnCount(); ++c)
                texts << model->headerData(c, Qt::Horizontal).toString();
            // The kind of each entry in the folder shown, once listed.
            EXPECT_TRUE(QTest::qWaitFor([&] { return model->rowCount(view->rootIndex()) > 0; }, 2000));
            for (int r = 0; model && r < model->rowCount(view->rootIndex()); ++r)
                texts << model->index(r, 2, view->rootIndex()).data().toString();
        }
        return texts;
    }

    platform::TUiHooks FSaved;
    QTemporaryDir FFolder;
    QString FWorkingFolder;
};

TEST_F(RussianTexts, FileDialogs)
{
    struct TCase
    {
        const char *name;
        QPushButton *button;
        const char *accept;
    };
    W().pclMain->setCurrentWidget(W().tabshtMain);
    for (const TCase &c : {TCase{"open", W().btnOpen, "&Открыть"}, TCase{"save", W().btnSave, "&Сохранить"},
                           TCase{"export", W().btnExport, "&Сохранить"}}) {
        SCOPED_TRACE(c.name);
        UiRecorder::Instance().Reset();
        QStringList texts;
        bool widgetDialog = false;
        QString family;
        UiRecorder::Instance().ModalAnswers.push_back([&](QDialog &dialog) {
            auto *files = qobject_cast<QFileDialog *>(&dialog);
            widgetDialog = files && files->testOption(QFileDialog::DontUseNativeDialog) && dialog.isVisible();
            texts = Texts(dialog);
            family = QFontInfo(dialog.font()).family();
            return int(QDialog::Rejected);
        });
        ASSERT_TRUE(c.button->isEnabled());
        c.button->click();
        EXPECT_TRUE(widgetDialog);
        for (const char *russian : {"Перейти к:", "&Имя файла:", "Типы файлов:", c.accept, "Отмена", "Имя", "Размер",
                                    "Тип", "Дата изменения", "Папка"})
            EXPECT_TRUE(texts.contains(QString::fromUtf8(russian))) << russian << "\n"
                                                                     << texts.join(QLatin1Char('|')).toStdString();
        for (const char *english :
             {"Look in:", "File &name:", "Files of type:", "Cancel", "Name", "Date Modified", "Folder"})
            EXPECT_FALSE(texts.contains(QLatin1String(english))) << english;
        EXPECT_EQ(family.toStdString(), QFontInfo(W().font()).family().toStdString());
        EXPECT_TRUE(UiRecorder::Instance().Messages.isEmpty());
    }
}

TEST_F(RussianTexts, ContextMenusOfTheTextFields)
{
    W().pclMain->setCurrentWidget(W().tabshtMain);
    QList<QWidget *> fields{W().memDescription->viewport()};
    if (!Configurator)
        fields << W().edtConfigID_Text;
    for (QWidget *field : fields) {
        SCOPED_TRACE(field->objectName().toStdString());
        ASSERT_TRUE(field->isVisible());
        // The event the window system sends for a right click.
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), field->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(field, &click);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QStringList texts;
        for (QAction *action : menu->actions())
            texts << action->text().section(QLatin1Char('\t'), 0, 0);
        menu->close();
        for (const char *russian : {"&Отменить действие", "&Копировать", "В&ставить", "Выделить всё"})
            EXPECT_TRUE(texts.contains(QString::fromUtf8(russian))) << russian << "\n"
                                                                     << texts.join(QLatin1Char('|')).toStdString();
    }
}

// ---- One face ----------------------------------------------------------------------------------

class ProgramFace : public FormsFixture
{
};

// Every dialog, and every control on it, is drawn in the main window's face;
// the dialogs' body text has the main window's size.
TEST_F(ProgramFace, EveryDialogAndItsControls)
{
    const QFontInfo face(W().font());
    const std::string family = face.family().toStdString();
    EXPECT_EQ(family, "Liberation Sans");
    for (QWidget *dialog : std::initializer_list<QWidget *>{frmAddArg, frmProgress, frmWrongArgs, frmAbout, frmSuccess,
                                                            frmRewrite, frmSaveOnExit}) {
        SCOPED_TRACE(dialog->objectName().toStdString());
        EXPECT_EQ(QFontInfo(dialog->font()).family().toStdString(), family);
        EXPECT_EQ(QFontInfo(dialog->font()).pixelSize(), face.pixelSize());
        for (QWidget *control : dialog->findChildren<QWidget *>())
            EXPECT_EQ(QFontInfo(control->font()).family().toStdString(), family) << control->objectName().toStdString();
    }
}

} // namespace
