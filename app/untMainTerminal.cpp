// The terminal page: the frame log of the serial line and a raw request
// typed by the user. The link appends every frame it sends to memOut, the
// capture handler every accepted reply to memIn; the counters follow the
// memos. The configurator edition hides the page and sends nothing.
#include "app/untMain.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/Edition.h"
#include "link/untConnection.h"
#include "link/untReplyCapture.h"
#include "platform/Application.h"
#include "platform/GuardedApplication.h"
#include "platform/LogMemo.h"
#include "platform/VaComm.h"

namespace {

// Lines of a memo as the counters count them: none while it is empty.
int LineCount(const QPlainTextEdit *memo)
{
    return memo->document()->isEmpty() ? 0 : memo->document()->blockCount();
}

// Hands edtSend's key presses to the window's key-down handler.
class TSendKeyFilter : public QObject
{
public:
    TSendKeyFilter(TfrmMain *window, QObject *parent)
        : QObject(parent)
        , FWindow(window)
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        bool taken = false;
        platform::Guarded([&] { taken = FWindow->edtSendKeyDown(watched, key); });
        return taken;
    }

private:
    TfrmMain *FWindow;
};

} // namespace

void TfrmMain::btnSendClick(QObject *)
{
    if constexpr (ConfiguratorEdition)
        return;
    if (!Connection || !VaComPort)
        return;

    TOperationGuard operation(*this);
    // However the send ends: capture off, Loading clear, the send button
    // usable again while the link is open. While a reply is awaited the
    // button is disabled, so no second raw exchange starts inside this one.
    struct TSendEnding
    {
        TfrmMain &W;
        bool WasEnabled;
        ~TSendEnding()
        {
            W.Loading = false;
            if (W.btnSend)
                W.btnSend->setEnabled(WasEnabled && W.Connection && W.Connection->IsOpen);
        }
    } ending{*this, btnSend && btnSend->isEnabled()};
    if (btnSend)
        btnSend->setEnabled(false);

    Loading = true;
    TExchangeCapture capture(VaComPort, VaCapture);
    TConnection &link = *Connection;
    link.Aborted = false;

    // The address, then the text exactly as typed.
    const QString text = edtSend ? edtSend->text() : QString();
    link.LastRequest = QStringLiteral("00") + text;
    // The page shows whatever answers the typed frame.
    link.ReplyHeader.clear();
    link.ReplyOk = false;
    link.ChecksumError = false;
    // A text that is not hexadecimal pairs gets the checksum -1 ("FFFFFFFF").
    const QString frame = TConnection::Frame(link.LastRequest);
    // Only a read is answered.
    link.Waiting = text.left(2) == QLatin1String("00");

    try {
        VaComPort->WriteText(frame);
    } catch (...) {
        link.Waiting = false;
        throw;   // the port's own error, through the exception display
    }
    if (memOut)
        memOut->AppendLine(frame);

    if (!link.Waiting)
        return;
    link.Wait(TConnection::ReplyTimeout);   // one try
    if (link.Aborted)                       // the window is closing
        return;
    if (link.Waiting && !VaComPort->Usable()) {
        // The port went away while the reply was awaited. Reported as the
        // link reports it, with Aborted set, so the window's own notice of
        // the lost port does not say it again.
        link.Waiting = false;
        link.Aborted = true;
        platform::ShowError(link.PortUnavailableInRead());
    } else if (link.Waiting) {
        link.Waiting = false;
        platform::ShowError(QStringLiteral("Превышен интервал ожидания ответа"));
        VaComPort->PurgeReadWrite();
    } else if (link.ChecksumError) {
        platform::ShowError(QStringLiteral("Ошибка связи"));
        VaComPort->PurgeReadWrite();
    }
}

void TfrmMain::btnClearTerminalClick(QObject *)
{
    memIn->clear();
    memOut->clear();
    sttxtIn->setText(QStringLiteral("0"));
    sttxtOut->setText(QStringLiteral("0"));
}

bool TfrmMain::edtSendKeyDown(QObject *, int Key)
{
    if (Key != Qt::Key_Return && Key != Qt::Key_Enter)
        return false;
    if (!Connection || !Connection->IsOpen || !btnSend)
        return false;
    btnSend->click();
    return true;
}

void TfrmMain::memInChange(QObject *)
{
    sttxtIn->setText(QString::number(LineCount(memIn)));
}

void TfrmMain::memOutChange(QObject *)
{
    sttxtOut->setText(QString::number(LineCount(memOut)));
}

void TfrmMain::BindTerminalControls()
{
    if (!gbxTerminal)
        return;
    BindHandler(btnSend, &QPushButton::clicked, &TfrmMain::btnSendClick);
    BindHandler(btnClearTerminal, &QPushButton::clicked, &TfrmMain::btnClearTerminalClick);
    BindHandler(memIn, &QPlainTextEdit::textChanged, &TfrmMain::memInChange);
    BindHandler(memOut, &QPlainTextEdit::textChanged, &TfrmMain::memOutChange);
    edtSend->installEventFilter(new TSendKeyFilter(this, edtSend));
}
