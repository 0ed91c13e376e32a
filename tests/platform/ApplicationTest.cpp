/*
 * Checks error display, guarded calls, event waiting, exception texts, dialog and document calls,
 * and the resource list. Each test calls the platform functions and then reads what they left in
 * the UiRecorder singleton, or queues answers there first. SetUp clears the recorder and sets one
 * application title, so no test sees another's records and every caption can be compared with that
 * title.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QFileInfo>
#include <QTimer>
#include <QXmlStreamReader>

#include <stdexcept>

#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/UiHooks.h"
#include "support/UiRecorder.h"

using namespace platform;

namespace {

class ApplicationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The recorder is a single instance for the whole run, so without this reset earlier
        // tests' messages would spill into this one.
        UiRecorder::Instance().Reset();
        TApplication::Instance().Title = QStringLiteral("ЗУЛЕН");
    }
    UiRecorder &Rec() { return UiRecorder::Instance(); }
};

} // namespace

TEST_F(ApplicationTest, FullStopRule)
{
    struct Case { const char *message; const char *shown; };
    // The rows fit one rule. A full stop is added only when the last character sorts after '.', so
    // space, '!', '"', ')', ',' and '.' keep the text as it is. '/', a digit, a letter, '»' and
    // '…' each get one, and empty text stays empty.
    const Case cases[] = {
        {"Порт COM1 недоступен", "Порт COM1 недоступен."},
        {"Порт COM1 недоступен!", "Порт COM1 недоступен!"},
        {"Ошибка чтения: \"Шлейфы\"", "Ошибка чтения: \"Шлейфы\""},
        {"", ""},
        {"Готово.", "Готово."},
        {"Уровень 8,4", "Уровень 8,4."},
        {"перечень,", "перечень,"},       // ',' sorts before '.'
        {"(скобка)", "(скобка)"},
        {"путь/", "путь/."},              // '/' sorts after '.'
        {"«Шлейф»", "«Шлейф»."},          // a code page byte above 0x7F
        {"Ожидание…", "Ожидание…."},
        {"хвост ", "хвост "},
        {"'1' is not a valid integer value", "'1' is not a valid integer value."},
    };
    QStringList expected;
    for (const Case &c : cases) {
        ShowError(QString::fromUtf8(c.message));
        expected << QString::fromUtf8(c.shown);
        // ShowError records the message and DisplayText computes it, so the two must agree row by
        // row. Each shown error adds one caption and one flash.
        EXPECT_EQ(DisplayText(QString::fromUtf8(c.message)), QString::fromUtf8(c.shown)) << c.message;
    }
    EXPECT_EQ(Rec().Messages, expected);
    EXPECT_EQ(Rec().Captions, QStringList(QVector<QString>(expected.size(), QStringLiteral("ЗУЛЕН")).toList()));
    EXPECT_EQ(Rec().Flashes, expected.size());
}

TEST_F(ApplicationTest, GuardedShowsWhatEscapes)
{
    // Guarded catches all four throws, the int included, and runs the last body exactly once.
    Guarded([] { throw InvalidInteger(QStringLiteral("abc")); });
    Guarded([] { throw ListIndexOutOfBounds(30); });
    Guarded([] { throw std::runtime_error("internal"); });
    Guarded([] { throw 42; });
    int ran = 0;
    Guarded([&] { ++ran; });
    EXPECT_EQ(ran, 1);
    // Platform exceptions show their Message under the full stop rule, so the integer text gains a
    // '.' and the text ending in ')' does not. A runtime_error or an int is recorded with an empty
    // message, yet all four flash.
    EXPECT_EQ(Rec().Messages, (QStringList{QStringLiteral("'abc' is not a valid integer value."),
                                           QStringLiteral("List index out of bounds (30)"),
                                           QString(), QString()}));
    EXPECT_EQ(Rec().Flashes, 4);
}

TEST_F(ApplicationTest, GuardedHandlerInTheEventLoop)
{
    // A handler that Qt calls throws; the loop goes on and the message is shown.
    QTimer timer;
    timer.setSingleShot(true);
    bool after = false;
    QObject::connect(&timer, &QTimer::timeout, [] {
        // The throw happens inside a slot the event loop calls, and the test passes only if the
        // loop still delivers the later single shot.
        Guarded([] { throw EInOutError(QStringLiteral("Файл недоступен")); });
    });
    timer.start(0);
    QTimer::singleShot(1, [&] { after = true; });
    for (int i = 0; i < 200 && !after; ++i)
        TApplication::Instance().WaitForEvents(10);
    EXPECT_TRUE(after);
    EXPECT_EQ(Rec().Messages, QStringList{QStringLiteral("Файл недоступен.")});
}

TEST_F(ApplicationTest, DisplayFailureDoesNotEscape)
{
    TUiHooks saved = UiHooks();
    // This box throws, so the test passes only if Guarded also swallows a failure of the display.
    // The saved hooks are put back so that later tests record again.
    UiHooks().ErrorBox = [](const QString &, const QString &) { throw std::runtime_error("box"); };
    Guarded([] { throw Exception(QStringLiteral("x")); });
    SetUiHooks(saved);
    SUCCEED();
}

TEST_F(ApplicationTest, WaitForEventsReturnsWhenAnEventArrives)
{
    bool ran = false;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { ran = true; }, Qt::QueuedConnection);
    QElapsedTimer t;
    t.start();
    // The queued call is pending before the wait. Returning under 30000 against a 60000 limit
    // shows the wait ended on the event, not on its timeout.
    TApplication::Instance().WaitForEvents(60000);
    EXPECT_TRUE(ran);
    EXPECT_LT(t.elapsed(), 30000);

    // With nothing pending it still comes back on its own.
    TApplication::Instance().WaitForEvents(5);
    TApplication::Instance().ProcessMessages();
}

TEST_F(ApplicationTest, ExceptionMessages)
{
    EXPECT_EQ(InvalidInteger(QStringLiteral("0x")).Message(), QStringLiteral("'0x' is not a valid integer value"));
    EXPECT_EQ(InvalidDate(QStringLiteral("31/02/2024")).Message(), QStringLiteral("'31/02/2024' is not a valid date"));
    EXPECT_EQ(InvalidTime(QStringLiteral("25:00")).Message(), QStringLiteral("'25:00' is not a valid time"));
    EXPECT_EQ(ListIndexOutOfBounds(-1).Message(), QStringLiteral("List index out of bounds (-1)"));
    const Exception e(QStringLiteral("Порт"));
    EXPECT_STREQ(e.what(), "Порт");
}

TEST_F(ApplicationTest, RecorderAnswersModalDialogs)
{
    QDialog dialog;
    // The dialog has no title, so the recorder logs it by object name; once a title is set, it
    // logs the title instead. With no answer queued, ExecModal returns Rejected and leaves the
    // dialog hidden.
    dialog.setObjectName(QStringLiteral("frmRewrite"));
    // No answer queued: rejected at once.
    EXPECT_EQ(ExecModal(dialog), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());

    dialog.setWindowTitle(QStringLiteral("Запись"));
    // Answers are used in queue order, one per call. The first accepts and returns the dialog's
    // result, and the second shows that any integer comes back unchanged.
    Rec().ModalAnswers.push_back([](QDialog &d) {
        d.accept();
        return d.result();
    });
    Rec().ModalAnswers.push_back([](QDialog &) { return 7; });
    EXPECT_EQ(ExecModal(dialog), QDialog::Accepted);
    EXPECT_EQ(ExecModal(dialog), 7);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(Rec().ModalDialogs, (QStringList{QStringLiteral("frmRewrite"), QStringLiteral("Запись"),
                                               QStringLiteral("Запись")}));
}

TEST_F(ApplicationTest, RecorderAnswersFileDialogsAndDocuments)
{
    TFileDialogRequest request;
    request.Kind = TFileDialogKind::Save;
    request.Filter = QStringLiteral("Файлы конфигурации (*.d4c)");
    // With no queued path, ChooseFile returns an empty string but still records the request, hence
    // two requests after two calls.
    EXPECT_EQ(ChooseFile(nullptr, request), QString());
    Rec().FileAnswers.push_back(QStringLiteral("/tmp/a.d4c"));
    EXPECT_EQ(ChooseFile(nullptr, request), QStringLiteral("/tmp/a.d4c"));
    ASSERT_EQ(Rec().FileRequests.size(), 2u);
    EXPECT_EQ(Rec().FileRequests[0].Filter, request.Filter);

    // OpenDocument returns OpenDocumentResult, which stays true until set false, and it logs every
    // target whether or not it opened.
    EXPECT_TRUE(OpenDocument(QStringLiteral("D4_RE_Config.pdf")));
    Rec().OpenDocumentResult = false;
    EXPECT_FALSE(OpenDocument(QStringLiteral("mailto:x@example.org")));
    EXPECT_EQ(Rec().OpenedDocuments, (QStringList{QStringLiteral("D4_RE_Config.pdf"),
                                                  QStringLiteral("mailto:x@example.org")}));
}

TEST_F(ApplicationTest, EveryListedPictureIsRegisteredAndDecodes)
{
    TApplication::Instance();
    // The resource list beside the sources names what must be reachable.
    QFile qrc(QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../../resources/zulen.qrc")));
    ASSERT_TRUE(qrc.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&qrc);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("file")) {
            const QString path = QStringLiteral(":/") + xml.readElementText();
            EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
            // JPEG pictures need the image plugin at run time.
            EXPECT_FALSE(QImage(path).isNull()) << path.toStdString();
        }
    }
    EXPECT_FALSE(xml.hasError());
}
