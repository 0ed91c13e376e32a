#pragma once
// The receiving half of the link: what happens to one frame text that the
// capture delivers while a request is in flight.
//
// A frame is ignored while the exchange is aborted, when it is too short to
// be judged, when its address differs from the request's, when it is the
// request itself (an echo) or a frame of a write (an echoed write, a panel's
// acknowledgement). An error reply ("E" after the address) ends the wait
// without a valid reply. Any other frame is judged by its checksum first: a
// wrong one is a checksum error (the link tries again at once); a sound one
// that does not repeat the request's table, record and count (a late reply
// to another request) is ignored; otherwise it is the reply, and its data
// (from the eleventh character to before the checksum) are stored in the
// link and the wait ends.

#include <QString>
#include <functional>

class TConnection;

namespace platform {
class TLogMemo;
class TVaComm;
class TVaCapture;
}

enum class TReplyKind { Ignored, ErrorReply, Reply };

struct TCapturedFrame
{
    TReplyKind Kind = TReplyKind::Ignored;
    // The judged text: what follows the last ":" of the frame text.
    QString Text;
    // For an error reply: "Ошибка чтения", "Ошибка записи" or "Ошибка".
    QString Message;
};

// Judges the frame text and updates the link's state; shows nothing.
TCapturedFrame TakeCapturedFrame(TConnection &link, const QString &data);

// The whole capture handler: takes the frame, then for an error reply calls
// `beforeErrorMessage` (which closes the progress window) and reports the
// error, unless `reportErrorReplies` is false (the running exchange reports
// the outcome itself); an accepted reply is logged as ":" + text + ";" in
// `inMemo` when there is one.
void CaptureReply(TConnection &link, const QString &data, platform::TLogMemo *inMemo,
                  const std::function<void()> &beforeErrorMessage, bool reportErrorReplies = true);

// The frame capture of one exchange: purges the port and switches capture on
// before the first request; switches it off again when the exchange ends,
// whichever way it ends.
class TExchangeCapture
{
public:
    TExchangeCapture(platform::TVaComm *port, platform::TVaCapture *capture);
    ~TExchangeCapture();
    TExchangeCapture(const TExchangeCapture &) = delete;
    TExchangeCapture &operator=(const TExchangeCapture &) = delete;

private:
    platform::TVaCapture *FCapture;
};
