// The configuration identifier (save and write dates, file-name part, text
// part), its display, its stamps and its exchange with panel table 03, and
// the description memo's counter and date and time buttons.
#include "app/untMain.h"

#include <QDate>
#include <QDateTime>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <functional>

#include "app/Edition.h"
#include "texts/untMainTexts.h"
#include "texts/untPanelText.h"
#include "link/untConnection.h"
#include "platform/Application.h"
#include "platform/Cp1251TextFilter.h"
#include "platform/Cp1251Validator.h"
#include "platform/Exceptions.h"
#include "platform/LimitedTextEdit.h"
#include "platform/SysUtils.h"

namespace {

// Characters of the file-name and text parts.
constexpr int ConfigIDTextLength = 24;
// Two digits a date field: day, month, year, hour, minute, second of the
// save, then of the write.
constexpr int ConfigIDDateCount = 12;
constexpr int ConfigIDDatesLength = 2 * ConfigIDDateCount;

// Blanks and control characters off both ends.
QString Trim(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= ' ')
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= ' ')
        --end;
    return text.mid(begin, end - begin);
}

// At most 24 characters, padded with blanks to 24.
QString Fit(const QString &text)
{
    return text.left(ConfigIDTextLength).leftJustified(ConfigIDTextLength, QLatin1Char(' '));
}

// Day, month, year modulo 100, hour, minute, second from Dates[first].
void SetDates(TfrmMain::TConfigID &id, int first, const QDateTime &now)
{
    const QDate date = now.date();
    const QTime time = now.time();
    const int values[6] = {date.day(), date.month(), date.year() % 100, time.hour(), time.minute(), time.second()};
    for (int i = 0; i < 6; ++i)
        id.Dates[first + i] = platform::TwoDigits(values[i]);
}

// Table 03, record `record`, one record.
QString RecordAddress(int record)
{
    return platform::Hex2(tcConfigID) + platform::Hex2(record) + QStringLiteral("01");
}

// Record 01's data: the twelve fields as 24 hexadecimal digits. A field that
// is not two hexadecimal digits (from a damaged file) goes as "00", so the
// frame stays well formed.
QString DatesData(const TfrmMain::TConfigID &id)
{
    QString data;
    for (const QString &field : id.Dates)
        data += (field.size() == 2 && platform::HexByteAt(field, 0) >= 0) ? field.toUpper() : QStringLiteral("00");
    return data;
}

// Whether a frame text holds only the panel's text codes.
bool DecodeText(const QString &codes, QString &text)
{
    try {
        text = LcdCodesToText(codes).left(ConfigIDTextLength);
        return true;
    } catch (const platform::Exception &) {
        return false;
    }
}

// OnExit of the text part's edit: focus moving to another control of the
// window (not the window losing activation or a menu opening).
class TExitFilter : public QObject
{
public:
    TExitFilter(QObject *parent, std::function<void()> onExit)
        : QObject(parent)
        , FOnExit(std::move(onExit))
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                platform::Guarded(FOnExit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> FOnExit;
};

} // namespace

void TfrmMain::BindConfigIDControls()
{
    // Everything bound here hangs on one object, freed first when the window
    // goes, so no handler runs on half-freed controls.
    FConfigIDHandlers = new QObject(this);
    FConfigIDHandlers->setObjectName(QStringLiteral("ConfigIDHandlers"));

    // The identifier's texts come from files and the panel: shown as they
    // stand, never as markup.
    for (QLabel *label : {lblConfigID_Dates, lblConfigID_FileName, lblConfigID_Text})
        label->setTextFormat(Qt::PlainText);

    // Characters that files and the panel cannot hold are refused as typed.
    edtConfigID_Text->setValidator(new platform::TCp1251Validator(edtConfigID_Text));
    new platform::TCp1251TextFilter(memDescription);

    if constexpr (!ConfiguratorEdition)
        edtConfigID_Text->installEventFilter(new TExitFilter(FConfigIDHandlers, [this] {
            edtConfigID_TextExit(edtConfigID_Text);
        }));
    connect(memDescription, &QPlainTextEdit::textChanged, FConfigIDHandlers, [this] {
        platform::Guarded([this] { memDescriptionChange(memDescription); });
    });
    connect(btnInsertDate, &QPushButton::clicked, FConfigIDHandlers, [this] {
        platform::Guarded([this] { btnInsertDateClick(btnInsertDate); });
    });
    connect(btnInsertTime, &QPushButton::clicked, FConfigIDHandlers, [this] {
        platform::Guarded([this] { btnInsertTimeClick(btnInsertTime); });
    });
}

// ---- Model and display ---------------------------------------------------------

void TfrmMain::SplitConfigIDDates(TConfigID &id, const QString &data)
{
    for (int i = 0; i < ConfigIDDateCount; ++i)
        id.Dates[i] = data.mid(2 * i, 2);
}

void TfrmMain::ShowConfigID(TConfigID &id)
{
    const auto &d = id.Dates;
    const QString point = QStringLiteral(".");
    const QString dash = QStringLiteral(" - ");
    lblConfigID_Dates->setText(d[0] + point + d[1] + point + d[2] + dash + d[3] + point + d[4] + point + d[5]
                               + dash + d[6] + point + d[7] + point + d[8] + dash + d[9] + point + d[10]
                               + point + d[11]);
    lblConfigID_FileName->setText(Trim(id.FileName));
    lblConfigID_Text->setText(Trim(id.Text));
    if constexpr (!ConfiguratorEdition)
        edtConfigID_Text->setText(Trim(id.Text));
}

void TfrmMain::StampConfigIDSave(const QString &path, const QDateTime &now)
{
    if constexpr (ConfiguratorEdition)
        return;
    SetDates(ConfigID, 0, now);

    // The name between the folder and the extension; either separator counts
    // as the folder's end.
    const qsizetype folderEnd = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    const qsizetype extension = path.lastIndexOf(QLatin1Char('.'));
    const QString name = extension > folderEnd ? path.mid(folderEnd + 1, extension - folderEnd - 1) : QString();
    ConfigID.FileName = Fit(Trim(name.left(ConfigIDTextLength)));

    // A blank edit (left without its exit check) keeps the text part.
    const QString text = Trim(edtConfigID_Text->text());
    ConfigID.Text = Fit(text.isEmpty() ? ConfigID.Text : text);
}

void TfrmMain::StampConfigIDWrite(const QDateTime &now)
{
    if constexpr (ConfiguratorEdition)
        return;
    SetDates(ConfigID, 6, now);
    const QString text = edtConfigID_Text->text();
    ConfigID.Text = Fit(Trim(text).isEmpty() ? ConfigID.Text : text);
    ShowConfigID(ConfigID);
}

void TfrmMain::LoadConfigID(const QString &dates, const QString &fileName, const QString &text)
{
    SplitConfigIDDates(ConfigID, dates);
    ConfigID.FileName = Fit(fileName);
    ConfigID.Text = Fit(text);
    ShowConfigID(ConfigID);
}

// ---- Panel table 03 ---------------------------------------------------------------

bool TfrmMain::ReadConfigID()
{
    // Read into a copy: the identifier changes only as a whole.
    TConfigID read = ConfigID;
    for (int record = 1; record <= 3; ++record) {
        Connection->Request(RecordAddress(record), Busy);
        if (Connection->Aborted)
            return true;
        bool good = Connection->ReplyOk;
        if (good) {
            const QString &data = Connection->ReplyData;
            switch (record) {
            case 1:
                good = data.size() >= ConfigIDDatesLength;
                if (good)
                    SplitConfigIDDates(read, data);
                break;
            case 2:
                good = DecodeText(data, read.FileName);
                break;
            default:
                good = DecodeText(data, read.Text);
                break;
            }
        }
        if (!good) {
            Connection->LastTable = tcConfigID;
            return false;
        }
    }
    ConfigID = read;
    ShowConfigID(ConfigID);
    return true;
}

bool TfrmMain::WriteConfigID()
{
    // The configurator edition leaves the panel's identifier as it is.
    if constexpr (ConfiguratorEdition)
        return true;

    const QString records[3] = {
        DatesData(ConfigID),
        TextToLcdCodes(Trim(ConfigID.FileName).left(ConfigIDTextLength)),
        TextToLcdCodes(Trim(ConfigID.Text).left(ConfigIDTextLength)),
    };
    for (int record = 1; record <= 3; ++record) {
        if (!Connection->WriteVerified(RecordAddress(record), records[record - 1], Busy)) {
            Connection->LastTable = tcConfigID;
            return false;
        }
    }
    return true;
}

// ---- Handlers -------------------------------------------------------------------------

void TfrmMain::edtConfigID_TextExit(QObject *Sender)
{
    (void)Sender;
    const QString text = Trim(edtConfigID_Text->text());
    if (!text.isEmpty()) {
        ConfigID.Text = text;
        return;
    }
    platform::ShowError(QStringLiteral(
        "Текстовая часть идентификатора конфигурации не может быть пустой или состоять только из пробелов"));
    edtConfigID_Text->undo();
    // The undo may bring back only part of an edit made in several steps:
    // the edit shows the text part it keeps.
    if (Trim(edtConfigID_Text->text()) != Trim(ConfigID.Text))
        edtConfigID_Text->setText(Trim(ConfigID.Text));
}

void TfrmMain::memDescriptionChange(QObject *Sender)
{
    (void)Sender;
    sttxtSymbolsCount->setText(QString::number(memDescription->TextLength()));
}

void TfrmMain::btnInsertDateClick(QObject *Sender)
{
    (void)Sender;
    memDescription->insertPlainText(platform::DateToStr(platform::Now()) + QLatin1Char(' '));
}

void TfrmMain::btnInsertTimeClick(QObject *Sender)
{
    (void)Sender;
    memDescription->insertPlainText(platform::TimeToStr(platform::Now()) + QLatin1Char(' '));
}
