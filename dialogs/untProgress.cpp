/*
 * Builds and drives the progress window: a frameless, modeless window with one picture per kind of
 * operation, a caption, a gauge inside a sunken panel, and a cancel button. Callers set Mode and
 * call Show. The program's own show event then centres the window and runs FormShow, which resets
 * the gauge, picks the picture and caption and disables MainWindow. Close and the cancel path both
 * end in FormClose, which enables MainWindow again. The FClosing flag is what closeEvent lets
 * through; cancelling also stops the capture and marks the connection aborted before closing.
 */
#include "dialogs/untProgress.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include "dialogs/DialogLook.h"
#include "link/untConnection.h"
#include "platform/Application.h"
#include "platform/CGauge.h"
#include "platform/ProgramFont.h"
#include "platform/VaComm.h"

void InitZulenResources();

// The single instance; the destructor clears it only while it still points at this window.
TfrmProgress *frmProgress = nullptr;

namespace {

// Creates one of the four operation pictures, hidden, at the same spot left of the caption;
// FormShow makes exactly one of them visible.
QLabel *MakePicture(QWidget *parent, const char *name, const QString &file)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(13, 10, 48, 48);
    label->setPixmap(QPixmap(file));
    label->hide();
    return label;
}

} // namespace

TfrmProgress::TfrmProgress(QWidget *owner)
    : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint)
{
    // A window of its own, not a child of the owner: disabling the owner
    // would disable it too.
    if (owner) {
        MainWindow = owner;
        // The window has no parent, so nothing frees it along with the owner; this connection
        // deletes it when the owner is destroyed, and the destructor then clears frmProgress.
        connect(owner, &QObject::destroyed, this, [this] { delete this; });
    }
    // The static runs the resource registration only on the first construction, before the
    // pictures below load their files.
    static const bool resources = (InitZulenResources(), true);
    (void)resources;

    setObjectName(QStringLiteral("frmProgress"));
    setModal(false);
    setFixedSize(342, 69);
    setFont(platform::ProgramFont());

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Raised);
    Bevel1->setLineWidth(1);
    Bevel1->setMidLineWidth(1);
    Bevel1->setGeometry(0, 0, 342, 69);

    imgRead = MakePicture(this, "imgRead", QStringLiteral(":/images/progress_read.png"));
    imgWrite = MakePicture(this, "imgWrite", QStringLiteral(":/images/progress_write.png"));
    imgConnect = MakePicture(this, "imgConnect", QStringLiteral(":/images/progress_connect.png"));
    imgLogRead = MakePicture(this, "imgLogRead", QStringLiteral(":/images/progress_logread.png"));
    // Read is the picture shown until FormShow picks one for Mode.
    imgRead->show();

    lblCaption = dialogs::MakeCaption(*this, QStringLiteral("lblCaption"),
                                      QStringLiteral("Чтение конфигурации с прибора"), 69, 12, 257, 16);

    pnlProgress = new QFrame(this);
    pnlProgress->setObjectName(QStringLiteral("pnlProgress"));
    pnlProgress->setFrameShape(QFrame::Panel);
    pnlProgress->setFrameShadow(QFrame::Sunken);
    pnlProgress->setLineWidth(1);
    pnlProgress->setGeometry(69, 37, 185, 20);

    cggProgress = new platform::TCGauge(pnlProgress);
    cggProgress->setObjectName(QStringLiteral("cggProgress"));
    // The gauge fills the panel's area inside its frame.
    cggProgress->setGeometry(pnlProgress->contentsRect());

    // A default button without action, behind the cancel button: it holds
    // the focus, so Enter and Space do nothing.
    Button1 = new QPushButton(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(261, 40, 17, 12);
    Button1->setDefault(true);

    btnCancel = new QPushButton(QStringLiteral("&Отменить"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(261, 36, 67, 21);
    // Not auto-default, so focus on it does not make it take Enter from Button1.
    btnCancel->setAutoDefault(false);
    connect(btnCancel, &QPushButton::clicked, this, [this] { platform::Guarded([this] { btnCancelClick(); }); });
}

TfrmProgress::~TfrmProgress()
{
    if (frmProgress == this)
        frmProgress = nullptr;
}

// Each mode has its caption; pmRead and any value outside TProgressMode get the read caption
// through the default branch.
QString TfrmProgress::ModeCaption(std::uint8_t mode)
{
    switch (mode) {
    case pmWrite:
        return QStringLiteral("Запись конфигурации в прибор");
    case pmConnect:
        return QStringLiteral("Подключение к прибору");
    case pmLogRead:
        return QStringLiteral("Чтение журнала событий");
    case pmCommand:
        return QStringLiteral("Выполнение команды");
    case pmVerify:
        return QStringLiteral("Проверка записанной конфигурации");
    case pmKeysOn:
        return QStringLiteral("Включение выходов ключей");
    default:
        return QStringLiteral("Чтение конфигурации с прибора");
    }
}

void TfrmProgress::Show()
{
    // show() raises the show event, where FormShow runs; activateWindow then gives this window the
    // input.
    show();
    activateWindow();
}

void TfrmProgress::Close()
{
    // A hidden window, or a close already under way, returns at once.
    if (!isVisible() || FClosing)
        return;
    // FClosing stays true for the whole close, which is the only time closeEvent accepts; it is
    // cleared afterwards so that other closes stay refused.
    FClosing = true;
    FormClose();
    hide();
    FClosing = false;
}

void TfrmProgress::FormShow()
{
    // The bar restarts at zero for the new operation.
    cggProgress->SetMinValue(0);
    cggProgress->SetProgress(cggProgress->MinValue());

    // Write and keys-on share the write picture, connect and command the connect picture, and log
    // read has its own; read, verify and unknown modes keep the read picture.
    QLabel *picture = imgRead;
    switch (Mode) {
    case pmWrite:
    case pmKeysOn:
        picture = imgWrite;
        break;
    case pmConnect:
    case pmCommand:
        picture = imgConnect;
        break;
    case pmLogRead:
        picture = imgLogRead;
        break;
    default:
        break;
    }
    // Only the chosen picture stays visible, whatever an earlier mode showed.
    for (QLabel *image : {imgRead, imgWrite, imgConnect, imgLogRead})
        image->setVisible(image == picture);
    lblCaption->setText(ModeCaption(Mode));

    // MainWindow is a QPointer, so a main window that is already destroyed is skipped.
    if (MainWindow)
        MainWindow->setEnabled(false);
}

void TfrmProgress::FormClose()
{
    // Resetting the bar here means a closed window holds no stale progress; the main window then
    // takes input again.
    cggProgress->SetProgress(cggProgress->MinValue());
    if (MainWindow)
        MainWindow->setEnabled(true);
}

void TfrmProgress::btnCancelClick()
{
    // Both exchanges that may be running are stopped: the frame capture and the link.
    if (Capture)
        Capture->SetActive(false);
    if (Connection) {
        // Aborted is what waiting code tests after a request; TFGridsData::ReadRecord, for one,
        // gives up on it.
        Connection->Waiting = false;
        Connection->Aborted = true;
        try {
            if (Connection->Port)
                Connection->Port->PurgeReadWrite();
        } catch (...) {
            // The port is being given up anyway; the link stays cancelled.
        }
        // A reply already received is dropped, so nothing half-read is taken as an answer.
        Connection->ReplyOk = false;
        Connection->ReplyData.clear();
    }
    // Close runs FormClose, so the main window is enabled again.
    Close();
}

void TfrmProgress::reject()
{
    // Esc and every other reject path do exactly what the cancel button does.
    platform::Guarded([this] { btnCancelClick(); });
}

void TfrmProgress::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show event, one coming from the window system, only redraws; centring,
    // FormShow and the focus run only when the program shows the window.
    if (event->spontaneous())
        return;
    platform::Guarded([this] {
        dialogs::CentreOnScreen(*this);
        FormShow();
        Button1->setFocus();
    });
}

void TfrmProgress::closeEvent(QCloseEvent *event)
{
    // Only the cancel button and the callers close this window.
    if (FClosing)
        event->accept();
    else
        event->ignore();
}
