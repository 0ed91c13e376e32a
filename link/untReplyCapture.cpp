#include "link/untReplyCapture.h"

#include "link/untConnection.h"
#include "platform/Application.h"
#include "platform/LogMemo.h"
#include "platform/SysUtils.h"
#include "platform/VaComm.h"

TCapturedFrame TakeCapturedFrame(TConnection &link, const QString &data)
{
    TCapturedFrame result;
    if (link.Aborted)
        return result;

    // Resynchronise on the last start character: a frame whose end was lost
    // leaves its text in front.
    QString t = data;
    const qsizetype start = t.lastIndexOf(QLatin1Char(':'));
    if (start >= 0)
        t = t.mid(start + 1);
    result.Text = t;

    // The address must be the request's. A text too short for the checks is
    // ignored like any other stray frame.
    const QString &request = link.LastRequest;
    if (t.size() < 2 || request.size() < 2 || t[0] != request[0] || t[1] != request[1])
        return result;

    if (t.size() >= 3 && t[2] == QLatin1Char('E')) {
        if (t.size() < 4)
            return result;
        result.Kind = TReplyKind::ErrorReply;
        result.Message = t[3] == QLatin1Char('0')   ? QStringLiteral("Ошибка чтения")
                         : t[3] == QLatin1Char('1') ? QStringLiteral("Ошибка записи")
                                                    : QStringLiteral("Ошибка");
        // The request is answered: no further try, whatever the tries before
        // it met.
        link.Waiting = false;
        link.ChecksumError = false;
        return result;
    }
    if (t.size() < 3)
        return result;

    // An echo of the request itself is no reply, nor is a frame of a write
    // (an adapter that sends the program's frames back, a panel that
    // acknowledges writes): no request waits for one.
    if (t == request || TConnection::IsWriteFrame(t))
        return result;

    // A frame damaged on the line is a checksum error, whatever it claims
    // to answer: the request is tried again at once.
    const qsizetype n = t.size();
    const int sum = platform::HexByteAt(t, n - 2);
    const bool bad = sum < 0 || TConnection::CheckSum(t.left(n - 2)) != sum;
    // A sound reply repeats its request's table, record and count; another
    // request's reply that comes late is ignored and the wait goes on.
    const QString &header = link.ReplyHeader;
    if (!bad && !header.isEmpty() && t.mid(4, header.size()).compare(header, Qt::CaseInsensitive) != 0)
        return result;

    link.ChecksumError = bad;
    link.ReplyOk = !bad;
    link.ReplyData = n > 12 ? t.mid(10, n - 12) : QString();
    link.Waiting = false;
    result.Kind = TReplyKind::Reply;
    return result;
}

void CaptureReply(TConnection &link, const QString &data, platform::TLogMemo *inMemo,
                  const std::function<void()> &beforeErrorMessage, bool reportErrorReplies)
{
    const TCapturedFrame frame = TakeCapturedFrame(link, data);
    switch (frame.Kind) {
    case TReplyKind::Ignored:
        break;
    case TReplyKind::ErrorReply:
        if (!reportErrorReplies)
            break;
        if (beforeErrorMessage)
            beforeErrorMessage();
        platform::ShowError(frame.Message);
        break;
    case TReplyKind::Reply:
        if (inMemo)
            inMemo->AppendLine(QLatin1Char(':') + frame.Text + QLatin1Char(';'));
        break;
    }
}

TExchangeCapture::TExchangeCapture(platform::TVaComm *port, platform::TVaCapture *capture)
    : FCapture(capture)
{
    if (port)
        port->PurgeReadWrite();
    if (FCapture)
        FCapture->SetActive(true);
}

TExchangeCapture::~TExchangeCapture()
{
    if (FCapture)
        FCapture->SetActive(false);
}
